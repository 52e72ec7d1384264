// The clocks (virtual and real) and the multimedia timers over them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/mmsystem.h"
#include "platform/platform.h"

namespace {

using plat::Clock;

// ------------------------------------------------------------ virtual clock

// Records which timer ran at what time; each timer's context is one Probe.
struct Fired {
  char name;
  uint64_t at;
  bool operator==(const Fired& o) const { return name == o.name && at == o.at; }
};
struct Log;
struct Probe {
  char name;
  Log* log;
  uint32_t id = 0;
  // Optional action on the n-th call (1-based).
  int actOnCall = 0;
  void (*action)(Probe&) = nullptr;
  int calls = 0;
};
struct Log {
  Clock* clock;
  std::vector<Fired> runs;
};

void Record(uint32_t id, void* context) {
  auto& p = *static_cast<Probe*>(context);
  EXPECT_EQ(id, p.id);
  p.log->runs.push_back({p.name, p.log->clock->NowMs()});
  if (++p.calls == p.actOnCall && p.action) p.action(p);
}

std::ostream& operator<<(std::ostream& os, const Fired& r) { return os << r.name << "@" << r.at; }

struct VirtualClockTest : ::testing::Test {
  std::unique_ptr<Clock> clock = plat::MakeVirtualClock();
  Log log{clock.get(), {}};
  uint32_t Start(Probe& p, uint32_t delay, bool periodic) {
    p.log = &log;
    p.id = clock->StartTimer(delay, periodic, Record, &p);
    return p.id;
  }
};

TEST_F(VirtualClockTest, RunsDueTimersInDeadlineOrderWithoutDrift) {
  EXPECT_TRUE(clock->IsVirtual());
  EXPECT_EQ(clock->NowMs(), 0u);
  EXPECT_EQ(clock->NextDeadline(), UINT64_MAX);
  Probe a{'A', nullptr}, b{'B', nullptr}, c{'C', nullptr};
  ASSERT_NE(Start(a, 10, true), 0u);
  ASSERT_NE(Start(b, 15, true), 0u);
  ASSERT_NE(Start(c, 20, false), 0u);
  EXPECT_NE(a.id, b.id);
  EXPECT_NE(b.id, c.id);
  EXPECT_EQ(clock->NextDeadline(), 10u);

  clock->AdvanceTo(45);
  // At 20 and 30 two timers fall due together: the one started first runs first.
  std::vector<Fired> expected{{'A', 10}, {'B', 15}, {'A', 20}, {'C', 20}, {'A', 30},
                            {'B', 30}, {'A', 40}, {'B', 45}};
  EXPECT_EQ(log.runs, expected);
  EXPECT_EQ(clock->NowMs(), 45u);
  EXPECT_EQ(clock->NextDeadline(), 50u);
  // The one-shot timer is gone; the periodic ones stop on request.
  EXPECT_FALSE(clock->StopTimer(c.id));
  EXPECT_TRUE(clock->StopTimer(a.id));
  EXPECT_TRUE(clock->StopTimer(b.id));
  EXPECT_FALSE(clock->StopTimer(a.id));
  EXPECT_EQ(clock->NextDeadline(), UINT64_MAX);
}

TEST_F(VirtualClockTest, TimeMovesOnlyForwardAndNothingRunsBeforeItsDeadline) {
  Probe a{'A', nullptr};
  Start(a, 10, false);
  clock->AdvanceTo(9);
  EXPECT_TRUE(log.runs.empty());
  EXPECT_EQ(clock->NowMs(), 9u);
  clock->AdvanceTo(3);  // into the past: nothing
  EXPECT_EQ(clock->NowMs(), 9u);
  clock->Sleep(1);
  EXPECT_EQ(log.runs, (std::vector<Fired>{{'A', 10}}));
  EXPECT_EQ(clock->NowMs(), 10u);
  clock->Sleep(25);
  EXPECT_EQ(clock->NowMs(), 35u);
  EXPECT_EQ(log.runs.size(), 1u);
}

TEST_F(VirtualClockTest, RefusesTimersThatCannotRun) {
  Probe a{'A', nullptr};
  EXPECT_EQ(clock->StartTimer(10, true, nullptr, nullptr), 0u);
  EXPECT_EQ(Start(a, 0, true), 0u);
  EXPECT_FALSE(clock->StopTimer(0));
  EXPECT_FALSE(clock->StopTimer(12345));
}

// A callback that stops itself, one that stops another due at the same time,
// and one that starts another timer which then falls due in the same advance.
Probe* g_other = nullptr;
Probe* g_started = nullptr;
void StopSelf(Probe& p) { EXPECT_TRUE(p.log->clock->StopTimer(p.id)); }
void StopOther(Probe& p) { EXPECT_TRUE(p.log->clock->StopTimer(g_other->id)); (void)p; }
void StartAnother(Probe& p) {
  g_started->log = p.log;
  g_started->id = p.log->clock->StartTimer(5, false, Record, g_started);
  EXPECT_NE(g_started->id, 0u);
}

TEST_F(VirtualClockTest, CallbacksStartAndStopTimers) {
  Probe self{'S', nullptr}, stopper{'X', nullptr}, victim{'V', nullptr}, starter{'T', nullptr},
      started{'N', nullptr};
  self.actOnCall = 2;
  self.action = StopSelf;
  stopper.actOnCall = 1;
  stopper.action = StopOther;
  starter.actOnCall = 1;
  starter.action = StartAnother;
  g_other = &victim;
  g_started = &started;
  Start(self, 10, true);     // runs at 10 and 20, then stops itself
  Start(stopper, 30, false); // at 30, stops the victim due at the same time
  Start(victim, 30, true);
  Start(starter, 40, false); // at 40, starts a one-shot due at 45

  clock->AdvanceTo(100);
  std::vector<Fired> expected{{'S', 10}, {'S', 20}, {'X', 30}, {'T', 40}, {'N', 45}};
  EXPECT_EQ(log.runs, expected);
  EXPECT_EQ(clock->NextDeadline(), UINT64_MAX);
  EXPECT_EQ(clock->NowMs(), 100u);
}

TEST_F(VirtualClockTest, NowMsCanBeReadFromAnotherThread) {
  std::atomic<bool> done{false};
  std::atomic<bool> backwards{false};
  std::thread reader([&] {
    uint64_t last = 0;
    while (!done.load()) {
      uint64_t now = clock->NowMs();
      if (now < last) backwards = true;
      last = now;
    }
  });
  Probe a{'A', nullptr};
  Start(a, 1, true);
  for (int i = 0; i < 2000; ++i) clock->Sleep(1);
  done = true;
  reader.join();
  EXPECT_FALSE(backwards.load());
  EXPECT_EQ(log.runs.size(), 2000u);
}

// --------------------------------------------------------------- real clock

// Generous limit for waiting on the timer thread, so a broken clock fails
// rather than hangs; nothing here asserts how fast the clock is.
constexpr auto kPatience = std::chrono::seconds(10);

template <typename Pred>
bool WaitUntil(Pred pred) {
  auto end = std::chrono::steady_clock::now() + kPatience;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct RealProbe {
  Clock* clock;
  std::atomic<int> calls{0};
  std::atomic<bool> inside{false};
  std::atomic<bool> stopSelf{false};
  std::atomic<int> slowCall{0};  // this call (1-based) sleeps a while
  std::atomic<uint64_t> slowEnd{0};
  std::vector<uint64_t> times;  // written on the timer thread only
  uint32_t id = 0;
};

void RealRecord(uint32_t id, void* context) {
  auto& p = *static_cast<RealProbe*>(context);
  p.inside = true;
  p.times.push_back(p.clock->NowMs());
  int n = ++p.calls;
  if (n == p.slowCall.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    p.slowEnd = p.clock->NowMs();
  }
  if (p.stopSelf.load()) {
    EXPECT_TRUE(p.clock->StopTimer(id));
  }
  p.inside = false;
}

TEST(RealClockTest, PeriodicTimerFiresRepeatedlyUntilStopped) {
  auto clock = plat::MakeRealClock();
  EXPECT_FALSE(clock->IsVirtual());
  RealProbe p;
  p.clock = clock.get();
  p.id = clock->StartTimer(5, true, RealRecord, &p);
  ASSERT_NE(p.id, 0u);
  ASSERT_TRUE(WaitUntil([&] { return p.calls.load() >= 4; }));
  ASSERT_TRUE(clock->StopTimer(p.id));
  int calls = p.calls.load();
  EXPECT_FALSE(p.inside.load());
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(p.calls.load(), calls);
  EXPECT_FALSE(clock->StopTimer(p.id));
  EXPECT_EQ(clock->NextDeadline(), UINT64_MAX);
}

TEST(RealClockTest, StopTimerWaitsForARunningCallback) {
  auto clock = plat::MakeRealClock();
  RealProbe p;
  p.clock = clock.get();
  p.slowCall = 1;
  p.id = clock->StartTimer(1, true, RealRecord, &p);
  ASSERT_TRUE(WaitUntil([&] { return p.inside.load(); }));
  ASSERT_TRUE(clock->StopTimer(p.id));
  EXPECT_FALSE(p.inside.load());  // returned only after the callback ended
  EXPECT_NE(p.slowEnd.load(), 0u);
  EXPECT_EQ(p.calls.load(), 1);
}

TEST(RealClockTest, CallbackMayStopItsOwnTimer) {
  auto clock = plat::MakeRealClock();
  RealProbe p;
  p.clock = clock.get();
  p.stopSelf = true;
  p.id = clock->StartTimer(2, true, RealRecord, &p);
  ASSERT_TRUE(WaitUntil([&] { return p.calls.load() >= 1 && !p.inside.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(p.calls.load(), 1);
  EXPECT_EQ(clock->NextDeadline(), UINT64_MAX);
}

TEST(RealClockTest, PeriodicTimerThatFellBehindSkipsInsteadOfBursting) {
  auto clock = plat::MakeRealClock();
  RealProbe p;
  p.clock = clock.get();
  p.slowCall = 1;  // the first call takes ten periods
  p.id = clock->StartTimer(20, true, RealRecord, &p);
  ASSERT_TRUE(WaitUntil([&] { return p.calls.load() >= 3; }));
  clock->StopTimer(p.id);
  // After the slow call the timer moves to its next future deadline, so the
  // call after next is at least a period after the slow call ended (a burst
  // of missed deadlines would run both at once).
  ASSERT_GE(p.times.size(), 3u);
  EXPECT_GE(p.times[2], p.slowEnd.load() + 20);
}

TEST(RealClockTest, OneShotRunsOnceAndClockEndsWithTimersRunning) {
  auto clock = plat::MakeRealClock();
  RealProbe once, periodic;
  once.clock = periodic.clock = clock.get();
  once.id = clock->StartTimer(3, false, RealRecord, &once);
  periodic.id = clock->StartTimer(1, true, RealRecord, &periodic);
  ASSERT_TRUE(WaitUntil([&] { return once.calls.load() == 1 && periodic.calls.load() > 3; }));
  EXPECT_FALSE(clock->StopTimer(once.id));
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(once.calls.load(), 1);
  EXPECT_EQ(clock->StartTimer(0, false, RealRecord, &once), 0u);
  clock.reset();  // joins the timer thread with a periodic timer still set
  int calls = periodic.calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(periodic.calls.load(), calls);
}

TEST(RealClockTest, SleepAndAdvanceToWait) {
  auto clock = plat::MakeRealClock();
  uint64_t start = clock->NowMs();
  clock->Sleep(20);
  EXPECT_GE(clock->NowMs(), start + 20);
  clock->AdvanceTo(start + 40);
  EXPECT_GE(clock->NowMs(), start + 40);
}

// -------------------------------------------------------- multimedia timers

struct MmCall {
  UINT id, msg;
  DWORD_PTR user, dw1, dw2;
  DWORD time;
};
std::vector<MmCall> g_mmCalls;
void MmRecord(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2) {
  g_mmCalls.push_back({id, msg, user, dw1, dw2, timeGetTime()});
}
void MmKillSelf(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2) {
  MmRecord(id, msg, user, dw1, dw2);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

struct MmTimerTest : ::testing::Test {
  void SetUp() override {
    g_mmCalls.clear();
    plat::Options options;  // headless, virtual clock
    ASSERT_TRUE(plat::Start(options));
    ASSERT_TRUE(plat::GetClock().IsVirtual());
  }
  void TearDown() override { plat::Stop(); }
};

TEST_F(MmTimerTest, PeriodicAndOneShotTimersCallBackAndEnd) {
  DWORD t0 = timeGetTime();
  MMRESULT periodic = timeSetEvent(16, 10, MmRecord, 0x1234, TIME_PERIODIC);
  MMRESULT once = timeSetEvent(20, 10, MmRecord, 77, TIME_ONESHOT);
  ASSERT_NE(periodic, 0u);
  ASSERT_NE(once, 0u);
  Sleep(50);
  ASSERT_EQ(g_mmCalls.size(), 4u);
  // 16, 20, 32, 48 ms after the start, each with its id and user value.
  const struct { MMRESULT id; DWORD_PTR user; DWORD at; } expected[] = {
      {periodic, 0x1234, 16}, {once, 77, 20}, {periodic, 0x1234, 32}, {periodic, 0x1234, 48}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_mmCalls[i].id, expected[i].id);
    EXPECT_EQ(g_mmCalls[i].msg, 0u);
    EXPECT_EQ(g_mmCalls[i].user, expected[i].user);
    EXPECT_EQ(g_mmCalls[i].dw1, 0u);
    EXPECT_EQ(g_mmCalls[i].dw2, 0u);
    EXPECT_EQ(g_mmCalls[i].time - t0, expected[i].at);
  }
  EXPECT_EQ(timeKillEvent(once), MMSYSERR_INVALPARAM);  // gone after it fired
  EXPECT_EQ(timeKillEvent(periodic), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(periodic), MMSYSERR_INVALPARAM);
  Sleep(100);
  EXPECT_EQ(g_mmCalls.size(), 4u);
}

TEST_F(MmTimerTest, RefusalsAndKillFromTheCallback) {
  EXPECT_EQ(timeSetEvent(0, 10, MmRecord, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(16, 10, nullptr, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(987654), MMSYSERR_INVALPARAM);
  MMRESULT id = timeSetEvent(5, 1, MmKillSelf, 9, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  Sleep(30);
  ASSERT_EQ(g_mmCalls.size(), 1u);
  EXPECT_EQ(g_mmCalls[0].id, id);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(MmTimerTest, TimeCallsReadTheClock) {
  TIMECAPS caps{};
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(caps.wPeriodMax, 1000000u);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);

  uint64_t now = plat::GetClock().NowMs();
  EXPECT_EQ(timeGetTime(), DWORD(now));
  Sleep(1234);
  EXPECT_EQ(plat::GetClock().NowMs(), now + 1234);
  EXPECT_EQ(GetTickCount(), DWORD(now + 1234));
  // Past 2^32 ms both wrap to the low 32 bits.
  plat::GetClock().AdvanceTo((uint64_t(1) << 32) + 5);
  EXPECT_EQ(timeGetTime(), 5u);
  EXPECT_EQ(GetTickCount(), 5u);
}

}  // namespace
