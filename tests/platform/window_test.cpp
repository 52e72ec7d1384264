// The window core over the headless implementation (virtual clock): the
// message queue, painting, the idle quantum, the menu-loop bracket, menus,
// closing and destruction, mouse capture, keys, geometry and message boxes.
#include <gtest/gtest.h>
#include <png.h>
#include <xxhash.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/win32.h"
#include "support/platform_fixture.h"

namespace {

// ---- a window procedure that records what reaches it

struct Entry {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool dispatched;  // arrived through DispatchMessage (posted), not sent
};
// The window procedure is a plain function with no object behind it, so what it sees goes into
// this global. The fixture empties it before each test, and StartWindow empties it again once the
// window is painted.
std::vector<Entry> gLog;
// Raised by DispatchAll around DispatchMessage and read by TestProc for Entry::dispatched. A
// message sent from inside a dispatched handler is therefore marked as dispatched too, and a test
// that calls DispatchMessage itself leaves the flag false.
bool gDispatching = false;
// Handles a message itself when it returns true (result in *out).
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> gHook;

// Logs first, then lets gHook decide. A hook that returns true ends the message with the value it
// put in *out; one that returns false has only watched, and DefWindowProc goes on with the default
// action, whose result is returned instead.
LRESULT TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Logged before the handling, so a message sent while this one is being handled comes after it
  // in the log (WM_PAINT, then the WM_ERASEBKGND sent by BeginPaint), and a message the hook
  // swallows is still seen. The tests' order checks depend on this.
  gLog.push_back({msg, wParam, lParam, gDispatching});
  LRESULT result = 0;
  if (gHook && gHook(hwnd, msg, wParam, lParam, &result)) return result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The logged messages among `wanted`, in order.
std::vector<Entry> Only(std::initializer_list<UINT> wanted) {
  std::vector<Entry> out;
  for (const Entry& e : gLog) {
    for (UINT w : wanted) {
      // An id given twice in `wanted` would put its message into the result twice.
      if (e.msg == w) out.push_back(e);
    }
  }
  return out;
}
std::vector<UINT> Ids(const std::vector<Entry>& entries) {
  std::vector<UINT> ids;
  for (const Entry& e : entries) ids.push_back(e.msg);
  return ids;
}

// Takes and dispatches every waiting message; returns WM_QUIT's code or -1.
int DispatchAll() {
  MSG m;
  // Ends at the first empty peek, which also moves the virtual clock by one idle quantum. WM_PAINT
  // comes back until the window is validated, so a hook that swallows it without calling
  // BeginPaint would keep this loop running for ever.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Returned without being dispatched. PostQuitMessage(7) in a hook makes DispatchAll return 7,
    // while -1 means that the queue ran dry with no quit.
    if (m.message == WM_QUIT) return int(m.wParam);
    gDispatching = true;
    DispatchMessage(&m);
    gDispatching = false;
  }
  return -1;
}

// The cast to int16_t brings the sign back: client x -90 travels as the word 0xFFA6, which LOWORD
// alone would read as 65446.
int16_t X(LPARAM lp) { return int16_t(LOWORD(uintptr_t(lp))); }
int16_t Y(LPARAM lp) { return int16_t(HIWORD(uintptr_t(lp))); }

// ---- the program's menu, as its resources give it

const plat::MenuItemResource kGameItems[] = {{"&Exit", 101, 0}};
// The separator takes a position of its own: 200 is at position 0, 202 at 2 and 203 at 3. The item
// and pop-up counts in the tables below are written by hand and must follow these arrays.
const plat::MenuItemResource kModesItems[] = {{"Full &Screen\bF4", 200, 0},
                                              {"", 0, MF_SEPARATOR},
                                              {"Set 320x240 size Window", 202, 0},
                                              {"Set 640x480 size Window", 203, 0}};
const plat::MenuItemResource kHelpItems[] = {{"&About", 400, 0}};
const plat::PopupResource kAppPopups[] = {
    {"&Game", kGameItems, 1}, {"&Modes", kModesItems, 4}, {"&Help", kHelpItems, 1}};
// Holds the same Modes items at index 0, where AppMenu has them at index 1, so the index sent with
// WM_INITMENUPOPUP tells which of the two menus was searched.
const plat::PopupResource kOtherPopups[] = {{"&Modes", kModesItems, 4}};
const plat::MenuResource kMenus[] = {{"AppMenu", kAppPopups, 3}, {"OtherMenu", kOtherPopups, 1}};
const plat::ResourceModule kModule = {kMenus, 2};

// In spite of WS_CAPTION the client area is as large as the window until a menu is attached; the
// geometry test also expects a caption height of 0.
constexpr DWORD kGameStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;

// Puts the globals that TestProc uses back to a known state around each test, and gives the tests
// a window that has already been created, shown and painted. Tests that need no window call
// Restart themselves.
class WindowTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    gLog.clear();
    gHook = nullptr;
    gDispatching = false;
    HeadlessTest::SetUp();
  }
  void TearDown() override {
    // Dropped before the platform stops: several hooks capture locals of the test body by
    // reference, and those are gone by now, so a message sent during the shutdown must not reach
    // such a hook.
    gHook = nullptr;
    HeadlessTest::TearDown();
  }

  // Restarts with `script`, then makes the window at (100, 50), 320 x 240,
  // painted and with the log cleared.
  HWND StartWindow(const std::string& script = "", HMENU* menu = nullptr) {
    // The clock stands at 0 after this, which is why tests can compare with absolute times such as
    // 100 or 500. Nothing here pumps messages, so script events \"at 0\" are still to come when
    // StartWindow returns. Classes of the earlier run are gone as well, or RegisterClass would
    // fail as a duplicate on a second call.
    Restart(script);
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TestProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "Quelfire";
    // EXPECT and not ASSERT, here and below, because GoogleTest's ASSERT macros return without a
    // value and cannot stand in a function that returns an HWND.
    EXPECT_NE(RegisterClass(&wc), 0);
    HWND hwnd = CreateWindowEx(WS_EX_APPWINDOW, "Quelfire", "Quelfire", kGameStyle, 100, 50, 320, 240, nullptr,
                               nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    // The menu is loaded but not attached, so the client area is still the full 320 x 240. The
    // test chooses when to call SetMenu.
    if (menu) {
      *menu = LoadMenu(plat::InstanceOf(&kModule), "AppMenu");
      EXPECT_NE(*menu, nullptr);
    }
    UpdateWindow(hwnd);  // the first WM_PAINT, validated by DefWindowProc
    // Drops WM_CREATE, the activation and the first paint, so that a test's log begins with what
    // the test itself causes.
    gLog.clear();
    return hwnd;
  }
};

// ------------------------------------------------------------------ queue

TEST_F(WindowTest, PostedMessagesKeepOrderAndSentOnesRunAtOnce) {
  HWND hwnd = StartWindow();
  // Answers just the sent message. The 42 goes through TestProc's result and comes back as the
  // return value of SendMessage, which proves that the procedure ran inside the call.
  gHook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_USER + 3) return false;
    *r = 42;
    return true;
  };
  EXPECT_TRUE(PostMessage(hwnd, WM_USER + 1, 1, 0));
  EXPECT_TRUE(PostMessage(hwnd, WM_USER + 2, 2, 0));
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 3, 3, 0), 42);
  ASSERT_EQ(Ids(gLog), (std::vector<UINT>{WM_USER + 3}));  // posted ones wait

  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_EQ(m.hwnd, hwnd);
  // A filter skips over the first message.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  // WM_USER + 1 is still here: the first peek did not remove it, and the filtered one took the
  // message behind it.
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, QuitComesOnlyAfterTheQueueDrains) {
  HWND hwnd = StartWindow();
  PostMessage(hwnd, WM_USER + 1, 0, 0);
  // Posted between two messages, yet it must come out after both: quitting is a state that is
  // reported once the queue is empty, not an entry with a place in it. The 3 comes back as wParam.
  PostQuitMessage(3);
  PostMessage(hwnd, WM_USER + 2, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 2);
  // PeekMessage reports WM_QUIT without taking it; GetMessage takes it.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  // GetMessage answers FALSE for WM_QUIT but still fills in the message, so the exit code can be
  // read from m.wParam afterwards.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  // The quit was taken by GetMessage and is not reported a second time.
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, PaintIsSynthesisedUntilTheWindowIsValidated) {
  HWND hwnd = StartWindow();
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // created, painted: nothing

  InvalidateRect(hwnd, nullptr, TRUE);
  // Posted after the invalidation on purpose: the paint has to wait although it was asked for
  // first.
  PostMessage(hwnd, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);  // queued messages first
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, hwnd);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // taking it does not validate
  EXPECT_EQ(m.message, WM_PAINT);

  // BeginPaint sends WM_ERASEBKGND for an erase request and validates.
  bool painted = false;
  // Stays installed to the end of the test, so the later paint without an erase request goes
  // through the same BeginPaint and its checks.
  gHook = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    EXPECT_NE(BeginPaint(h, &ps), nullptr);
    EXPECT_EQ(ps.rcPaint.right, 320);
    EXPECT_EQ(ps.rcPaint.bottom, 240);
    EXPECT_FALSE(ps.fErase);  // DefWindowProc erased (returned 1)
    EndPaint(h, &ps);
    painted = true;
    return true;
  };
  gLog.clear();
  // m still holds the WM_PAINT of the last peek. BeginPaint inside the hook validates the window,
  // which is what makes the next peek come back empty.
  DispatchMessage(&m);
  EXPECT_TRUE(painted);
  EXPECT_EQ(Ids(gLog), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));

  // Without an erase request there is no WM_ERASEBKGND.
  gLog.clear();
  InvalidateRect(hwnd, nullptr, FALSE);
  EXPECT_EQ(DispatchAll(), -1);
  EXPECT_EQ(Ids(gLog), (std::vector<UINT>{WM_PAINT}));
}

// ------------------------------------------------------------------- time

TEST_F(WindowTest, AnEmptyPeekTakesOneIdleQuantumOfVirtualTime) {
  HWND hwnd = StartWindow();
  plat::Clock& clock = plat::GetClock();
  ASSERT_TRUE(clock.IsVirtual());
  uint64_t t0 = clock.NowMs();
  MSG m;
  // Looking without removing costs time just as removing does. A program that polls in a loop
  // would otherwise stand still on the virtual clock and never get to its next timer or script
  // event.
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(clock.NowMs(), t0 + plat::kIdleQuantumMs);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(clock.NowMs(), t0 + 2 * plat::kIdleQuantumMs);
  PostMessage(hwnd, WM_USER, 0, 0);
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));  // a message: no time passes
  EXPECT_EQ(clock.NowMs(), t0 + 2 * plat::kIdleQuantumMs);
}

TEST_F(WindowTest, WaitMessageMovesTimeToTheNextScriptEventOrTimer) {
  HWND hwnd = StartWindow("at 500 key 0x41 down\n");
  plat::Clock& clock = plat::GetClock();

  // A timer due first wakes the wait at its deadline.
  static HWND target;
  // The callback captures nothing and is given a null context pointer, so it can find the window
  // only through this static.
  target = hwnd;
  ASSERT_NE(clock.StartTimer(
                100, false, [](uint32_t, void*) { PostMessage(target, WM_USER, 0, 0); }, nullptr),
            0u);
  ASSERT_TRUE(WaitMessage());
  EXPECT_EQ(clock.NowMs(), 100u);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);

  // The wait goes on to the key at 500 and does not wake at 200, so the 100 ms timer fired just
  // once.
  ASSERT_TRUE(WaitMessage());
  EXPECT_EQ(clock.NowMs(), 500u);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.wParam, 0x41u);
  // The message carries the virtual time of its script event.
  EXPECT_EQ(m.time, 500u);
}

TEST_F(WindowTest, WaitMessageEndsWhenTheSystemSendsAMessage) {
  StartWindow("at 10 focus lost\nat 20 focus gained\n");
  plat::Clock& clock = plat::GetClock();
  ASSERT_TRUE(WaitMessage());  // WM_ACTIVATEAPP is sent, nothing is queued
  EXPECT_EQ(clock.NowMs(), 10u);
  ASSERT_TRUE(WaitMessage());
  EXPECT_EQ(clock.NowMs(), 20u);
  // Both waits returned with nothing in the queue. Had WaitMessage looked at the queue alone, the
  // loss of focus at 10 would not have ended the first wait, and the clock could not have read 10
  // and then 20.
  std::vector<Entry> seen = Only({WM_ACTIVATEAPP});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].wParam, WPARAM(FALSE));
  EXPECT_EQ(seen[1].wParam, WPARAM(TRUE));
}

// ------------------------------------------------------------------ menus

// ENTERMENULOOP, INITMENUPOPUP, EXITMENULOOP are sent from the pump; the
// command is posted and arrives through DispatchMessage.
TEST_F(WindowTest, ScriptedCommandIsBracketedByTheMenuLoop) {
  struct Case {
    UINT command;
    bool attachMenu;
    int popup;  // expected pop-up index, -1 for no WM_INITMENUPOPUP
  };
  // In AppMenu 101 is in pop-up 0, 202 in pop-up 1 and 400 in pop-up 2. No menu has 102, and the
  // last case attaches no menu, so neither has a pop-up to announce. The menu-loop bracket and the
  // command itself are expected in all five.
  const Case cases[] = {{202, true, 1}, {101, true, 0}, {400, true, 2}, {102, true, -1}, {202, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    HMENU menu = nullptr;
    // The hook of the case before is still installed while this runs. It acts on WM_ENTERMENULOOP
    // alone, which does not come before DispatchAll pumps the script.
    HWND hwnd = StartWindow("at 0 command " + std::to_string(c.command) + "\n", &menu);
    bool attach = c.attachMenu;
    // Captures by copy, so the hook keeps its own menu handle and flag. It returns false to leave
    // the default handling in place.
    gHook = [=](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (msg == WM_ENTERMENULOOP && attach) SetMenu(h, menu);  // as the program does
      return false;
    };
    EXPECT_EQ(DispatchAll(), -1);
    std::vector<Entry> seen = Only({WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND});
    std::vector<UINT> expected = {WM_ENTERMENULOOP};
    if (c.popup >= 0) expected.push_back(WM_INITMENUPOPUP);
    expected.push_back(WM_EXITMENULOOP);
    expected.push_back(WM_COMMAND);
    ASSERT_EQ(Ids(seen), expected);
    // FALSE means that the loop was entered from the menu bar and not from a tracked pop-up menu.
    EXPECT_EQ(seen.front().wParam, WPARAM(FALSE));
    if (c.popup >= 0) {
      // wParam is the pop-up's handle; lParam has its index in the low word and, in the high word,
      // 0 for a menu that is not the system menu.
      EXPECT_EQ(seen[1].wParam, WPARAM(GetSubMenu(menu, c.popup)));
      EXPECT_EQ(LOWORD(uintptr_t(seen[1].lParam)), c.popup);
      EXPECT_EQ(HIWORD(uintptr_t(seen[1].lParam)), 0);
      EXPECT_FALSE(seen[1].dispatched);
    }
    EXPECT_FALSE(seen[0].dispatched);
    EXPECT_TRUE(seen.back().dispatched);
    // The low word of wParam is the item's id. A high word of 0 together with lParam 0 marks a
    // command that comes from a menu and not from an accelerator or a control.
    EXPECT_EQ(LOWORD(seen.back().wParam), c.command);
    EXPECT_EQ(HIWORD(seen.back().wParam), 0);
    EXPECT_EQ(seen.back().lParam, 0);
    DestroyWindow(hwnd);
  }
}

TEST_F(WindowTest, TheMenuAttachedDuringEnterMenuLoopIsTheOneUsed) {
  HWND hwnd = StartWindow("at 0 command 202\n");
  HMENU other = LoadMenu(plat::InstanceOf(&kModule), "OtherMenu");  // 202 in pop-up 0
  HMENU app = LoadMenu(plat::InstanceOf(&kModule), "AppMenu");      // 202 in pop-up 1
  // Were the pop-up looked up before WM_ENTERMENULOOP is sent, this menu would be found and the
  // index would be 0. The expected 1 shows that the lookup comes after the program had its chance
  // to change the menu.
  ASSERT_TRUE(SetMenu(hwnd, other));
  gHook = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_ENTERMENULOOP) SetMenu(h, app);
    return false;
  };
  // Attaching a menu changes the client area and so sends messages of its own; they are dropped
  // here.
  gLog.clear();
  DispatchAll();
  std::vector<Entry> init = Only({WM_INITMENUPOPUP});
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].wParam, WPARAM(GetSubMenu(app, 1)));
  EXPECT_EQ(LOWORD(uintptr_t(init[0].lParam)), 1);
}

TEST_F(WindowTest, AClickOnTheBarRunsTheModalMenuLoop) {
  // The bar is y 50..69 once the menu is attached; the headless menu is
  // left without a choice, so no command follows.
  HMENU menu = nullptr;
  HWND hwnd = StartWindow("at 0 mouse 110 55\nat 0 button left down\nat 0 button left up\n", &menu);
  // Attached before the pump runs the script, so the bar exists when the click at (110, 55)
  // arrives, 5 pixels below the window's top at 50.
  SetMenu(hwnd, menu);
  gLog.clear();
  DispatchAll();
  // WM_COMMAND and WM_LBUTTONUP are asked for so that the comparison proves their absence: no item
  // was chosen, and the release is not handed to the client.
  std::vector<Entry> seen = Only({WM_SETCURSOR, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERMENULOOP,
                                  WM_EXITMENULOOP, WM_COMMAND, WM_LBUTTONUP});
  ASSERT_EQ(Ids(seen), (std::vector<UINT>{WM_SETCURSOR, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_SYSCOMMAND,
                                          WM_ENTERMENULOOP, WM_EXITMENULOOP}));
  EXPECT_EQ(LOWORD(uintptr_t(seen[0].lParam)), HTMENU);
  EXPECT_EQ(seen[1].wParam, WPARAM(HTMENU));
  EXPECT_EQ(X(seen[1].lParam), 110);  // screen coordinates
  EXPECT_EQ(Y(seen[1].lParam), 55);
  EXPECT_EQ(seen[2].wParam, WPARAM(HTMENU));
  // The system uses the low four bits of a WM_SYSCOMMAND wParam for itself, so they are masked off
  // before comparing.
  EXPECT_EQ(seen[3].wParam & 0xFFF0, WPARAM(SC_MOUSEMENU));
}

TEST_F(WindowTest, CheckMenuItemReportsThePreviousState) {
  HMENU menu = nullptr;
  StartWindow("", &menu);
  ASSERT_EQ(GetMenuItemCount(menu), 3);
  HMENU modes = GetSubMenu(menu, 1);
  ASSERT_NE(modes, nullptr);
  EXPECT_EQ(GetMenuItemCount(modes), 4);
  EXPECT_EQ(GetSubMenu(menu, 3), nullptr);
  EXPECT_EQ(GetSubMenu(modes, 0), nullptr);  // an item, not a pop-up

  // The return value is the state before the call, so each line here checks what the line before
  // it left behind. A command is also looked for in the pop-ups below the given menu.
  EXPECT_EQ(CheckMenuItem(menu, 200, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);  // found in a pop-up
  EXPECT_EQ(CheckMenuItem(modes, 200, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(modes, 200, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  // Position 0 is item 200, cleared one line above. The next call, by command, finds it checked,
  // so both ways of naming reach the same item.
  EXPECT_EQ(CheckMenuItem(modes, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(modes, 200, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);  // same item
  // Position 3 is 203 because the separator counts as position 1.
  EXPECT_EQ(CheckMenuItem(modes, 3, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);  // 203
  EXPECT_EQ(CheckMenuItem(modes, 203, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);

  EXPECT_EQ(CheckMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), DWORD(-1));
  // Four items have positions 0 to 3, so 4 is the first one out of range.
  EXPECT_EQ(CheckMenuItem(modes, 4, MF_BYPOSITION | MF_CHECKED), DWORD(-1));
  EXPECT_EQ(CheckMenuItem(modes, 0, MF_BYCOMMAND | MF_CHECKED), DWORD(-1));  // the separator is no command
  EXPECT_EQ(CheckMenuItem(nullptr, 200, MF_CHECKED), DWORD(-1));

  EXPECT_EQ(LoadMenu(nullptr, "AppMenu"), nullptr);
  EXPECT_EQ(LoadMenu(plat::InstanceOf(&kModule), "NoMenu"), nullptr);

  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(CheckMenuItem(menu, 200, MF_CHECKED), DWORD(-1));
  EXPECT_EQ(GetMenuItemCount(modes), -1);  // its pop-ups went with it
}

// ------------------------------------------------- closing and destruction

TEST_F(WindowTest, CloseButtonReachesDestroyWindowThroughDefWindowProc) {
  HWND hwnd = StartWindow("at 0 close\n");
  // Returns false even for WM_DESTROY, so the default steps carry the chain: DefWindowProc turns
  // SC_CLOSE into WM_CLOSE, and WM_CLOSE into DestroyWindow.
  gHook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_DESTROY) PostQuitMessage(7);
    return false;
  };
  EXPECT_EQ(DispatchAll(), 7);
  std::vector<Entry> seen = Only({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
  ASSERT_EQ(Ids(seen), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_EQ(seen[0].wParam, WPARAM(SC_CLOSE));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(plat::MainWindow(), nullptr);
}

TEST_F(WindowTest, CallsOnADestroyedWindowFailHarmlessly) {
  HMENU menu = nullptr;
  HWND hwnd = StartWindow("", &menu);
  PostMessage(hwnd, WM_USER, 0, 0);
  ASSERT_TRUE(DestroyWindow(hwnd));
  // Cleared after the destruction, so the check for an empty log further down covers just the
  // calls made on the dead handle.
  gLog.clear();

  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // its queued message went with it
  // Filled with known values to show that a failed call leaves its output alone: left stays 1,
  // bottom stays 4 and p.x stays 5.
  RECT r{1, 2, 3, 4};
  POINT p{5, 6};
  PAINTSTRUCT ps;
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(DestroyWindow(hwnd));
  EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
  // The answer 0 comes without the window procedure being called, as the log stays empty.
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
  EXPECT_FALSE(GetWindowRect(hwnd, &r));
  EXPECT_FALSE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_FALSE(ClientToScreen(hwnd, &p));
  EXPECT_EQ(p.x, 5);
  EXPECT_FALSE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 640, 480, 0));
  EXPECT_FALSE(MoveWindow(hwnd, 0, 0, 640, 480, TRUE));
  EXPECT_FALSE(ShowWindow(hwnd, SW_RESTORE));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_FALSE(SetForegroundWindow(hwnd));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_FALSE(SetMenu(hwnd, menu));
  EXPECT_EQ(GetMenu(hwnd), nullptr);
  EXPECT_FALSE(DrawMenuBar(hwnd));
  EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), 0);
  EXPECT_EQ(SetWindowLong(hwnd, GWL_STYLE, LONG(kGameStyle)), 0);
  EXPECT_FALSE(InvalidateRect(hwnd, nullptr, TRUE));
  EXPECT_FALSE(RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME));
  EXPECT_FALSE(UpdateWindow(hwnd));
  EXPECT_EQ(BeginPaint(hwnd, &ps), nullptr);
  EXPECT_EQ(DefWindowProc(hwnd, WM_CLOSE, 0, 0), 0);
  m = MSG{hwnd, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_EQ(DispatchMessage(&m), 0);
  // Must return at once. With no window, queue or script left, nothing could ever end the wait.
  EXPECT_FALSE(GetMessage(&m, hwnd, 0, 0));  // nothing to wait for
  // The system's events have no window to reach.
  plat::SysFocus(false);
  plat::SysMinimized(true);
  plat::SysMouseMove(150, 100);
  plat::SysMouseButton(0, true);
  plat::SysKey(0x41, true);
  plat::SysMenuCommand(101);
  plat::SysClose();
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(gLog.empty());

  // A new window is a new handle; the old one stays dead.
  HWND again = CreateWindowEx(0, "Quelfire", "Quelfire", kGameStyle, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  // No class is registered again here: the class outlives its window and lasts until the platform
  // restarts.
  ASSERT_NE(again, nullptr);
  // If the handle were used again, a stale copy held by the program would suddenly mean the new
  // window.
  EXPECT_NE(again, hwnd);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(IsWindow(again));
}

TEST_F(WindowTest, ClassesAndWindowsNeedARegisteredClass) {
  // Used in place of StartWindow, which would already have registered the class whose absence is
  // tested here.
  Restart();
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  EXPECT_EQ(RegisterClass(&wc), 0);  // no name
  wc.lpszClassName = "Quelfire";
  wc.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClass(&wc), 0);  // no procedure
  // Neither refused registration may leave the name behind, or this call would find it.
  EXPECT_EQ(CreateWindowEx(0, "Quelfire", "", kGameStyle, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  wc.lpfnWndProc = TestProc;
  EXPECT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(&wc), 0);  // a duplicate
  EXPECT_EQ(FindWindow("Quelfire", nullptr), nullptr);  // none yet, and no other process
  HWND hwnd = CreateWindowEx(0, "Quelfire", "Quelfire", kGameStyle, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(FindWindow("Quelfire", nullptr), hwnd);
  EXPECT_EQ(FindWindow("Quelfire", "Quelfire"), hwnd);
  // Created visible: WM_CREATE, then it became the foreground window.
  EXPECT_EQ(Ids(Only({WM_CREATE, WM_ACTIVATEAPP})), (std::vector<UINT>{WM_CREATE, WM_ACTIVATEAPP}));
  EXPECT_EQ(GetForegroundWindow(), hwnd);
}

// ------------------------------------------------------------------ input

TEST_F(WindowTest, AReleaseOutsideTheWindowReachesTheClient) {
  // The window is at (100, 50) without a menu bar, so the screen point (150, 100) is client (50,
  // 50). The press there captures the mouse: the move to (10, 5) is still delivered, as client
  // (-90, -45), and so is the release, which ends the capture.
  HWND hwnd = StartWindow(
      "at 0 mouse 150 100\n"
      "at 0 button left down\n"
      "at 0 mouse 10 5\n"
      "at 0 button left up\n"
      "at 0 mouse 11 5\n"   // no longer captured: nothing
      "at 0 button right up\n");  // not pressed in the client: nothing
  (void)hwnd;
  DispatchAll();
  std::vector<Entry> seen = Only({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP, WM_SETCURSOR});
  // WM_SETCURSOR comes once, ahead of the first move. The captured move outside the window sends
  // none.
  ASSERT_EQ(Ids(seen),
            (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
  EXPECT_EQ(LOWORD(uintptr_t(seen[0].lParam)), HTCLIENT);
  // The high word names the mouse message that caused the cursor request.
  EXPECT_EQ(HIWORD(uintptr_t(seen[0].lParam)), WM_MOUSEMOVE);
  EXPECT_EQ(X(seen[1].lParam), 50);  // client coordinates
  EXPECT_EQ(Y(seen[1].lParam), 50);
  EXPECT_EQ(seen[1].wParam, 0u);
  EXPECT_EQ(seen[2].wParam, 1u);  // MK_LBUTTON
  EXPECT_EQ(X(seen[3].lParam), -90);
  EXPECT_EQ(Y(seen[3].lParam), -45);
  EXPECT_EQ(seen[3].wParam, 1u);
  EXPECT_EQ(X(seen[4].lParam), -90);
  EXPECT_EQ(Y(seen[4].lParam), -45);
  // wParam holds the buttons as they are after the event: 1 on the press, 0 on the release.
  EXPECT_EQ(seen[4].wParam, 0u);
}

TEST_F(WindowTest, AltAndF10GiveSystemKeys) {
  StartWindow(
      "at 0 key 0x12 down\n"
      "at 0 key 0x41 down\n"
      "at 0 key 0x41 up\n"
      "at 0 key 0x12 up\n"
      "at 0 key 0x41 down\n"
      "at 0 key 0x41 down\n"
      "at 0 key 0x79 down\n"
      "at 0 key 0x79 up\n");
  // Swallowing these keeps DefWindowProc from opening the menu loop for Alt or F10, so the log has
  // the plain key messages.
  gHook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    return msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;  // as the program: swallowed
  };
  DispatchAll();
  struct Key {
    UINT msg;
    WPARAM vk;
    uint32_t lParam;
  };
  // The low word of lParam is the repeat count, 1 throughout. Bit 29 says Alt is held, bit 30 that
  // the key was already down and bit 31 that it is being released. So 0xE0000001 is a release
  // under Alt, 0x40000001 is the second press of 0x41 with no release between, and F10 is a system
  // key although bit 29 is clear.
  const Key expected[] = {
      {WM_SYSKEYDOWN, 0x12, 0x20000001u}, {WM_SYSKEYDOWN, 0x41, 0x20000001u}, {WM_SYSKEYUP, 0x41, 0xE0000001u},
      {WM_SYSKEYUP, 0x12, 0xE0000001u},   {WM_KEYDOWN, 0x41, 0x00000001u},    {WM_KEYDOWN, 0x41, 0x40000001u},
      {WM_SYSKEYDOWN, 0x79, 0x00000001u}, {WM_SYSKEYUP, 0x79, 0xC0000001u},
  };
  std::vector<Entry> seen = Only({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].msg, expected[i].msg);
    EXPECT_EQ(seen[i].wParam, expected[i].vk);
    // Compared as 32 bits, because a release sets bit 31 and the value could otherwise differ by
    // its sign extension in a wider LPARAM.
    EXPECT_EQ(uint32_t(seen[i].lParam), expected[i].lParam);
  }
  // The script presses 0x41 again after Alt is up and never releases it, so its high bit stays
  // set. Alt was released and reads 0.
  EXPECT_EQ(plat::SysKeyState()[0x41], 0x80);
  EXPECT_EQ(plat::SysKeyState()[0x12], 0);
}

TEST_F(WindowTest, DefWindowProcTurnsF10IntoTheMenuAndAltF4IntoClose) {
  // No hook is set, so DefWindowProc acts on the keys itself. Alt (0x12) is never released, so F4
  // (0x73) arrives while it is held and becomes a close.
  HWND hwnd = StartWindow("at 0 key 0x79 down\nat 0 key 0x79 up\nat 0 key 0x12 down\nat 0 key 0x73 down\n");
  DispatchAll();
  std::vector<Entry> seen = Only({WM_SYSCOMMAND, WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_CLOSE, WM_DESTROY});
  // F10 opens the menu loop; Alt's own press opens it too; Alt+F4 closes.
  ASSERT_EQ(Ids(seen), (std::vector<UINT>{WM_SYSCOMMAND, WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_SYSCOMMAND,
                                          WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_SYSCOMMAND, WM_CLOSE,
                                          WM_DESTROY}));
  EXPECT_EQ(seen[0].wParam, WPARAM(SC_KEYMENU));
  EXPECT_EQ(seen[6].wParam, WPARAM(SC_CLOSE));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, MinimiseAndRestoreSendSizeThenActivation) {
  HWND hwnd = StartWindow("at 0 minimise\nat 10 restore\n");
  // Runs the minimise at 0 and stops at the first empty peek; the restore at 10 is left for the
  // WaitMessage below.
  DispatchAll();
  std::vector<Entry> seen = Only({WM_SIZE, WM_ACTIVATEAPP});
  ASSERT_EQ(Ids(seen), (std::vector<UINT>{WM_SIZE, WM_ACTIVATEAPP}));
  EXPECT_EQ(seen[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(seen[1].wParam, WPARAM(FALSE));
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_EQ(GetForegroundWindow(), nullptr);

  gLog.clear();
  ASSERT_TRUE(WaitMessage());  // the restore at 10 ms; the window then needs painting
  seen = Only({WM_SIZE, WM_ACTIVATEAPP});
  ASSERT_EQ(Ids(seen), (std::vector<UINT>{WM_SIZE, WM_ACTIVATEAPP}));
  EXPECT_EQ(seen[0].wParam, SIZE_RESTORED);
  EXPECT_EQ(LOWORD(uintptr_t(seen[0].lParam)), 320);
  // lParam gives the client size in its two words, and the restored window has its old 320 x 240
  // back.
  EXPECT_EQ(HIWORD(uintptr_t(seen[0].lParam)), 240);
  EXPECT_EQ(seen[1].wParam, WPARAM(TRUE));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(GetForegroundWindow(), hwnd);

  // The program's own restore of a minimised window does the same.
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(hwnd));
  gLog.clear();
  // Size and activation are sent inside this call, as the log holds them without any pumping.
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(Ids(Only({WM_SIZE, WM_ACTIVATEAPP})), (std::vector<UINT>{WM_SIZE, WM_ACTIVATEAPP}));
}

// --------------------------------------------------------------- geometry

TEST_F(WindowTest, ClientAreaLosesTheMenuBar) {
  HMENU menu = nullptr;
  HWND hwnd = StartWindow("", &menu);
  RECT r;
  POINT p{0, 0};
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.right, 320);
  EXPECT_EQ(r.bottom, 240);
  ClientToScreen(hwnd, &p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 50);

  ASSERT_TRUE(SetMenu(hwnd, menu));
  EXPECT_EQ(GetMenu(hwnd), menu);
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 320);
  // The bar takes 20 pixels off the top of the client area: 240 - 20 = 220 in height, and the
  // client origin moves from y 50 to 70. The window's own rectangle stays as it was.
  EXPECT_EQ(r.bottom, 220);
  // Reset because ClientToScreen converts the point in place and the earlier call left (100, 50)
  // in it.
  p = POINT{0, 0};
  ClientToScreen(hwnd, &p);
  EXPECT_EQ(p.y, 70);
  ASSERT_TRUE(GetWindowRect(hwnd, &r));  // the window itself did not change
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right, 420);
  EXPECT_EQ(r.bottom, 290);
  std::vector<Entry> seen = Only({WM_MOVE, WM_SIZE});
  ASSERT_EQ(Ids(seen), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
  EXPECT_EQ(X(seen[0].lParam), 100);
  EXPECT_EQ(Y(seen[0].lParam), 70);
  EXPECT_EQ(seen[1].wParam, SIZE_RESTORED);
  EXPECT_EQ(LOWORD(uintptr_t(seen[1].lParam)), 320);
  EXPECT_EQ(HIWORD(uintptr_t(seen[1].lParam)), 220);

  // A size alone sends WM_SIZE alone; a move to a negative place is told as
  // the low and high words of the client origin.
  gLog.clear();
  // SWP_NOMOVE makes the two zeros count for nothing; the window stays at (100, 50) and only its
  // size changes.
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 640, 500, SWP_NOMOVE);
  EXPECT_EQ(Ids(Only({WM_MOVE, WM_SIZE})), (std::vector<UINT>{WM_SIZE}));
  gLog.clear();
  // The size is the one already set, so only WM_MOVE follows. It reports the client origin and not
  // the window's: y is 0 + 20.
  MoveWindow(hwnd, -1024, 0, 640, 500, FALSE);
  seen = Only({WM_MOVE, WM_SIZE});
  ASSERT_EQ(Ids(seen), (std::vector<UINT>{WM_MOVE}));
  EXPECT_EQ(X(seen[0].lParam), -1024);
  EXPECT_EQ(Y(seen[0].lParam), 20);

  ASSERT_TRUE(SetMenu(hwnd, nullptr));
  ASSERT_TRUE(GetClientRect(hwnd, &r));
  EXPECT_EQ(r.bottom, 500);

  RECT a{0, 0, 320, 240};
  // TRUE asks for room for a menu bar, which moves the top to -20. The caption in the style adds
  // nothing, and with FALSE the rectangle stays unchanged.
  ASSERT_TRUE(AdjustWindowRect(&a, kGameStyle, TRUE));
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, -20);
  EXPECT_EQ(a.right, 320);
  EXPECT_EQ(a.bottom, 240);
  a = RECT{0, 0, 320, 240};
  ASSERT_TRUE(AdjustWindowRectEx(&a, kGameStyle, FALSE, WS_EX_APPWINDOW));
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 20);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 0);
}

TEST_F(WindowTest, CursorShapeAndDisplayCount) {
  HWND hwnd = StartWindow("at 0 mouse 150 100\n");
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // SetCursor returns the cursor it replaces, so calling it with null shows which one was set:
  // first the arrow, then none.
  EXPECT_EQ(SetCursor(nullptr), arrow);
  EXPECT_EQ(SetCursor(nullptr), nullptr);
  // Over the client DefWindowProc gives back the class cursor.
  DispatchAll();
  // The scripted move over the client sent WM_SETCURSOR, and DefWindowProc put the class's arrow
  // back in place of the null set above.
  EXPECT_EQ(SetCursor(nullptr), arrow);
  // ShowCursor returns the new display count. It starts at 0, so two hides give -1 and -2, and one
  // show brings it back to -1, which is still hidden.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), LONG(kGameStyle));
  EXPECT_EQ(GetWindowLong(hwnd, GWL_EXSTYLE), LONG(WS_EX_APPWINDOW));
}

// ---------------------------------------------------------- headless parts

TEST_F(WindowTest, HeadlessBoxesAnswerByButtonIndex) {
  Restart("at 0 answer 1\n");
  MSG m;
  PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);  // runs the script's answer
  EXPECT_EQ(MessageBox(nullptr, "Are you sure you want to exit?", "Quelfire", MB_YESNO | MB_ICONQUESTION), IDNO);

  struct Case {
    UINT type;
    int answer;  // -1: none queued
    int result;
  };
  // The answer is a button index from 0. With none queued the first button is given. An index past
  // the end gives the box's closing result: IDCANCEL for index 2 of OK/Cancel, and IDNO for index
  // 5 of Yes/No.
  const Case cases[] = {
      {MB_OK, -1, IDOK},      {MB_OK, 0, IDOK},          {MB_OK, 1, IDOK},       // beyond: closed
      {MB_OKCANCEL, -1, IDOK}, {MB_OKCANCEL, 1, IDCANCEL}, {MB_OKCANCEL, 2, IDCANCEL},
      {MB_YESNO, -1, IDYES},  {MB_YESNO, 1, IDNO},        {MB_YESNO, 5, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.answer);
    // A box uses up one queued answer. If it did not, a later case with -1 would get the answer of
    // an earlier one.
    if (c.answer >= 0) plat::HeadlessQueueAnswer(c.answer);
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.type | MB_ICONWARNING), c.result);
  }
  EXPECT_EQ(MessageBox(nullptr, nullptr, nullptr, MB_OK), IDOK);

  std::vector<plat::BoxRecord> boxes = plat::TakeShownBoxes();
  // One box from the script, nine from the table and the one with null strings, whose text and
  // caption are recorded as empty.
  ASSERT_EQ(boxes.size(), 1 + std::size(cases) + 1);
  EXPECT_EQ(boxes[0].text, "Are you sure you want to exit?");
  EXPECT_EQ(boxes[0].caption, "Quelfire");
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(boxes[0].result, IDNO);
  EXPECT_EQ(boxes.back().text, "");
  EXPECT_EQ(boxes.back().caption, "");
  // Taking the records empties the list.
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
}

TEST_F(WindowTest, FramesFileHasTimeAndHashPerPresent) {
  Restart("", "frames.txt");
  // Two rows of two pixels in rows of three; the third is not shown.
  const uint16_t pixels[] = {0x1234, 0xABCD, 0x5555, 0x0001, 0xFF00, 0x5555};
  // Width 2, height 2 and a pitch of 3 pixels: the two 0x5555 values lie between the rows' ends
  // and must not reach the hash.
  plat::PresentPicture(pixels, 2, 2, 3);
  // The frame's line starts with the clock's milliseconds, so the second present is written with
  // 40.
  plat::GetClock().AdvanceTo(40);
  plat::PresentPicture(pixels, 1, 1, 1);
  // The hash is XXH3 (64-bit) of the shown pixels' bytes, little-endian.
  const uint8_t shown[] = {0x34, 0x12, 0xCD, 0xAB, 0x01, 0x00, 0x00, 0xFF};
  // The second present shows one pixel, so its hash covers the first two bytes alone: 0x34, 0x12.
  const uint64_t both = XXH3_64bits(shown, 8), first = XXH3_64bits(shown, 2);
  EXPECT_EQ(plat::HashPicture(pixels, 2, 2, 3), both);
  EXPECT_EQ(plat::HashPicture(pixels, 0, 0, 0), XXH3_64bits(nullptr, 0));  // nothing hashed
  // Stopped before the file is read, so that both lines have been written out.
  platform_->Stop();

  std::ifstream in(platform_->PathOf("frames.txt"));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  char want[2][40];
  std::snprintf(want[0], sizeof want[0], "0 %016llx", static_cast<unsigned long long>(both));
  std::snprintf(want[1], sizeof want[1], "40 %016llx", static_cast<unsigned long long>(first));
  EXPECT_EQ(lines[0], want[0]);
  EXPECT_EQ(lines[1], want[1]);
}

TEST_F(WindowTest, PngEventWritesTheLastPictureAsRgb) {
  // The name is built beside the fixture's folder, not inside it, so the test removes the file
  // itself at the end.
  std::string path = platform_->folder() + "-shot.png";
  Restart("at 5 png " + path + "\n");
  const uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0x8410};
  // Presented at time 0. The event at 5 then writes this picture as the last one presented.
  plat::PresentPicture(pixels, 2, 2, 2);
  MSG m;
  while (plat::GetClock().NowMs() <= 5) PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);

  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, where setjmp then gives a non-zero
  // value. A read error below therefore ends in the failure message and does not run on.
  if (setjmp(png_jmpbuf(png)) != 0) {
    std::fclose(f);
    FAIL() << "cannot read " << path;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  EXPECT_EQ(png_get_image_width(png, info), 2u);
  EXPECT_EQ(png_get_image_height(png, info), 2u);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png_get_bit_depth(png, info), 8);
  // Two pixels of three bytes a row; the size, colour type and depth checked above are what make 6
  // bytes the right length.
  png_byte rows[2][6];
  png_read_row(png, rows[0], nullptr);
  png_read_row(png, rows[1], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  std::remove(path.c_str());
  // Five- and six-bit channels are widened by repeating their top bits. For 0x8410 red and blue
  // are 16, giving 128 + 4 = 132, and green is 32, giving 128 + 2 = 130. A full channel such as
  // the red of 0xF800 reaches 255 this way, where a plain shift would stop at 248.
  const png_byte expected[2][6] = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 132, 130, 132}};
  for (int y = 0; y < 2; ++y) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[y][i], expected[y][i]) << y << "," << i;
  }
}

}  // namespace
