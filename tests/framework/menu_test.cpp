// The menu engine: the time-out's quiet seconds and what restarts them,
// shots inside, on the edge of and between items, both players in one step,
// hovering sights, the first fired action ending the walk, Escape only in
// the first step of a batch; and the two dormant tasks of the menu module.
#include "framework/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/viewport.h"
#include "engine/kernel_fixture.h"
#include "engine/ticks.h"
#include "framework/gametask.h"
#include "menu_fixture.h"

namespace {

using menutest::MenuTest;
using menutest::Played;

// ------------------------------------------------------------ a test menu

std::vector<std::string> calls;
int refuse[3];  // item n's Select refuses while set
int32_t states[3];

int SelectN(int n, int* player) {
  calls.push_back("select " + std::to_string(n) + " p" + std::to_string(*player));
  return refuse[n] ? 0 : 1;
}
int Select0(int* p) { return SelectN(0, p); }
int Select1(int* p) { return SelectN(1, p); }
int Select2(int* p) { return SelectN(2, p); }
int On(MenuItem* item) {
  calls.push_back("on " + std::to_string(item->picture));
  states[item->picture] = item->highlight;
  return 1;
}
int Off(MenuItem* item) {
  calls.push_back("off " + std::to_string(item->picture));
  states[item->picture] = 0;
  return 1;
}

MenuTimeOut timeOut;
MenuItem items[3];
MenuAction actions[2 + 2 * 3 + 1];
Menu menu;

// A menu of three items in the engine's layout; exit result 43.
void BuildMenu(int32_t count, MenuItem a, MenuItem b, MenuItem c) {
  timeOut = {count, 0, 0};
  items[0] = a;
  items[1] = b;
  items[2] = c;
  actions[0] = {ACT_TIMEOUT, 43, &timeOut};
  actions[1] = {ACT_KEY, 43, nullptr};
  for (int i = 0; i < 3; ++i) {
    actions[2 + i] = {ACT_HOVER, -1, &items[i]};
    actions[5 + i] = {ACT_SELECT, -1, &items[i]};
  }
  actions[8] = {ACT_END, 0, nullptr};
  menu = {-1, actions};
  calls.clear();
  for (int& r : refuse) r = 0;
  for (int32_t& s : states) s = 0;
  InitMenu(&menu);
}

MenuItem Item(int32_t result, int l, int t, int r, int b, int picture, int (*select)(int*)) {
  return {result, l, t, r, b, picture, 2, select, On, Off};
}

// Items far apart, A over B where they overlap, C elsewhere.
void StandardMenu(int32_t count = 30) {
  BuildMenu(count, Item(61, 100, 100, 150, 150, 0, Select0), Item(45, 130, 130, 200, 200, 1, Select1),
            Item(-1, 10, 10, 40, 40, 2, Select2));
}

void SetTickFor(uint32_t t) { RealTimerTickOver.store(t); }

// The ticks after InitMenu at which ProcessMenu first fires, stepping once a
// tick; `at` runs before the step of each tick.
template <typename F>
int FirstFire(int limit, F at) {
  const uint32_t start = RealTimerTickOver.load();
  for (int t = 1; t <= limit; ++t) {
    SetTickFor(start + uint32_t(t));
    at(t);
    if (ProcessMenu(&menu)) return t;
  }
  return -1;
}

TEST_F(MenuTest, TimeOutFiresAfterItsCountOfQuietSecondsPlusOne) {
  struct Case {
    const char* what;
    int32_t count;
    int moveAt;   // a sight moves at this tick (0: never)
    int shootAt;  // a shot at this tick, the trigger released at the next
    int fires;
  } cases[] = {
      {"title count", 10, 0, 0, 660},
      {"other menus' count", 30, 0, 0, 1860},
      {"count 0", 0, 0, 0, 60},
      {"a sight moves at 500", 10, 500, 0, 1160},
      {"a shot at 500 and its release at 501", 10, 0, 500, 1161},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Items out of the way of the sights used here.
    BuildMenu(c.count, Item(61, 300, 200, 310, 210, 0, Select0), Item(61, 300, 200, 310, 210, 1, Select1),
              Item(61, 300, 200, 310, 210, 2, Select2));
    const int fired = FirstFire(2000, [&](int t) {
      if (t == c.moveAt) Aim(0, 50, 50);
      if (t == c.shootAt) Shoot(1, 5, 5);
    });
    EXPECT_EQ(fired, c.fires);
    EXPECT_EQ(menu.result, 43);
    EXPECT_EQ(timeOut.counter, -1);  // it reaches -1 only as it fires
    EXPECT_TRUE(Played().empty());
  }
}

TEST_F(MenuTest, ShotsSelectStrictlyInsideTheFirstItemThatAccepts) {
  struct Case {
    const char* what;
    int x, y;
    bool refuseA;
    int32_t result;  // -2: nothing fires
    std::vector<std::string> calls;
  } cases[] = {
      {"centre of A", 125, 115, false, 61, {"select 0 p0"}},
      {"just inside A's corner", 101, 101, false, 61, {"select 0 p0"}},
      {"A's left edge", 100, 115, false, -2, {}},
      {"A's right edge", 150, 115, false, -2, {}},
      {"A's top edge", 125, 100, false, -2, {}},
      {"A's bottom edge", 110, 150, false, -2, {}},
      {"where A and B overlap: A takes it", 140, 140, false, 61, {"select 0 p0"}},
      {"A refuses: B is tried in the same step", 140, 140, true, 45, {"select 0 p0", "select 1 p0"}},
      {"a value item (result -1) fires and stays", 20, 20, false, -1, {"select 2 p0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandardMenu();
    menutest::sent.clear();
    refuse[0] = c.refuseA;
    Aim(0, 300, 230);  // the hovers leave no calls over empty screen
    ProcessMenu(&menu);
    calls.clear();
    Shoot(0, c.x, c.y);
    const int fired = ProcessMenu(&menu);
    std::vector<std::string> selects;
    for (const std::string& s : calls)
      if (s.rfind("select", 0) == 0) selects.push_back(s);
    EXPECT_EQ(selects, c.calls);
    EXPECT_EQ(fired, c.result != -2 ? 1 : 0);
    if (c.result != -2) {
      EXPECT_EQ(menu.result, c.result);
      EXPECT_EQ(Played(), std::vector<int>{12});
    } else {
      EXPECT_EQ(menu.result, -1);
      EXPECT_TRUE(Played().empty());
    }
  }
}

TEST_F(MenuTest, BothPlayersShootingOneItemRunItsHandlerTwice) {
  StandardMenu();
  Shoot(0, 110, 110);
  Shoot(1, 120, 120);
  EXPECT_EQ(ProcessMenu(&menu), 1);
  std::vector<std::string> selects;
  for (const std::string& s : calls)
    if (s.rfind("select", 0) == 0) selects.push_back(s);
  EXPECT_EQ(selects, (std::vector<std::string>{"select 0 p0", "select 0 p1"}));
  EXPECT_EQ(Played(), (std::vector<int>{12, 13}));
  EXPECT_EQ(menu.result, 61);

  // The right player alone plays the right player's sound.
  StandardMenu();
  menutest::sent.clear();
  Shoot(1, 120, 120);
  EXPECT_EQ(ProcessMenu(&menu), 1);
  EXPECT_EQ(Played(), std::vector<int>{13});
}

TEST_F(MenuTest, HighlightsFollowTheSightsWithoutTheTrigger) {
  StandardMenu();
  Aim(0, 110, 110);  // inside A only
  EXPECT_EQ(ProcessMenu(&menu), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"off 0", "on 0", "off 1", "off 2"}));
  EXPECT_EQ(states[0], 2);
  EXPECT_EQ(states[1], 0);

  calls.clear();
  Aim(0, 180, 180);  // inside B only
  Aim(1, 140, 140);  // in both
  EXPECT_EQ(ProcessMenu(&menu), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"off 0", "on 0", "off 1", "on 1", "on 1", "off 2"}));
  Aim(1, 300, 230);
  calls.clear();
  ProcessMenu(&menu);
  EXPECT_EQ(calls, (std::vector<std::string>{"off 0", "off 1", "on 1", "off 2"}));
  EXPECT_EQ(states[0], 0);
  EXPECT_EQ(states[1], 2);
}

TEST_F(MenuTest, TheFirstFiredActionEndsTheWalk) {
  StandardMenu(0);
  Aim(0, 110, 110);  // over A: a hover would be logged
  EXPECT_EQ(ProcessMenu(&menu), 0);
  calls.clear();
  SetTick(RealTimerTickOver.load() + 60);
  EXPECT_EQ(ProcessMenu(&menu), 1);
  EXPECT_EQ(menu.result, 43);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MenuTest, EscapeActsOnlyInTheFirstStepOfABatch) {
  struct Case {
    int inputValid;
    bool pressed;
    bool held;  // down at both scans: not newly pressed
    int fires;
  } cases[] = {{1, true, false, 1}, {0, true, false, 0}, {1, false, false, 0}, {1, false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "valid " << c.inputValid << " pressed " << c.pressed << " held " << c.held);
    StandardMenu();
    Escape(c.pressed);
    if (c.held) THE_KEYBOARD.current[VK_ESCAPE] = THE_KEYBOARD.previous[VK_ESCAPE] = 0x80;
    bInputValid = c.inputValid;
    EXPECT_EQ(ProcessMenu(&menu), c.fires);
    EXPECT_EQ(menu.result, c.fires ? 43 : -1);
  }
  // One press in a batch of steps: only the first step sees it.
  StandardMenu();
  Escape(true);
  int fired = 0;
  for (int step = 0; step < 4; ++step) {
    bInputValid = step == 0;
    fired += ProcessMenu(&menu);
  }
  EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, NullMenusAndActionsDoNothing) {
  EXPECT_EQ(ProcessMenu(nullptr), 0);
  EXPECT_EQ(ProcessAction(nullptr), 0);
  InitMenu(nullptr);
  InitAction(nullptr);
  Menu empty{-1, nullptr};
  EXPECT_EQ(ProcessMenu(&empty), 0);
  // InitAction starts only a time-out.
  MenuTimeOut t{5, 0, 0};
  MenuAction key{ACT_KEY, 0, &t};
  InitAction(&key);
  EXPECT_EQ(t.counter, 0);
  MenuAction a{ACT_TIMEOUT, 0, &t};
  SetTick(4321);
  InitAction(&a);
  EXPECT_EQ(t.counter, 5);
  EXPECT_EQ(t.last, 4321u);
}

// ------------------------------------------------------------ the dormant tasks

struct Delivered {
  int msg;
  intptr_t p1;
  bool operator==(const Delivered&) const = default;
};
std::vector<Delivered> delivered;
ITaskProcedure realProcedure;

int Recording(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  if (msg == IMSG_DESTROY) delivered.push_back({msg, p1});
  return realProcedure(task, data, msg, p1, p2);
}

class MenuTaskTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    saved_[0] = ITaskRegistrationBlock[TASK_MENU];
    saved_[1] = ITaskRegistrationBlock[TASK_TITLE];
    delivered.clear();
    std::memset(THE_KEYBOARD.buffer, 0, sizeof THE_KEYBOARD.buffer);
    THE_KEYBOARD.current = THE_KEYBOARD.buffer[0];
    THE_KEYBOARD.previous = THE_KEYBOARD.buffer[1];
    RealTimerTickOver.store(1000);
  }
  void TearDown() override {
    ITaskRegistrationBlock[TASK_MENU] = saved_[0];
    ITaskRegistrationBlock[TASK_TITLE] = saved_[1];
    KernelTest::TearDown();
  }
  // One frame at tick t: the ticks, then the posted messages.
  static void Frame(uint32_t t) {
    RealTimerTickOver.store(t);
    ProcessTickTick();
    ProcessBackgroundMessages();
  }
  static int Viewports() { return ListLength(RootVPRes); }
  TaskRegistration saved_[2];
};

TEST_F(MenuTaskTest, MenuTaskEndsItselfOnceMoreThan600TicksHavePassed) {
  realProcedure = ITaskRegistrationBlock[TASK_MENU].procedure;
  ITaskRegistrationBlock[TASK_MENU].procedure = Recording;
  const uint64_t before = FreeTotal();
  ITask* t = CreateITask(TASK_MENU, nullptr, 0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(ListLength(RootTick), 1);
  Frame(1300);
  Frame(1600);
  EXPECT_TRUE(delivered.empty());
  Frame(1601);
  EXPECT_EQ(delivered, (std::vector<Delivered>{{IMSG_DESTROY, 1}}));
  EXPECT_EQ(ListLength(RootTick), 0);
  EXPECT_EQ(FreeTotal(), before);
}

TEST_F(MenuTaskTest, TitleTaskNeedsRoomForItsHandles) {
  // A row too small for the task's handles refuses the task.
  ITaskRegistrationBlock[TASK_TITLE].size = 12;
  const uint64_t before = FreeTotal();
  EXPECT_EQ(CreateITask(TASK_TITLE, nullptr, 0, 0), nullptr);
  EXPECT_EQ(Viewports(), 0);
  EXPECT_EQ(FreeTotal(), before);
}

TEST_F(MenuTaskTest, TitleTaskEndsOnAButtonOrAfter600TicksAndTakesItsRecordsWithIt) {
  struct Case {
    const char* what;
    int key;       // newly pressed at the frame (0: none)
    uint32_t at;   // the frame's tick
    intptr_t p1;   // -1: not destroyed
  } cases[] = {
      {"Escape", VK_ESCAPE, 1010, 0},
      {"another key", 'A', 1010, 1},
      {"nothing pressed, 600 ticks", 0, 1600, -1},
      {"nothing pressed, 601 ticks", 0, 1601, 1},
  };
  realProcedure = ITaskRegistrationBlock[TASK_TITLE].procedure;
  ITaskRegistrationBlock[TASK_TITLE].procedure = Recording;
  ITaskRegistrationBlock[TASK_TITLE].size = int16_t(sizeof(TitleTaskData));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    delivered.clear();
    RealTimerTickOver.store(1000);
    const uint64_t before = FreeTotal();
    ITask* t = CreateITask(TASK_TITLE, nullptr, 0, 0);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(Viewports(), 1);
    const auto* d = static_cast<TitleTaskData*>(ITaskData(t));
    const Viewport* vp = d->viewport;
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->id, 0);
    EXPECT_EQ(vp->buckets, 10);
    EXPECT_EQ(vp->node.priority, 1);
    EXPECT_EQ(vp->rect.right - vp->rect.left, 320);
    EXPECT_EQ(vp->rect.bottom - vp->rect.top, 240);
    EXPECT_EQ(vp->flags & VIEWPORT_FILL_MODE, VIEWPORT_FILL_BACKCOLOUR);
    EXPECT_EQ(vp->back.red + vp->back.green + vp->back.blue, 0);
    ASSERT_NE(d->rid, nullptr);
    EXPECT_EQ(d->rid->callback, RID_TitleRID);
    EXPECT_EQ(d->rid->user, reinterpret_cast<intptr_t>(ITaskData(t)));

    if (c.key != 0) THE_KEYBOARD.current[c.key] = 0x80;
    Frame(c.at);
    THE_KEYBOARD.current[c.key] = 0;
    if (c.p1 < 0) {
      EXPECT_TRUE(delivered.empty());
      SendIMessage(t, IMSG_DESTROY, 0, 0);
    } else {
      EXPECT_EQ(delivered, (std::vector<Delivered>{{IMSG_DESTROY, c.p1}}));
    }
    EXPECT_EQ(Viewports(), 0);
    EXPECT_EQ(FreeTotal(), before);
  }
}

}  // namespace
