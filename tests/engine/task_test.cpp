// Task kernel: creation, the destroy cascade (children that swallow their
// destroy included), sleep, the posted-message queue, messages to owned
// records, and destruction inside enumerations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/heap.h"
#include "engine/task.h"
#include "engine/ticks.h"
#include "kernel_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Type 1 has a larger private block; type 2 has no procedure.
TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, 64},
    {nullptr, 16},                           {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
};

namespace {

bool Named(ITask* task, const char* name) { return std::strcmp(TaskName(task), name) == 0; }

using TaskTest = KernelTest;

TEST_F(TaskTest, CreationLinksInOrderPassesArgumentsAndZeroesData) {
  // A dirty block of the task's size, freed, is the one the task gets.
  void* junk = MallocAttrib(uint32_t(sizeof(ITask)) + 64, MEMF_RESOURCE);
  // A recognisable non-zero fill makes the later zero check meaningful: zeroes found in the task's
  // data must then come from its creation, not from memory that happened to be clear.
  std::memset(junk, 0xAB, sizeof(ITask) + 64);
  MemoryFree(nullptr, junk);

  ITask* p = CreateITask(1, nullptr, reinterpret_cast<intptr_t>("P"), 8);
  // An assertion rather than an expectation, because if the allocator handed out another block,
  // the dirty bytes would not be under test and the zero check below would prove nothing.
  ASSERT_EQ(p, junk);
  const auto* data = static_cast<const uint8_t*>(ITaskData(p));
  // The first pointer-sized slot is left out of the check. The end, 64, is the private size
  // registered for type 1, and the dirty block was sized to match it.
  for (int i = sizeof(const char*); i < 64; ++i) ASSERT_EQ(data[i], 0) << i;
  EXPECT_EQ(p->sleep, 0);
  EXPECT_EQ(p->dying, 0);
  EXPECT_EQ(p->type, 1);
  EXPECT_EQ(p->node.owner, nullptr);
  // A task created without a parent has a null owner and is linked into the root list instead of a
  // parent's child list.
  EXPECT_EQ(RootTaskRes->next, &p->node);

  ITask* a = MakeTask("A", p);
  ITask* b = MakeTask("B", p);
  EXPECT_EQ(p->children.next, &a->node);
  EXPECT_EQ(a->node.next, &b->node);
  // The child list is circular: the last child's next pointer leads back to the list head inside
  // the parent, so a walk ends at the head and not at null.
  EXPECT_EQ(b->node.next, &p->children);
  EXPECT_EQ(a->node.owner, &p->node);
  EXPECT_EQ(TSKCount, 3);
  ASSERT_EQ(deliveries.size(), 3u);
  EXPECT_EQ(deliveries[0].task, p);
  EXPECT_EQ(deliveries[0].msg, IMSG_CREATE);
  EXPECT_EQ(deliveries[0].p2, 8);
}

TEST_F(TaskTest, InvalidTypesCreateNothing) {
  uint64_t before = FreeTotal();
  // The values -1 and TASK_TYPE_COUNT lie just outside the registration table on either side. Type
  // 2 lies inside it but has no procedure, and must be refused as well.
  for (int type : {-1, int(TASK_TYPE_COUNT), 1000, 2}) {
    EXPECT_EQ(CreateITask(type, nullptr, 0, 0), nullptr) << type;
  }
  EXPECT_EQ(FreeTotal(), before);
  EXPECT_EQ(TSKCount, 0);
  EXPECT_TRUE(LinkedListEmpty(RootTaskRes));
  EXPECT_TRUE(deliveries.empty());
}

TEST_F(TaskTest, DestroyCascadeRunsDeepestFirstWhileChildrenAreLinked) {
  ITask* top = MakeTask("T");
  // Measured with T alive and before R exists, so the comparison at the end covers the memory of
  // R's whole subtree.
  uint64_t before = FreeTotal();
  ITask* r = MakeTask("R", top);
  ITask* b = MakeTask("B", r);
  MakeTask("B1", b);
  MakeTask("B2", b);
  MakeTask("C", r);
  deliveries.clear();

  // R hears of its destruction first, then its children are taken in creation order, each with its
  // own children finished before it. The first argument, 5, is also passed along in each notice to
  // a parent, while the second, 6, goes only with the destroy messages.
  EXPECT_EQ(SendIMessage(r, IMSG_DESTROY, 5, 6), 1);
  EXPECT_THAT(Rendered(), ElementsAre("R destroy 5 6", "B1 destroy 5 6", "B child B1 5", "B2 destroy 5 6",
                                      "B child B2 5", "B destroy 5 6", "R child B 5", "C destroy 5 6",
                                      "R child C 5", "T child R 5"));
  // A parent is told while the dying child is still in its list, so its handler can still find the
  // child there. Unlinking before the notice would break this.
  for (const Delivery& d : deliveries) {
    if (d.msg == IMSG_CHILD_DESTROYED) {
      EXPECT_TRUE(d.childLinked) << d.name << " " << d.child;
    }
  }
  EXPECT_EQ(TSKCount, 1);
  EXPECT_TRUE(LinkedListEmpty(&top->children));
  EXPECT_EQ(FreeTotal(), before);
}

TEST_F(TaskTest, RefusedCreationLeavesNoTask) {
  // The outcome must be the same whether the refused task lets the default procedure handle its
  // destroy or swallows it, so both run through the same expectations.
  for (bool passesDestroyOn : {true, false}) {
    SCOPED_TRACE(passesDestroyOn);
    deliveries.clear();
    ITask* p = MakeTask("P");
    uint64_t before = FreeTotal();
    taskHook = [&](ITask* task, int msg, intptr_t, intptr_t) {
      if (!Named(task, "X")) return kPassOn;
      // Answering the create message with -1 refuses the creation. The task is already linked by
      // then, which is why a destroy with arguments 0 and 0 and a notice to P follow.
      if (msg == IMSG_CREATE) return -1;
      if (msg == IMSG_DESTROY && !passesDestroyOn) return 0;
      return kPassOn;
    };
    EXPECT_EQ(MakeTask("X", p), nullptr);
    EXPECT_THAT(Rendered(), ElementsAre("P create", "X create", "X destroy 0 0", "P child X 0"));
    EXPECT_TRUE(LinkedListEmpty(&p->children));
    EXPECT_EQ(TSKCount, 1);
    EXPECT_EQ(FreeTotal(), before);
    // The hook holds references to this iteration's variables, so it is dropped before they go out
    // of scope. Destroying P then brings the task count back to 0, as the next round expects to
    // count 1 again.
    taskHook = nullptr;
    SendIMessage(p, IMSG_DESTROY, 0, 0);
  }
}

TEST_F(TaskTest, TaskDestroyedInsideItsCreationIsNotReturned) {
  uint64_t before = FreeTotal();
  // The hook answers 0, which is not a refusal, yet the task is already gone when the create
  // message returns. The creator has to notice this and return null instead of a pointer to freed
  // memory.
  taskHook = [](ITask* task, int msg, intptr_t, intptr_t) {
    if (msg == IMSG_CREATE) {
      SendIMessage(task, IMSG_DESTROY, 0, 0);
      return 0;
    }
    return kPassOn;
  };
  EXPECT_EQ(MakeTask("Z"), nullptr);
  EXPECT_EQ(TSKCount, 0);
  EXPECT_EQ(FreeTotal(), before);
}

TEST_F(TaskTest, SleepingTaskGetsOnlyLifecycleMessages) {
  struct Case {
    int msg;
    bool delivered;  // to a sleeping task
    // The procedure sees the number cut to a signed 16-bit value: 0xFFFF arrives as -1, 0x8000 as
    // -32768 and 0x1000A as 10. The sleep filter goes by the cut value too, so 0x10009 counts as 9
    // and passes while 0x1000A counts as 10 and is held back.
    int seen;        // the number the procedure receives
  };
  const Case cases[] = {
      {IMSG_CREATE, true, 0},   {IMSG_SLEEP, true, 1},  {IMSG_CHILD_DESTROYED, true, 2},
      {IMSG_DESTROY, true, 9},  {IMSG_TIMER, false, 10}, {IMSG_INPUT, false, 11},
      {IMSG_TICK, false, 13},   {IMSG_USER, false, 0x400}, {0xFFFF, true, -1},
      {0x8000, true, -32768},   {0x1000A, false, 10},    {0x10009, true, 9},
  };
  ITask* s = MakeTask("S");
  // Returning 77 instead of kPassOn keeps the default procedure out of it. Otherwise the sleep
  // message in the table would change the counter and the destroy message would free S in the
  // middle of the loop.
  taskHook = [](ITask*, int, intptr_t, intptr_t) { return 77; };  // swallow everything
  for (bool asleep : {false, true}) {
    // The counter is set directly, not through IMSG_SLEEP, since the hook swallows that message.
    s->sleep = asleep ? 1 : 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "asleep " << asleep << " msg " << c.msg);
      deliveries.clear();
      bool delivered = !asleep || c.delivered;
      // A message withheld from a sleeping task yields 0, which differs from the hook's 77.
      EXPECT_EQ(SendIMessage(s, c.msg, 0, 2), delivered ? 77 : 0);
      ASSERT_EQ(deliveries.size(), delivered ? 1u : 0u);
      if (delivered) {
        EXPECT_EQ(deliveries[0].msg, c.seen);
      }
    }
  }
}

TEST_F(TaskTest, SleepNestsAndRestsOwnedTicksAndTimers) {
  ITask* s = MakeTask("S");
  ITick* tick = CreateITick(s, 1);
  ITimer* timer = CreateITimer(s, 2);
  SetITimer(timer, 3, true);

  // A non-zero first argument puts the task to sleep and 0 wakes it. Each call moves the counters
  // of the task, its tick and its timer by one, so two sleeps need two wakes.
  EXPECT_EQ(SendIMessage(s, IMSG_SLEEP, 1, 0), 1);
  EXPECT_EQ(SendIMessage(s, IMSG_SLEEP, 1, 0), 1);
  EXPECT_EQ(s->sleep, 2);
  EXPECT_EQ(tick->disable, 2);
  EXPECT_EQ(timer->suspend, 2);
  // The timer is in the suspended list once although its count is 2. The list shows whether it is
  // suspended, the count how deeply.
  EXPECT_EQ(ListLength(RootTimerSuspendRes), 1);
  deliveries.clear();
  // The disabled tick stays in place but delivers nothing, even though the tick pass runs.
  ProcessTickTick();
  EXPECT_TRUE(deliveries.empty());

  // One wake takes the count from 2 to 1, so the task is still asleep.
  SendIMessage(s, IMSG_SLEEP, 0, 0);
  EXPECT_EQ(s->sleep, 1);
  EXPECT_EQ(SendIMessage(s, IMSG_USER, 0, 0), 0);
  SendIMessage(s, IMSG_SLEEP, 0, 0);
  EXPECT_EQ(s->sleep, 0);
  EXPECT_EQ(tick->disable, 0);
  EXPECT_EQ(timer->suspend, 0);
  EXPECT_EQ(SendIMessage(s, IMSG_SLEEP, 0, 0), 1);  // awake already: stays 0
  EXPECT_EQ(s->sleep, 0);

  // With the counts back at 0, the same tick delivers again without being created anew.
  deliveries.clear();
  ProcessTickTick();
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].msg, IMSG_TICK);
  DeleteITick(tick);
  DeleteITimer(timer);
}

TEST_F(TaskTest, SleepChildTasksReachesEveryDescendantButNotTheTask) {
  ITask* p = MakeTask("P");
  ITask* a = MakeTask("A", p);
  ITask* b = MakeTask("B", p);
  ITask* b1 = MakeTask("B1", b);
  // The result counts the tasks reached: A, B and B1 make 3. P is not counted and its own counter
  // stays 0.
  EXPECT_EQ(SleepChildITasks(p, 1), 3);
  EXPECT_EQ(p->sleep, 0);
  EXPECT_EQ(a->sleep, 1);
  EXPECT_EQ(b->sleep, 1);
  EXPECT_EQ(b1->sleep, 1);
  EXPECT_EQ(SleepChildITasks(p, 0), 3);
  EXPECT_EQ(b1->sleep, 0);
}

TEST_F(TaskTest, QueueIsFirstInFirstOutAndDrainsPostsMadeDuringTheDrain) {
  ITask* t = MakeTask("T");
  // User message 1 posts message 4 while the queue is being emptied. The drain must run until the
  // queue is empty, not just over the messages present when it began.
  taskHook = [](ITask* task, int msg, intptr_t, intptr_t) {
    if (msg == IMSG_USER + 1) PostIMessage(task, IMSG_USER + 4, 0, 0);
    return kPassOn;
  };
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(PostIMessage(t, IMSG_USER + i, i, -i));
  // Despite its name, this call puts the message at the front of the queue: posted last, it is
  // delivered first, ahead of messages 1 to 3.
  EXPECT_TRUE(DelayedPostIMessage(t, IMSG_USER, 0, 0));
  deliveries.clear();
  ProcessBackgroundMessages();
  EXPECT_THAT(Rendered(), ElementsAre("T user+0 0 0", "T user+1 1 -1", "T user+2 2 -2", "T user+3 3 -3",
                                      "T user+4 0 0"));
  EXPECT_TRUE(LinkedListEmpty(RootMessageRes));
}

TEST_F(TaskTest, QueueHoldsFiftyFiveMessages) {
  ITask* t = MakeTask("T");
  uint64_t before = FreeTotal();
  // Filling the queue exactly to the limit makes the next post, at either end, the first one
  // refused.
  for (int i = 0; i < kPostedMessageLimit; ++i) ASSERT_TRUE(PostIMessage(t, IMSG_USER, i, 0)) << i;
  EXPECT_FALSE(PostIMessage(t, IMSG_USER, 55, 0));
  EXPECT_FALSE(DelayedPostIMessage(t, IMSG_USER, 55, 0));
  EXPECT_FALSE(PostIMessage(nullptr, IMSG_USER, 0, 0));
  deliveries.clear();
  ProcessBackgroundMessages();
  ASSERT_EQ(deliveries.size(), 55u);
  // The refused posts carried 55, so a last argument of 54 shows that they neither entered the
  // queue nor pushed an accepted message out.
  EXPECT_EQ(deliveries[54].p1, 54);
  EXPECT_EQ(FreeTotal(), before);
  // Draining gives the room back, so the limit applies to messages waiting, not to the total ever
  // posted.
  EXPECT_TRUE(PostIMessage(t, IMSG_USER, 0, 0));
  ProcessBackgroundMessages();
}

TEST_F(TaskTest, MessagesForADestroyedTaskAndItsRecordsAreDiscarded) {
  ITask* u = MakeTask("U");
  ITask* t = MakeTask("T");
  ITask* tc = MakeTask("TC", t);
  ITick* tick = CreateITick(t, 1);
  ITimer* timer = CreateITimer(t, 2);
  InputDevice* device = OpenInputDevice(0, 0, t);
  // The owner removes its records on destroy, as owners should.
  taskHook = [&](ITask* task, int msg, intptr_t, intptr_t) {
    if (task == t && msg == IMSG_DESTROY) {
      DeleteITick(tick);
      DeleteITimer(timer);
      CloseInputDevice(device);
    }
    return kPassOn;
  };
  // Messages for U are mixed in among those for T, its child TC and the records T owns. Discarding
  // must pick out entries from the middle of the queue and keep the order of the rest.
  PostIMessage(t, IMSG_USER + 1, 0, 0);
  PostIMessage(u, IMSG_USER + 2, 0, 0);
  PostIMessage(tc, IMSG_USER + 3, 0, 0);
  PostIMessage(tick, IMSG_USER + 4, 0, 0);
  PostIMessage(timer, IMSG_USER + 5, 0, 0);
  PostIMessage(device, IMSG_USER + 6, 0, 0);
  PostIMessage(u, IMSG_USER + 7, 0, 0);
  // A record of another module (a viewport) owned by the task.
  NodeHeader viewport{&viewport, &viewport, 0, TAG_VIEWPORT, &t->node};
  // The viewport is in no list of the task kernel and T does not remove it on destroy. Its message
  // can be tied to T only through the record's owner pointer.
  PostIMessage(&viewport, IMSG_USER + 8, 0, 0);
  SendIMessage(t, IMSG_DESTROY, 0, 0);
  // Checked before the drain: the discarding happens during the destroy itself, since afterwards
  // the targets are freed and could not be examined. TC's message goes too, because TC dies with
  // T.
  EXPECT_EQ(ListLength(RootMessageRes), 2);
  deliveries.clear();
  ProcessBackgroundMessages();
  EXPECT_THAT(Rendered(), ElementsAre("U user+2 0 0", "U user+7 0 0"));
}

TEST_F(TaskTest, PurgeRemovesOnlyMessagesForExactlyThatRecord) {
  ITask* u = MakeTask("U");
  ITick* tick = CreateITick(u, 1);
  PostIMessage(u, IMSG_USER + 1, 0, 0);
  PostIMessage(tick, IMSG_USER + 2, 0, 0);
  PostIMessage(u, IMSG_USER + 3, 0, 0);
  // Unlike a destroy, a purge matches the target record alone. The message for the tick stays and
  // still reaches U, the tick's owner.
  PurgePostedIMessages(u);
  deliveries.clear();
  ProcessBackgroundMessages();
  EXPECT_THAT(Rendered(), ElementsAre("U user+2 0 0"));
  DeleteITick(tick);
}

TEST_F(TaskTest, MessagesToOwnedRecordsReachTheOwner) {
  ITask* p = MakeTask("P");
  ITask* o = MakeTask("O", p);
  ITick* tick = CreateITick(o, 1);
  ITimer* timer = CreateITimer(o, 2);
  InputDevice* device = OpenInputDevice(0, 1, o);
  // The value 5 stands out from the 0 that an undeliverable message returns, so the results below
  // show that the owner's own reply comes back to the sender.
  taskHook = [](ITask*, int msg, intptr_t, intptr_t) { return msg >= IMSG_USER ? 5 : kPassOn; };
  deliveries.clear();
  EXPECT_EQ(SendIMessage(tick, IMSG_USER + 1, 1, 2), 5);
  EXPECT_EQ(SendIMessage(timer, IMSG_USER + 2, 3, 4), 5);
  EXPECT_TRUE(PostIMessage(device, IMSG_USER + 3, 5, 6));
  ProcessBackgroundMessages();
  EXPECT_THAT(Rendered(), ElementsAre("O user+1 1 2", "O user+2 3 4", "O user+3 5 6"));

  // A record with no owner has nobody to receive for it. Sending to it returns 0, as sending to
  // null does, and neither is treated as an error.
  NodeHeader orphan{&orphan, &orphan, 0, TAG_TICK, nullptr};
  EXPECT_EQ(SendIMessage(&orphan, IMSG_USER, 0, 0), 0);
  EXPECT_EQ(SendIMessage(nullptr, IMSG_USER, 0, 0), 0);
  EXPECT_EQ(GetParentITask(&orphan), nullptr);
  EXPECT_EQ(GetParentITask(tick), o);
  EXPECT_EQ(GetParentITask(device), o);
  EXPECT_EQ(GetParentITask(o), p);
  EXPECT_EQ(GetParentITask(p), nullptr);
  DeleteITick(tick);
  DeleteITimer(timer);
  CloseInputDevice(device);
}

TEST_F(TaskTest, EnumerationsVisitInOrderAndCountTrueResults) {
  ITask* p = MakeTask("P");
  ITask* a = MakeTask("A", p);
  MakeTask("A1", a);
  MakeTask("B", p);
  // Static, because the callback captures nothing and so could not reach a local variable.
  static std::vector<std::string> seen;
  seen.clear();
  auto visit = [](ITask* task, intptr_t) {
    seen.push_back(TaskName(task));
    return TaskName(task)[0] == 'A';
  };
  // Descendants are visited before their parent, hence A1 ahead of A. The count covers callbacks
  // that returned true, here A1 and A, and does not stop at B's false.
  EXPECT_EQ(EnumChildITasks(p, visit, 0), 2);
  EXPECT_THAT(seen, ElementsAre("A1", "A", "B"));
  seen.clear();
  EXPECT_EQ(EnumImmChildITasks(p, visit, 0), 1);
  EXPECT_THAT(seen, ElementsAre("A", "B"));
  EXPECT_EQ(EnumChildITasks(nullptr, visit, 0), 0);

  // Replies count by their low byte.
  taskHook = [](ITask* task, int msg, intptr_t, intptr_t) {
    // A1 answers 0x100, whose low byte is 0, so it is not counted. A and B answer 1 each, which
    // gives 2.
    if (msg != IMSG_USER) return kPassOn;
    return Named(task, "A1") ? 0x100 : 1;
  };
  EXPECT_EQ(BroadcastMessageToChildITasks(p, IMSG_USER, 0, 0), 2);
}

// Destruction inside enumerations: P has A, B{B1, B2}, C{C1}, D; the callback
// logs each task and at one of them destroys others.
TEST_F(TaskTest, EnumerationSurvivesDestructionInsideIt) {
  struct Scenario {
    const char* name;
    std::function<void(std::map<std::string, ITask*>&, const std::string&)> act;
    std::vector<std::string> expect;
  };
  // These are static so that the captureless callbacks, including the nested one, can reach them.
  // They keep their contents between scenarios, so each round clears or replaces them.
  static std::map<std::string, ITask*> tasks;
  static std::vector<std::string> seen;
  static const Scenario* current;
  const Scenario scenarios[] = {
      {"a later sibling with a child",
       [](auto& t, const std::string& at) {
         // B takes B1 and B2 with it, so none of the three may be visited. The walk must not
         // follow a next sibling it noted before the callback ran.
         if (at == "A") SendIMessage(t["B"], IMSG_DESTROY, 0, 0);
       },
       {"A", "C1", "C", "D"}},
      {"the parent of the visited task",
       [](auto& t, const std::string& at) {
         // This frees the visited task itself along with its parent and its sibling B2. The walk
         // can continue neither from B1 nor from B and has to go on with C's subtree.
         if (at == "B1") SendIMessage(t["B"], IMSG_DESTROY, 0, 0);
       },
       {"A", "B1", "C1", "C", "D"}},
      {"from a nested enumeration of the same tree",
       [](auto& t, const std::string& at) {
         // The inner walk runs to its end while the outer one is stopped at A. It destroys B after
         // visiting it and D on reaching C1, so the outer walk resumes with only C1 and C left.
         if (at != "A") return;
         EnumChildITasks(
             t["P"],
             [](ITask* task, intptr_t) {
               std::string name = TaskName(task);
               seen.push_back("i:" + name);
               if (name == "B") SendIMessage(task, IMSG_DESTROY, 0, 0);
               if (name == "C1") SendIMessage(tasks["D"], IMSG_DESTROY, 0, 0);
               return true;
             },
             0);
       },
       {"A", "i:A", "i:B1", "i:B2", "i:B", "i:C1", "i:C", "C1", "C"}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    tasks.clear();
    seen.clear();
    current = &s;
    uint64_t before = FreeTotal();
    ITask* p = tasks["P"] = MakeTask("P");
    tasks["A"] = MakeTask("A", p);
    ITask* b = tasks["B"] = MakeTask("B", p);
    tasks["B1"] = MakeTask("B1", b);
    tasks["B2"] = MakeTask("B2", b);
    ITask* c = tasks["C"] = MakeTask("C", p);
    tasks["C1"] = MakeTask("C1", c);
    tasks["D"] = MakeTask("D", p);
    EnumChildITasks(
        p,
        [](ITask* task, intptr_t) {
          std::string name = TaskName(task);
          seen.push_back(name);
          current->act(tasks, name);
          return true;
        },
        0);
    // Names are compared in order, so a skipped survivor, a repeated visit and a visit to a
    // destroyed task would each show up.
    EXPECT_THAT(seen, ElementsAreArray(s.expect));
    SendIMessage(p, IMSG_DESTROY, 0, 0);
    EXPECT_EQ(TSKCount, 0);
    EXPECT_EQ(FreeTotal(), before);
  }
}

// Children that do not pass their IMSG_DESTROY on to the default procedure
// are destroyed anyway, each after its one message: a swallowing grandchild
// and its swallowing parent are not sent a second destroy.
TEST_F(TaskTest, DescendantsThatSwallowTheirDestroyAreForcedAfterOneMessage) {
  ITask* top = MakeTask("T");
  uint64_t before = FreeTotal();
  ITask* r = MakeTask("R", top);
  ITask* s = MakeTask("S", r);
  MakeTask("G", s);
  MakeTask("C", r);
  taskHook = [](ITask* task, int msg, intptr_t, intptr_t) {
    // Returning 0 keeps the default procedure from destroying S and G, so both are still linked
    // after their message.
    if (msg == IMSG_DESTROY && (Named(task, "S") || Named(task, "G"))) return 0;
    return kPassOn;
  };
  deliveries.clear();
  EXPECT_EQ(SendIMessage(r, IMSG_DESTROY, 3, 4), 1);
  // C passes its destroy on and is finished first. Then the leftovers are removed deepest first: G
  // with a notice to S, S with a notice to R. Swallowing a destroy therefore delays a task's
  // removal but does not cost its parent the notice.
  EXPECT_THAT(Rendered(), ElementsAre("R destroy 3 4", "G destroy 3 4", "S destroy 3 4", "C destroy 3 4",
                                      "R child C 3", "S child G 3", "R child S 3", "T child R 3"));
  EXPECT_EQ(TSKCount, 1);
  EXPECT_TRUE(LinkedListEmpty(&top->children));
  EXPECT_EQ(FreeTotal(), before);
}

TEST_F(TaskTest, SecondDestroyOfADyingTaskIsIgnored) {
  ITask* p = MakeTask("P");
  uint64_t before = FreeTotal();
  ITask* x = MakeTask("X", p);
  taskHook = [](ITask* task, int msg, intptr_t p1, intptr_t) {
    if (Named(task, "P") && msg == IMSG_CHILD_DESTROYED) {
      // The first argument of the notice is the dying child. Destroying it again is refused with
      // 0, which keeps the cascade from running twice over the same task.
      EXPECT_EQ(SendIMessage(reinterpret_cast<ITask*>(p1), IMSG_DESTROY, 0, 0), 0);
      PostIMessage(reinterpret_cast<ITask*>(p1), IMSG_DESTROY, 0, 0);
    }
    return kPassOn;
  };
  deliveries.clear();
  SendIMessage(x, IMSG_DESTROY, 0, 0);
  // X is freed by now, so the destroy posted for it must not be waiting in the queue. Draining
  // shows that it reaches no procedure.
  ProcessBackgroundMessages();
  EXPECT_THAT(Rendered(), ElementsAre("X destroy 0 0", "P child X 0"));
  EXPECT_EQ(TSKCount, 1);
  EXPECT_TRUE(LinkedListEmpty(&p->children));
  EXPECT_EQ(FreeTotal(), before);
}

TEST_F(TaskTest, ParentDestroyingItselfWhenToldOfItsDyingChild) {
  ITask* g = MakeTask("G");
  uint64_t before = FreeTotal();
  ITask* p = MakeTask("P", g);
  ITask* x = MakeTask("X", p);
  taskHook = [](ITask* task, int msg, intptr_t, intptr_t) {
    // P starts its own destruction while X is still linked beneath it and half destroyed. The
    // cascade from P must not send X a second destroy or free it twice, and the outer destroy of X
    // must cope with P being gone on return.
    if (Named(task, "P") && msg == IMSG_CHILD_DESTROYED) SendIMessage(task, IMSG_DESTROY, 0, 0);
    return kPassOn;
  };
  deliveries.clear();
  SendIMessage(x, IMSG_DESTROY, 0, 0);
  EXPECT_THAT(Rendered(), ElementsAre("X destroy 0 0", "P child X 0", "P destroy 0 0", "G child P 0"));
  EXPECT_EQ(TSKCount, 1);
  EXPECT_TRUE(LinkedListEmpty(&g->children));
  EXPECT_EQ(FreeTotal(), before);
}

TEST_F(TaskTest, DyingParentCreatesNoNewChild) {
  ITask* p = MakeTask("P");
  MakeTask("I", p);
  // Starts at 1 so that the 0 expected later can only come from the hook having run and the
  // creation having returned null.
  uint64_t created = 1;
  taskHook = [&](ITask* task, int msg, intptr_t, intptr_t) {
    if (Named(task, "P") && msg == IMSG_CHILD_DESTROYED) created = reinterpret_cast<uintptr_t>(MakeTask("N", task));
    return kPassOn;
  };
  SendIMessage(p, IMSG_DESTROY, 0, 0);
  EXPECT_EQ(created, 0u);
  EXPECT_EQ(TSKCount, 0);
}

TEST_F(TaskTest, RecordsLeftByADestroyedTaskAreRemoved) {
  ITask* k = MakeTask("K");
  ITick* kept = CreateITick(k, 9);
  // Taken after K and its tick exist, so only what belongs to L has to be given back.
  uint64_t before = FreeTotal();
  ITask* l = MakeTask("L");
  CreateITick(l, 1);
  SetITimer(CreateITimer(l, 2), 1, true);
  ITimer* suspended = CreateITimer(l, 3);
  // Disabling this timer moves it to the suspended list, so the removal is tested on both timer
  // lists.
  EnableITimer(suspended, false);
  OpenInputDevice(0, 0, l);
  SendIMessage(l, IMSG_DESTROY, 0, 0);
  EXPECT_EQ(ListLength(RootTick), 1);
  EXPECT_TRUE(LinkedListEmpty(RootTimerRes));
  EXPECT_TRUE(LinkedListEmpty(RootTimerSuspendRes));
  EXPECT_TRUE(LinkedListEmpty(RootInputRes));
  EXPECT_EQ(_OpenDevices, 0);
  EXPECT_EQ(FreeTotal(), before);

  deliveries.clear();
  // All three passes run after L is gone. A record left behind would send to a freed owner,
  // whereas the single delivery expected is K's tick, identified by its pointer in the first
  // argument.
  ProcessSystemTimerTick();
  ProcessTickTick();
  ProcessInput();
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].task, k);
  EXPECT_EQ(deliveries[0].p1, reinterpret_cast<intptr_t>(kept));
}

TEST_F(TaskTest, SmallServices) {
  ITask* t = MakeTask("T");
  // The result tells whether the task was awake before the call, not whether the call had an
  // effect. Two disables bring the count to 2, so the task is awake again only after the second
  // enable.
  EXPECT_TRUE(EnableITask(t, false));
  EXPECT_FALSE(EnableITask(t, false));
  EXPECT_FALSE(EnableITask(t, true));
  EXPECT_FALSE(EnableITask(t, true));  // was still asleep (count 1)
  EXPECT_TRUE(EnableITask(t, true));   // awake: stays 0
  EXPECT_EQ(t->sleep, 0);
  EXPECT_FALSE(EnableITask(nullptr, true));

  auto other = [](ITask*, void*, int, intptr_t, intptr_t) { return 42; };
  // The previous procedure is returned, so a caller can put it back later, as the second exchange
  // does.
  EXPECT_EQ(SetITaskCallback(t, other), RecordingProcedure);
  EXPECT_EQ(SendIMessage(t, IMSG_USER, 0, 0), 42);
  EXPECT_EQ(SetITaskCallback(t, RecordingProcedure), other);
  EXPECT_EQ(SetITaskCallback(nullptr, other), nullptr);

  // Both pairs of calls share one counter, so one of each gives 2. The third release below finds
  // it at 0 and leaves it there instead of going negative.
  KEInProtectedSection();
  KEDisableInterrupts();
  EXPECT_EQ(interruptlevel, 2);
  KEOutProtectedSection();
  KEEnableInterrupts();
  KEEnableInterrupts();
  EXPECT_EQ(interruptlevel, 0);

  static int unlocked;
  unlocked = 0;
  // The callback runs when the last nested lock is released: not at the first unlock, which leaves
  // one lock held, and not at the third, which has no lock to release.
  KESetGfxLockCallback([] { ++unlocked; });
  KEGfxLock();
  KEGfxLock();
  KEGfxUnlock();
  EXPECT_EQ(unlocked, 0);
  KEGfxUnlock();
  KEGfxUnlock();
  EXPECT_EQ(unlocked, 1);
  EXPECT_EQ(KEgraphiclock, 0);
  // The callback is process-wide state and would otherwise stay set for the tests that follow.
  KESetGfxLockCallback(nullptr);

  SystemTimerTickOver = 7;
  RealTimerTickOver = 9;
  KEResetSystemTimers();
  EXPECT_EQ(SystemTimerTickOver, 0u);
  EXPECT_EQ(RealTimerTickOver.load(), 0u);
}

}  // namespace
