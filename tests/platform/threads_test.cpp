// Threads, events and waits: reset kinds, time-outs under the virtual clock
// (time moves only when no real thread is at work) and the real one, thread
// handles, and the one CloseHandle shared with files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "platform/mmsystem.h"
#include "platform/platform.h"
#include "platform/threads.h"
#include "support/platform_fixture.h"

namespace {

// Runs the test under the virtual clock (the fixture's) or the real one.
class Waits : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    platform_ = std::make_unique<test::HeadlessPlatform>();
    ASSERT_TRUE(platform_->started());
    if (!GetParam()) {
      platform_->Stop();
      plat::Options options;
      options.virtualClock = false;
      ASSERT_TRUE(plat::Start(options));
    }
  }
  void TearDown() override {
    plat::Stop();
    platform_.reset();
  }
  std::unique_ptr<test::HeadlessPlatform> platform_;
};

INSTANTIATE_TEST_SUITE_P(Clocks, Waits, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Virtual" : "Real"; });

TEST_P(Waits, ManualAndAutomaticResetKeepOrTakeTheSignal) {
  struct Case {
    BOOL manual;
    BOOL initial;
    DWORD first, second;  // two waits in a row without a SetEvent
  };
  const Case cases[] = {
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manual << " initial " << c.initial);
    HANDLE ev = CreateEventA(nullptr, c.manual, c.initial, nullptr);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(WaitForSingleObject(ev, 0), c.first);
    EXPECT_EQ(WaitForSingleObject(ev, 5), c.second);
    EXPECT_TRUE(SetEvent(ev));
    EXPECT_EQ(WaitForSingleObject(ev, 5), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(ev, 0), c.manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    EXPECT_TRUE(ResetEvent(ev));
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(ev));
  }
}

struct Handoff {
  HANDLE go;      // set by the test
  HANDLE answer;  // set by the thread
  std::atomic<int> value{0};
};

DWORD Answer(void* p) {
  auto* h = static_cast<Handoff*>(p);
  WaitForSingleObject(h->go, INFINITE);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // busy in real time
  h->value.store(42);
  SetEvent(h->answer);
  return 0;
}

TEST_P(Waits, AThreadSignalsAWaitAndItsHandleWhenItEnds) {
  Handoff h;
  h.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  h.answer = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, Answer, &h, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  const DWORD before = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(h.go));
  // A short time-out: under the virtual clock it cannot run out while the
  // thread is at work, so the answer comes with time standing still.
  EXPECT_EQ(WaitForSingleObject(h.answer, GetParam() ? 10 : 5000), WAIT_OBJECT_0);
  EXPECT_EQ(h.value.load(), 42);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  if (GetParam()) {
    EXPECT_EQ(GetTickCount(), before);
  }
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_TRUE(CloseHandle(h.go));
  EXPECT_TRUE(CloseHandle(h.answer));
}

TEST_P(Waits, HandlesOfOtherKindsFail) {
  HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  int local = 0;
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(&local), 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "named"), nullptr);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_TRUE(CloseHandle(ev));
  EXPECT_FALSE(SetEvent(reinterpret_cast<HANDLE>(&local)));
}

// ------------------------------------------------------------ virtual clock

class VirtualWaits : public test::HeadlessTest {};

TEST_F(VirtualWaits, ATimeOutMovesTimeByItsLength) {
  HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const DWORD t0 = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(ev, 250), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount(), t0 + 250);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount(), t0 + 250);  // a zero wait takes no time
  CloseHandle(ev);
}

HANDLE gTimerEvent;
void SetOnTimer(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { SetEvent(gTimerEvent); }

TEST_F(VirtualWaits, ATimerDueInsideTheWaitEndsItAtItsDeadline) {
  gTimerEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  const DWORD t0 = GetTickCount();
  ASSERT_NE(timeSetEvent(70, 1, SetOnTimer, 0, TIME_ONESHOT), 0u);
  EXPECT_EQ(WaitForSingleObject(gTimerEvent, 100), WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount(), t0 + 70);
  EXPECT_EQ(WaitForSingleObject(gTimerEvent, 30), WAIT_TIMEOUT);  // taken by the first wait
  EXPECT_EQ(GetTickCount(), t0 + 100);
  CloseHandle(gTimerEvent);
}

DWORD WaitForGo(void* p) {
  // Blocked without a time-out: the window thread's wait may move time.
  WaitForSingleObject(static_cast<Handoff*>(p)->go, INFINITE);
  return 0;
}

TEST_F(VirtualWaits, TimeMovesWhileEveryRealThreadIsBlocked) {
  Handoff h;
  h.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE idle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WaitForGo, &h, 0, nullptr);
  const DWORD t0 = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(idle, 40), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount(), t0 + 40);
  SetEvent(h.go);
  EXPECT_EQ(WaitForSingleObject(thread, 1000), WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount(), t0 + 40);
  CloseHandle(thread);
  CloseHandle(idle);
  CloseHandle(h.go);
}

// ------------------------------------------------------------ files

TEST_F(VirtualWaits, CloseHandleStillClosesFiles) {
  std::ofstream(platform_->PathOf("F.BIN")) << "abc";
  plat::SetDriveMap(platform_->folder(), {});
  HANDLE f = CreateFileA("C:\\F.BIN", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(f, nullptr), 3u);
  EXPECT_TRUE(CloseHandle(f));
  EXPECT_EQ(GetFileSize(f, nullptr), INVALID_FILE_SIZE);  // closed
}

}  // namespace
