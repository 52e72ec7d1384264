// Event lists: priority order, deletion and creation inside walks, nested
// walks, disable counts, the message drains of list 0, and bad list numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/heap.h"
#include "engine/task.h"
#include "kernel_fixture.h"

using ::testing::ElementsAre;

TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
    {RecordingProcedure, kRecordedTaskSize}, {RecordingProcedure, kRecordedTaskSize},
};

namespace {

// What ran, in order: the event's user value is a label.
std::vector<std::string> ran;
// Set by a test: called by Run with the running label.
void (*onRun)(const std::string& label, intptr_t param) = nullptr;

void Run(intptr_t user, intptr_t param) {
  std::string label = reinterpret_cast<const char*>(user);
  ran.push_back(label);
  if (onRun != nullptr) onRun(label, param);
}

IEvent* Add(unsigned list, const char* label, int16_t priority) {
  return CreateIEvent(list, Run, reinterpret_cast<intptr_t>(label), priority);
}

class EventsTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ran.clear();
    onRun = nullptr;
  }
};

TEST_F(EventsTest, RunsInAscendingPriorityEqualsInCreationOrder) {
  Add(4, "5a", 5);
  Add(4, "-3a", -3);
  Add(4, "5b", 5);
  Add(4, "0", 0);
  Add(4, "-3b", -3);
  Add(4, "min", -32768);
  Add(4, "max", 32767);
  ProcessEvents(4);
  EXPECT_THAT(ran, ElementsAre("min", "-3a", "-3b", "0", "5a", "5b", "max"));
}

// Deletion inside a walk: A B C D on list 1; when `at` runs it deletes `victim`.
TEST_F(EventsTest, DeletionInsideAWalkLeavesTheRestRunningOnce) {
  struct Case {
    const char* at;
    const char* victim;
    std::vector<std::string> expect;
  };
  static IEvent* events[4];
  static const Case* current;
  const Case cases[] = {
      {"B", "B", {"A", "B", "C", "D"}},  // itself
      {"B", "C", {"A", "B", "D"}},       // the next one
      {"B", "A", {"A", "B", "C", "D"}},  // one already run
      {"D", "D", {"A", "B", "C", "D"}},  // the last, itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " deletes " + c.victim);
    ran.clear();
    current = &c;
    const char* labels[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) events[i] = Add(1, labels[i], 0);
    onRun = [](const std::string& label, intptr_t) {
      if (label == current->at) {
        DeleteIEvent(events[current->victim[0] - 'A']);
        events[current->victim[0] - 'A'] = nullptr;
      }
    };
    ProcessEvents(1);
    EXPECT_EQ(ran, c.expect);
    onRun = nullptr;
    for (IEvent*& e : events) DeleteIEvent(e);
    EXPECT_TRUE(LinkedListEmpty(&RootEvents[1]));
  }
}

TEST_F(EventsTest, NestedWalkDeletesTheOuterWalksNextEvent) {
  static IEvent* outerNext;
  Add(1, "A", 0);
  outerNext = Add(1, "B", 1);
  Add(1, "C", 2);
  Add(3, "x", 0);
  Add(3, "y", 1);
  onRun = [](const std::string& label, intptr_t) {
    if (label == "A") ProcessEvents(3);
    if (label == "x") DeleteIEvent(outerNext);
  };
  uint64_t before = FreeTotal();
  ProcessEvents(1);
  EXPECT_THAT(ran, ElementsAre("A", "x", "y", "C"));
  EXPECT_GT(FreeTotal(), before);  // the deleted event went back to the heap
  ran.clear();
  onRun = nullptr;
  ProcessEvents(1);
  EXPECT_THAT(ran, ElementsAre("A", "C"));
}

TEST_F(EventsTest, EventCreatedInAWalkRunsOnlyWhenAfterTheStoredNext) {
  Add(1, "A", 0);
  Add(1, "B", 10);
  onRun = [](const std::string& label, intptr_t) {
    if (label != "A") return;
    Add(1, "before-B", 5);  // between A and the stored next (B): next walk
    Add(1, "after-B", 20);  // after B: this walk
    Add(1, "first", -5);    // before A: next walk
  };
  ProcessEvents(1);
  EXPECT_THAT(ran, ElementsAre("A", "B", "after-B"));
}

TEST_F(EventsTest, DisablingIsCounted) {
  IEvent* e = Add(1, "E", 0);
  EXPECT_EQ(EnableIEvent(e, false), e);
  EnableIEvent(e, false);
  EXPECT_EQ(e->node.tag, 2);
  ProcessEvents(1);
  EnableIEvent(e, true);
  ProcessEvents(1);
  EXPECT_TRUE(ran.empty());
  EnableIEvent(e, true);
  EnableIEvent(e, true);  // at 0 stays 0
  EXPECT_EQ(e->node.tag, 0);
  ProcessEvents(1);
  EXPECT_THAT(ran, ElementsAre("E"));
  EXPECT_EQ(EnableIEvent(nullptr, true), nullptr);
}

// A message posted before the walk shows where the drains happen.
TEST_F(EventsTest, MessagesAreDrainedAfterEachEnabledProcedureOfListZeroOnly) {
  static ITask* t;
  t = MakeTask("T");
  taskHook = [](ITask*, int msg, intptr_t p1, intptr_t) {
    if (msg == IMSG_USER) ran.push_back("msg" + std::to_string(p1));
    return kPassOn;
  };
  onRun = [](const std::string& label, intptr_t) {
    if (label == "A") PostIMessage(t, IMSG_USER, 2, 0);
  };
  EnableIEvent(Add(0, "off", -1), false);
  Add(0, "A", 0);
  Add(0, "B", 1);
  Add(1, "S", 0);
  Add(6, "V", 0);

  PostIMessage(t, IMSG_USER, 1, 0);
  ProcessEvents(1);
  ProcessEventsParam(6, 0);
  EXPECT_THAT(ran, ElementsAre("S", "V"));  // still queued
  ran.clear();
  ProcessEvents(0);
  // Not after the disabled one; after A (the old message, then A's own).
  EXPECT_THAT(ran, ElementsAre("A", "msg1", "msg2", "B"));
}

TEST_F(EventsTest, ParameterReachesEveryProcedureOfAParamWalk) {
  static std::vector<intptr_t> params;
  params.clear();
  ProcessEventsParam(6, 1);  // nothing registered: nothing happens
  Add(6, "a", 0);
  Add(6, "b", 0);
  onRun = [](const std::string&, intptr_t param) { params.push_back(param); };
  int viewport = 0;
  ProcessEventsParam(6, reinterpret_cast<intptr_t>(&viewport));
  ProcessEvents(6);
  EXPECT_THAT(params, ElementsAre(reinterpret_cast<intptr_t>(&viewport), reinterpret_cast<intptr_t>(&viewport), 0, 0));
}

TEST_F(EventsTest, ListNumbersOutOfRangeAreIgnored) {
  uint64_t before = FreeTotal();
  // Taken as unsigned 16-bit numbers: 0xFFFF and 0xFFFFFFFF are list 65535.
  for (unsigned list : {64u, 0xFFFFu, 0x1FFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(Add(list, "x", 0), nullptr) << list;
    ProcessEvents(list);
    ProcessEventsParam(list, 1);
    EXPECT_EQ(EnumIEvent(list, [](IEvent*, intptr_t) { return 1; }, 0), 0);
  }
  EXPECT_EQ(CreateIEvent(1, nullptr, 0, 0), nullptr);
  EXPECT_EQ(FreeTotal(), before);
  DeleteIEvent(nullptr);
  EXPECT_TRUE(ran.empty());
  for (int list = 0; list < EVLIST_COUNT; ++list) EXPECT_TRUE(LinkedListEmpty(&RootEvents[list]));
}

TEST_F(EventsTest, ListNumbersAreTakenModulo65536) {
  static std::vector<intptr_t> drained;
  drained.clear();
  ITask* owner = MakeTask("O");
  ASSERT_NE(Add(0x10000u, "list 0", 0), nullptr);
  ASSERT_NE(Add(0x10005u, "list 5", 0), nullptr);
  EXPECT_FALSE(LinkedListEmpty(&RootEvents[0]));
  EXPECT_FALSE(LinkedListEmpty(&RootEvents[5]));
  ProcessEvents(5);
  EXPECT_THAT(ran, ElementsAre("list 5"));
  // List 0 by another number is still the system list: its messages drain.
  ran.clear();
  PostIMessage(owner, IMSG_USER, 1, 0);
  taskHook = [](ITask*, int msg, intptr_t p1, intptr_t) {
    if (msg == IMSG_USER) drained.push_back(p1);
    return kPassOn;
  };
  ProcessEvents(0x20000u);
  taskHook = nullptr;
  EXPECT_THAT(ran, ElementsAre("list 0"));
  EXPECT_THAT(drained, ElementsAre(1));
  ran.clear();
  EXPECT_EQ(EnumIEvent(
                0x10005u,
                [](IEvent* e, intptr_t) {
                  ::Run(e->user, 0);
                  return 1;
                },
                0),
            0);
  EXPECT_THAT(ran, ElementsAre("list 5"));
}

TEST_F(EventsTest, WalksNestDeepestToTheStackDepthAndNoFurther) {
  static int depth, deepest;
  depth = deepest = 0;
  CreateIEvent(
      5,
      [](intptr_t, intptr_t) {
        ++depth;
        if (depth > deepest) deepest = depth;
        ProcessEvents(5);
        --depth;
      },
      0, 0);
  Add(5, "after", 1);
  ProcessEvents(5);
  EXPECT_EQ(deepest, kEventWalkDepth);
  // Each of the 32 walks still ran its second event once.
  EXPECT_EQ(ran.size(), size_t(kEventWalkDepth));
  // The stack is empty again: a fresh walk runs normally.
  ran.clear();
  deepest = 0;
  ProcessEvents(5);
  EXPECT_EQ(deepest, kEventWalkDepth);
}

TEST_F(EventsTest, EnumerationSeesDisabledEventsAndSurvivesDeletion) {
  static std::vector<IEvent*> seen;
  static IEvent* second;
  seen.clear();
  IEvent* first = Add(2, "a", 0);
  second = Add(2, "b", 1);
  IEvent* third = Add(2, "c", 2);
  EnableIEvent(first, false);
  EXPECT_EQ(EnumIEvent(
                2,
                [](IEvent* e, intptr_t param) {
                  seen.push_back(e);
                  EXPECT_EQ(param, 7);
                  if (seen.size() == 1) DeleteIEvent(second);
                  return 1;
                },
                7),
            0);
  EXPECT_THAT(seen, ElementsAre(first, third));
  EXPECT_TRUE(ran.empty());
}

}  // namespace
