// Ticks, timers and input devices: service order and parameters, records
// removed by earlier handlers of the same walk, the timer schedule (one-shot,
// repeating, suspended, parked), snapshot enumeration, and the three services
// run by event list 0 with its message drains.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/events.h"
#include "engine/heap.h"
#include "engine/task.h"
#include "engine/ticks.h"
#include "kernel_fixture.h"

using ::testing::ElementsAre;
using ::testing::Pair;

// Ten identical entries, so a task made with any of these types is run by RecordingProcedure. The
// array takes its size from TASK_TYPE_COUNT: if that grows past ten, the extra entries are
// zero-filled and need to be added here.
TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
};

namespace {

using TicksTest = KernelTest;

// Gives pointers into deliveries rather than copies, so a result must not be read after deliveries
// is cleared for the next walk.
std::vector<const Delivery*> Of(int msg) {
  std::vector<const Delivery*> out;
  for (const Delivery& d : deliveries) {
    if (d.msg == msg) out.push_back(&d);
  }
  return out;
}

// Takes every block of both engine pools that can still be had.
void ExhaustHeap() {
  for (void* pool : {ResourceMemory, _GlobalMemoryPool}) {
    // Sizes go from large to small so that the later, smaller requests use up the gaps the larger
    // ones no longer fit. The pointers are dropped, so a caller that needs a block back has to
    // reserve it beforehand.
    for (uint32_t size : {65536u, 4096u, 256u, 16u, 1u}) {
      while (MemoryAlloc(pool, size) != nullptr) {
      }
    }
  }
}

// ---- Input devices

TEST_F(TicksTest, DevicesAreServedByTypeThenOpeningOrderWithAFreshBlock) {
  ITask* o = MakeTask("O");
  // The type 1 device is opened first but expected last. Type therefore outranks opening order,
  // which only decides between the two type 0 devices.
  InputDevice* d1 = OpenInputDevice(3, 1, o);
  InputDevice* d0a = OpenInputDevice(4, 0, o);
  InputDevice* d0b = OpenInputDevice(5, 0, o);
  ASSERT_TRUE(d1 && d0a && d0b);
  EXPECT_EQ(_OpenDevices, 3);
  EXPECT_EQ(d1->number, 3);
  EXPECT_EQ(d1->counter, 0);
  EXPECT_EQ(d1->block->type, 1);
  // Dirties the flags so that the zeros seen by the hook prove ProcessInput cleared them before
  // delivery.
  for (InputDevice* d : {d1, d0a, d0b}) d->block->flags = 0xFFFF;
  // Static because the hook captures nothing and can reach only objects of static duration. They
  // outlive the test body, hence the clearing.
  static std::vector<uint32_t> flagsSeen, stampsSeen;
  flagsSeen.clear();
  stampsSeen.clear();
  taskHook = [](ITask*, int msg, intptr_t, intptr_t p2) {
    if (msg == IMSG_INPUT) {
      auto* block = reinterpret_cast<InputBlock*>(p2);
      // Values are copied during delivery, because the same block is stamped again on the next
      // walk.
      flagsSeen.push_back(block->flags);
      stampsSeen.push_back(block->timestamp);
    }
    return kPassOn;
  };
  RealTimerTickOver = 1234;
  deliveries.clear();
  ProcessInput();
  auto input = Of(IMSG_INPUT);
  ASSERT_EQ(input.size(), 3u);
  EXPECT_EQ(input[0]->p2, reinterpret_cast<intptr_t>(d0a->block));
  EXPECT_EQ(input[1]->p2, reinterpret_cast<intptr_t>(d0b->block));
  EXPECT_EQ(input[2]->p2, reinterpret_cast<intptr_t>(d1->block));
  EXPECT_EQ(input[0]->p1, 0);
  EXPECT_EQ(input[1]->p1, 0);
  EXPECT_EQ(input[2]->p1, 1);
  EXPECT_THAT(flagsSeen, ElementsAre(0, 0, 0));
  EXPECT_THAT(stampsSeen, ElementsAre(1234u, 1234u, 1234u));

  // The counter is the high half of p1.
  d1->counter = 2;
  RealTimerTickOver = 1300;
  deliveries.clear();
  ProcessInput();
  // The low half is the device type: 2 << 16 is 131072, plus type 1 gives 131073.
  EXPECT_EQ(Of(IMSG_INPUT)[2]->p1, (2 << 16) | 1);
  // The stamp is renewed on each walk, here from 1234 to 1300, not just at opening.
  EXPECT_EQ(d0a->block->timestamp, 1300u);

  for (InputDevice* d : {d1, d0a, d0b}) CloseInputDevice(d);
  EXPECT_EQ(_OpenDevices, 0);
  CloseInputDevice(nullptr);
  // Without an owner there is no task to receive the input, so nothing is opened.
  EXPECT_EQ(OpenInputDevice(0, 0, nullptr), nullptr);
}

TEST_F(TicksTest, DeviceClosedByAnEarlierHandlerOfTheWalkIsNotServed) {
  static InputDevice* devices[3];
  ITask* a = MakeTask("A");
  ITask* b = MakeTask("B");
  ITask* c = MakeTask("C");
  devices[0] = OpenInputDevice(0, 0, a);
  devices[1] = OpenInputDevice(0, 1, b);
  devices[2] = OpenInputDevice(0, 2, c);
  // A's handler removes both the record being served and the one after it. A walk that kept a
  // plain next pointer would step into a freed device, but C must still be reached.
  taskHook = [](ITask* task, int msg, intptr_t, intptr_t) {
    if (msg == IMSG_INPUT && TaskName(task)[0] == 'A' && devices[1] != nullptr) {
      CloseInputDevice(devices[1]);  // the next one
      // Clearing the slot makes the hook act once, so no device is closed twice.
      devices[1] = nullptr;
      CloseInputDevice(devices[0]);  // its own
      devices[0] = nullptr;
    }
    return kPassOn;
  };
  deliveries.clear();
  ProcessInput();
  EXPECT_THAT(Rendered(), ElementsAre("A msg11", "C msg11"));
  deliveries.clear();
  ProcessInput();
  EXPECT_THAT(Rendered(), ElementsAre("C msg11"));
  EXPECT_EQ(_OpenDevices, 1);
  CloseInputDevice(devices[2]);
}

// ---- Ticks

TEST_F(TicksTest, TicksAreServedInCreationOrderUnlessDisabled) {
  ITask* a = MakeTask("A");
  ITask* b = MakeTask("B");
  ITick* t1 = CreateITick(b, 11);
  ITick* t2 = CreateITick(a, 22);
  ITick* t3 = CreateITick(b, 33);
  EXPECT_EQ(CreateITick(nullptr, 1), nullptr);
  // Disabling is counted. Two disables and one enable leave a count of 1, so t2 is skipped and the
  // first walk delivers only t1 and t3.
  EnableITick(t2, false);
  EnableITick(t2, false);
  EnableITick(t2, true);
  deliveries.clear();
  ProcessTickTick();
  auto ticks = Of(IMSG_TICK);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0]->task, b);
  // A tick message carries the tick itself in p1 and its id in p2.
  EXPECT_EQ(ticks[0]->p1, reinterpret_cast<intptr_t>(t1));
  EXPECT_EQ(ticks[0]->p2, 11);
  EXPECT_EQ(ticks[1]->p1, reinterpret_cast<intptr_t>(t3));
  EnableITick(t2, true);
  // The count must stop at 0. If it went to -1, a later single disable would bring it only to 0
  // and have no effect.
  EnableITick(t2, true);  // at 0 stays 0
  EXPECT_EQ(t2->disable, 0);
  deliveries.clear();
  ProcessTickTick();
  EXPECT_EQ(Of(IMSG_TICK).size(), 3u);
  for (ITick* t : {t1, t2, t3}) DeleteITick(t);
  DeleteITick(nullptr);
  EXPECT_TRUE(LinkedListEmpty(RootTick));
}

TEST_F(TicksTest, TickDeletedByAnEarlierHandlerOfTheWalkIsNotServed) {
  struct Case {
    const char* name;
    // Indices refer to ticks[], where tick i has id 10 + i. Deleter 0 with victim 1 thus loses id
    // 11 and leaves 10, 12, 13.
    int deleter;                // index of the tick whose handler deletes
    std::vector<int> victims;   // indices it deletes
    std::vector<intptr_t> ids;  // ids served in that walk
  };
  // The cases cover a record ahead of the walk, the current one, a run starting at the current
  // one, and one behind it. In the last, tick 2 deletes tick 0 after its delivery, so all four ids
  // still appear.
  const Case cases[] = {
      {"the following tick", 0, {1}, {10, 12, 13}},
      {"itself", 1, {1}, {10, 11, 12, 13}},
      {"itself and the following two", 1, {1, 2, 3}, {10, 11}},
      {"one already served", 2, {0}, {10, 11, 12, 13}},
  };
  // Static so that the captureless hook can reach the ticks and the case being run.
  static ITick* ticks[4];
  static const Case* current;
  ITask* o = MakeTask("O");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current = &c;
    for (int i = 0; i < 4; ++i) ticks[i] = CreateITick(o, 10 + i);
    taskHook = [](ITask*, int msg, intptr_t p1, intptr_t) {
      if (msg == IMSG_TICK && p1 == reinterpret_cast<intptr_t>(ticks[current->deleter])) {
        for (int v : current->victims) {
          DeleteITick(ticks[v]);
          // The cleanup loop below deletes all four slots. A null there is ignored, while a stale
          // pointer would be deleted a second time.
          ticks[v] = nullptr;
        }
      }
      return kPassOn;
    };
    deliveries.clear();
    ProcessTickTick();
    std::vector<intptr_t> ids;
    for (const Delivery* d : Of(IMSG_TICK)) ids.push_back(d->p2);
    EXPECT_EQ(ids, c.ids);
    taskHook = nullptr;
    for (ITick*& t : ticks) DeleteITick(t);
  }
}

// ---- Timers

// A schedule: timers created by `setup`, `between(frame)` called before each
// frame's ProcessSystemTimerTick, `fired(id, frame)` inside each IMSG_TIMER;
// the expected (id, frame) of every message over 20 frames.
struct Schedule {
  const char* name;
  // Runs once, before frame 0, with the hook already in place.
  std::function<void()> setup;
  // May be empty, as may fired. The loop tests both before calling, since calling an empty
  // std::function throws.
  std::function<void(int frame)> between;
  std::function<void(int id, int frame)> fired;
  // Order matters within a frame too, because the whole sequence is compared.
  std::vector<std::pair<int, int>> expect;
};

ITask* timerOwner;
// Indexed by timer id, so a schedule may use only ids 0 to 7.
ITimer* timers[8];

// Creates the timer without a deadline; it stays parked until SetITimer arms it. The slot is
// overwritten without deleting what it held, so an id should be used once per schedule.
ITimer* Timer(int id) {
  timers[id] = CreateITimer(timerOwner, id);
  return timers[id];
}

TEST_F(TicksTest, TimerSchedules) {
  // Frames count from 0, so a timer set to n frames before frame 0 fires in frame n - 1: 1 gives
  // frame 0, and 3 gives frame 2.
  const Schedule schedules[] = {
      {"one frame, set between frames", [] { SetITimer(Timer(1), 1, false); }, nullptr, nullptr, {{1, 0}}},
      {"one frame, set in a handler: next frame, then parked",
       [] {
         SetITimer(Timer(1), 2, false);
         Timer(2);
       },
       nullptr,
       [](int id, int) {
         // The counter has already moved on when a handler runs. In frame 1 it reads 2, so a
         // one-frame timer set there is due at 2 + 1 - 1 = 2, the next frame, not again in this
         // walk.
         if (id == 1) SetITimer(timers[2], 1, false);
       },
       {{1, 1}, {2, 2}}},
      {"three frames, repeating", [] { SetITimer(Timer(1), 3, true); }, nullptr, nullptr,
       {{1, 2}, {1, 5}, {1, 8}, {1, 11}, {1, 14}, {1, 17}}},
      {"five and two set in one frame",
       [] {
         SetITimer(Timer(5), 5, false);
         SetITimer(Timer(2), 2, false);
       },
       nullptr, nullptr, {{2, 1}, {5, 4}}},
      {"several due in one frame, in the order set",
       [] {
         // Ids are deliberately out of order: 3, 1 and 2 all fall due in frame 2 and must come in
         // the order they were set.
         SetITimer(Timer(3), 3, false);
         SetITimer(Timer(1), 3, false);
         SetITimer(Timer(4), 4, false);
         SetITimer(Timer(2), 3, false);
       },
       nullptr, nullptr, {{3, 2}, {1, 2}, {2, 2}, {4, 3}}},
      {"parked: frames 0, repeating or not",
       [] {
         Timer(1);
         SetITimer(Timer(2), 0, true);
         SetITimer(Timer(3), 0, false);
       },
       nullptr, nullptr, {}},
      {"one-shot suspended three frames falls due three frames later",
       [] { SetITimer(Timer(1), 5, false); },
       [](int frame) {
         // Set to 5 at frame 0, the timer is due at 4. Suspending before frame 2 stores 2
         // remaining frames, and resuming before frame 5 makes it due at 5 + 2 = 7.
         if (frame == 2) EnableITimer(timers[1], false);
         if (frame == 5) EnableITimer(timers[1], true);
       },
       nullptr, {{1, 7}}},
      {"repeating resumed mid-period keeps its period",
       [] { SetITimer(Timer(1), 4, true); },
       [](int frame) {
         // After firing in frame 3 it is next due at 7. Suspension before frame 5 keeps 2 frames,
         // so it fires at 7 + 2 = 9 and then every 4 frames again.
         if (frame == 5) EnableITimer(timers[1], false);
         if (frame == 7) EnableITimer(timers[1], true);
       },
       nullptr, {{1, 3}, {1, 9}, {1, 13}, {1, 17}}},
      {"two suspends need two resumes",
       [] {
         SetITimer(Timer(1), 2, false);
         // Suspends nest like tick disables. The resume before frame 3 leaves one outstanding; the
         // one before frame 5 restarts the timer with its 1 remaining frame, giving frame 6.
         EnableITimer(timers[1], false);
         EnableITimer(timers[1], false);
       },
       [](int frame) {
         if (frame == 3 || frame == 5) EnableITimer(timers[1], true);
       },
       nullptr, {{1, 6}}},
      {"set while suspended takes effect on resume",
       [] {
         EnableITimer(Timer(1), false);
         // Setting a suspended timer must not wake it. It stores 3 - 1 = 2 remaining frames, so
         // resuming before frame 4 gives frame 6, then a period of 3.
         SetITimer(timers[1], 3, true);
       },
       [](int frame) {
         if (frame == 4) EnableITimer(timers[1], true);
       },
       nullptr, {{1, 6}, {1, 9}, {1, 12}, {1, 15}, {1, 18}}},
      {"suspended by an earlier handler in the frame it falls due",
       [] {
         SetITimer(Timer(1), 3, false);
         SetITimer(Timer(2), 3, false);
       },
       [](int frame) {
         // Timer 2 was already due when timer 1's handler suspended it in frame 2. Its message is
         // postponed, not lost, and arrives in the first frame after the resume.
         if (frame == 4) EnableITimer(timers[2], true);
       },
       [](int id, int) {
         if (id == 1) EnableITimer(timers[2], false);
       },
       {{1, 2}, {2, 4}}},
      {"deleted by an earlier handler in the frame it falls due",
       [] {
         SetITimer(Timer(1), 3, false);
         // Timer 2 repeats, so this also shows that a deleted timer is not armed again. Timer 3,
         // behind it in the list, must still be served in the same frame.
         SetITimer(Timer(2), 3, true);
         SetITimer(Timer(3), 3, false);
       },
       nullptr,
       [](int id, int) {
         if (id == 1) {
           DeleteITimer(timers[2]);
           timers[2] = nullptr;
         }
       },
       {{1, 2}, {3, 2}}},
      {"re-set in its own handler",
       [] { SetITimer(Timer(1), 2, true); },
       nullptr,
       [](int, int frame) {
         // The new setting replaces the repeating one: the counter reads 2 here, so the timer is
         // due at 2 + 5 - 1 = 6, with no message at the old period's frame 3.
         if (frame == 1) SetITimer(timers[1], 5, false);
       },
       {{1, 1}, {1, 6}}},
  };
  for (const Schedule& s : schedules) {
    SCOPED_TRACE(s.name);
    // The hook derives frame numbers from SystemTimerTickOver, so each schedule has to start with
    // that counter at 0.
    KEResetSystemTimers();
    for (ITimer*& t : timers) t = nullptr;
    timerOwner = MakeTask("O");
    std::vector<std::pair<int, int>> got;
    taskHook = [&](ITask*, int msg, intptr_t p1, intptr_t p2) {
      if (msg == IMSG_TIMER) {
        // The counter is advanced before the messages go out, so a handler in frame n reads n + 1.
        int frame = int(SystemTimerTickOver) - 1;
        EXPECT_EQ(reinterpret_cast<ITimer*>(p1), timers[p2]);
        // Recorded before fired runs, since fired may delete or re-set timers.
        got.emplace_back(int(p2), frame);
        if (s.fired) s.fired(int(p2), frame);
      }
      return kPassOn;
    };
    s.setup();
    for (int frame = 0; frame < 20; ++frame) {
      if (s.between) s.between(frame);
      ProcessSystemTimerTick();
    }
    EXPECT_EQ(got, s.expect);
    // The hook holds references to got and s, which end with this iteration, so it must not stay
    // installed.
    taskHook = nullptr;
    // Unused ids and timers deleted by a handler are null here and are ignored.
    for (ITimer* t : timers) DeleteITimer(t);
    EXPECT_TRUE(LinkedListEmpty(RootTimerRes));
    EXPECT_TRUE(LinkedListEmpty(RootTimerSuspendRes));
    SendIMessage(timerOwner, IMSG_DESTROY, 0, 0);
  }
}

TEST_F(TicksTest, ActiveTimersAreKeptInOrderOfRemainingTimeParkedLast) {
  timerOwner = MakeTask("O");
  SystemTimerTickOver = 100;
  ITimer* parked = Timer(0);  // parked at creation
  // With the counter at 100, timers 5, 2, 3 and 6 are due at 104, 101, 102 and 101. The list is
  // sorted by these, with equal deadlines in the order set.
  SetITimer(Timer(5), 5, false);
  SetITimer(Timer(2), 2, true);
  SetITimer(Timer(3), 3, false);
  SetITimer(Timer(6), 2, false);  // equal to timer 2: after it
  std::vector<int32_t> order;
  // The list is circular, so the walk ends on returning to its root. The cast relies on the node
  // being the first thing in an ITimer.
  for (NodeHeader* at = RootTimerRes->next; at != RootTimerRes; at = at->next) {
    order.push_back(reinterpret_cast<ITimer*>(at)->id);
  }
  EXPECT_THAT(order, ElementsAre(2, 6, 3, 5, 0));
  EXPECT_EQ(int32_t(parked->due - SystemTimerTickOver), 2147483647);
  EXPECT_EQ(parked->period, 0);
  EXPECT_EQ(timers[2]->period, 2);
  // 100 + 2 - 1: the frame about to run counts as the first.
  EXPECT_EQ(timers[2]->due, 101u);
  EXPECT_EQ(CreateITimer(nullptr, 1), nullptr);
  SetITimer(nullptr, 1, true);
  EnableITimer(nullptr, false);
  DeleteITimer(nullptr);

  // Suspending moves a timer to the front of the suspended list.
  EnableITimer(timers[5], false);
  EnableITimer(timers[3], false);
  // Timer 3 was suspended after timer 5 and so stands before it.
  EXPECT_EQ(RootTimerSuspendRes->next, &timers[3]->node);
  // Suspending turns the deadline into a distance: 104 - 100 = 4.
  EXPECT_EQ(timers[5]->remaining, 4);
}

// A parked timer has a deadline 2^31 - 1 frames away on paper; it must not
// fall due when the frame counter gets there, whether it was parked at
// creation, re-parked, or parked while suspended and then resumed.
TEST_F(TicksTest, AParkedTimerNeverFallsDue) {
  timerOwner = MakeTask("O");
  int fired = 0;
  taskHook = [&](ITask*, int msg, intptr_t, intptr_t) {
    if (msg == IMSG_TIMER) ++fired;
    return kPassOn;
  };
  SystemTimerTickOver = 1000;
  ITimer* atCreation = Timer(1);
  // Armed with a period first, so parking has to undo a real deadline and the repeat.
  ITimer* reparked = Timer(2);
  SetITimer(reparked, 4, true);
  SetITimer(reparked, 0, true);
  ITimer* resumed = Timer(3);
  EnableITimer(resumed, false);
  // The counter moves while the timer is suspended, so its deadline on resume differs from the one
  // it had at creation.
  SystemTimerTickOver += 10;
  EnableITimer(resumed, true);
  ITimer* suspendedThenParked = Timer(4);
  SetITimer(suspendedThenParked, 6, false);
  EnableITimer(suspendedThenParked, false);
  SetITimer(suspendedThenParked, 0, false);
  EnableITimer(suspendedThenParked, true);
  for (ITimer* t : {atCreation, reparked, resumed, suspendedThenParked}) {
    // Puts the counter exactly on each paper deadline in turn, where a plain comparison of counter
    // and deadline would fire.
    SystemTimerTickOver = t->due;
    ProcessSystemTimerTick();
  }
  // Four billion frames later, at the counter's wrap, still nothing.
  SystemTimerTickOver = 0xFFFFFFFFu;
  // Two calls, so that one runs at the top of the counter's range and the next beyond the wrap.
  ProcessSystemTimerTick();
  ProcessSystemTimerTick();
  EXPECT_EQ(fired, 0);
  // An armed timer set after them falls due as usual.
  SetITimer(Timer(5), 1, false);
  // The parked timers must not hold up an armed one, although the counter has passed their paper
  // deadlines.
  ProcessSystemTimerTick();
  EXPECT_EQ(fired, 1);
  taskHook = nullptr;
}

// ---- Snapshot enumeration

TEST_F(TicksTest, SnapshotEnumerationCountsAndSurvivesDeletion) {
  static ITick* ticks[3];
  static std::vector<ITick*> seen;
  seen.clear();
  ITask* o = MakeTask("O");
  ITask* other = MakeTask("X");
  ticks[0] = CreateITick(o, 0);
  // Belongs to another task and sits between o's ticks, so the enumeration has to filter by owner.
  CreateITick(other, 9);
  ticks[1] = CreateITick(o, 1);
  ticks[2] = CreateITick(o, 2);
  // The first callback deletes its own tick and the last one.
  EXPECT_EQ(EnumITicks(
                [](ITick* tick, intptr_t param) {
                  EXPECT_EQ(param, 5);
                  seen.push_back(tick);
                  if (tick == ticks[0]) {
                    DeleteITick(ticks[0]);
                    DeleteITick(ticks[2]);
                  }
                },
                o, 5),
            3);
  // Only two callbacks for a count of 3: the result counts the ticks in the snapshot, but one
  // deleted meanwhile is skipped. The pointer to the deleted first tick is compared here, not
  // dereferenced.
  EXPECT_THAT(seen, ElementsAre(ticks[0], ticks[1]));
  EXPECT_EQ(EnumITicks([](ITick*, intptr_t) {}, nullptr, 0), 0);
  EXPECT_EQ(EnumITicks([](ITick*, intptr_t) {}, MakeTask("none"), 0), 0);

  static std::vector<int32_t> timerIds;
  timerIds.clear();
  SetITimer(CreateITimer(o, 1), 3, false);
  EnableITimer(CreateITimer(o, 2), false);
  CreateITimer(other, 3);
  // Not armed, but a parked timer is still in the active list, which is why 4 comes before the
  // suspended 2.
  CreateITimer(o, 4);
  EXPECT_EQ(EnumITimers([](ITimer* t, intptr_t) { timerIds.push_back(t->id); }, o, 0), 3);
  EXPECT_THAT(timerIds, ElementsAre(1, 4, 2));  // active list first, then suspended
}

TEST_F(TicksTest, ExhaustedHeap) {
  static int calls;
  calls = 0;
  ITask* o = MakeTask("O");
  // Made while memory remains, so that the enumeration below has something to snapshot.
  ITick* tick = CreateITick(o, 1);
  // Reserves a block of exactly a device's size, to be released once everything else is taken.
  void* deviceSized = MallocAttrib(sizeof(InputDevice), MEMF_RESOURCE);
  ExhaustHeap();
  // -1 tells a failed snapshot from an owner without ticks, which gives 0. No callback runs in
  // that case.
  EXPECT_EQ(EnumITicks([](ITick*, intptr_t) { ++calls; }, o, 0), -1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(CreateITick(o, 2), nullptr);
  EXPECT_EQ(CreateITimer(o, 2), nullptr);
  // Room for the device but not for its block: the device is given back.
  MemoryFree(nullptr, deviceSized);
  // Measured after the reserved block is freed, so an equal total afterwards means the failed
  // opening returned it.
  uint64_t before = FreeTotal();
  EXPECT_EQ(OpenInputDevice(0, 0, o), nullptr);
  EXPECT_EQ(FreeTotal(), before);
  EXPECT_EQ(_OpenDevices, 0);
  EXPECT_TRUE(LinkedListEmpty(RootInputRes));
  DeleteITick(tick);
}

// ---- The three services on event list 0, as the frame driver runs them

TEST_F(TicksTest, ListZeroRunsTimersTicksAndInputWithDrainsBetween) {
  // The three are created in ascending order of their last argument, which is also the order in
  // which they run.
  CreateIEvent(EVLIST_SYSTEM, [](intptr_t, intptr_t) { ProcessSystemTimerTick(); }, 0, -31767);
  CreateIEvent(EVLIST_SYSTEM, [](intptr_t, intptr_t) { ProcessTickTick(); }, 0, -30767);
  CreateIEvent(EVLIST_SYSTEM, [](intptr_t, intptr_t) { ProcessInput(); }, 0, -28767);
  ITask* o = MakeTask("O");
  SetITimer(CreateITimer(o, 1), 1, true);
  CreateITick(o, 2);
  OpenInputDevice(0, 0, o);
  taskHook = [](ITask* task, int msg, intptr_t, intptr_t) {
    // Posted, not sent, so each message waits for a drain. Without one after each service, the
    // three user messages would arrive together behind the input message.
    if (msg == IMSG_TIMER) PostIMessage(task, IMSG_USER + 1, 0, 0);
    if (msg == IMSG_TICK) PostIMessage(task, IMSG_USER + 2, 0, 0);
    if (msg == IMSG_INPUT) PostIMessage(task, IMSG_USER + 3, 0, 0);
    return kPassOn;
  };
  deliveries.clear();
  ProcessEvents(EVLIST_SYSTEM);
  EXPECT_THAT(Rendered(),
              ElementsAre("O msg10", "O user+1 0 0", "O msg13", "O user+2 0 0", "O msg11", "O user+3 0 0"));
  EXPECT_EQ(SystemTimerTickOver, 1u);
  // Destroying the owner must also close its device, as the count of 0 shows.
  SendIMessage(o, IMSG_DESTROY, 0, 0);  // its records go with it
  EXPECT_EQ(_OpenDevices, 0);
}

}  // namespace
