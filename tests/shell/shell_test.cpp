// The shell against recording stand-ins: frame order, the clock's gating and
// the start count-down, the message loop's choices, pausing on activation and
// around the menu loop, the close command and the swallowed system input.
#include "shell/shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "display/display.h"
#include "engine/events.h"
#include "engine/heap.h"
#include "engine/scan.h"
#include "engine/task.h"
#include "engine/ticks.h"
#include "framework/winmenu.h"
#include "platform/platform.h"
#include "shell_fakes.h"

namespace {

using Calls = std::vector<std::string>;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quelfire-shell-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    fakes::Reset();
  }
  void TearDown() override {
    if (_SysMem) klSYSTEM_Deinit();
    if (plat::IsStarted()) plat::Stop();
    std::filesystem::remove_all(dir_);
  }
  // Starts the layer headless on the virtual clock with `script`, then the
  // shell as WinMain does, up to its message loop.
  void Start(const std::string& script = "") {
    plat::Options options;
    options.scriptText = script;
    ASSERT_TRUE(plat::Start(options));
    int code = -1;
    ASSERT_TRUE(AppStartUp(plat::InstanceOf(&AppResources), &code));
    // The display would place the window: client area 320 x 240 at (100, 120).
    SetWindowPos(hwndApp, nullptr, 100, 100, 320, 260, SWP_NOZORDER);
    fakes::calls.clear();
  }
  // The calls other than those every frame makes.
  static Calls Notable() {
    Calls out;
    for (const std::string& c : fakes::calls)
      if (c != "ProcessScreenStart" && c != "PrepareViewports" && c != "ProcessViewports" &&
          c != "ProcessScreenFinish" && c != "CalcScreenRects" && c != "DDRePaintScreen")
        out.push_back(c);
    return out;
  }
  void FailedRestoreSetsTheMode(int full, const char* mode) {
    // The key at 15 ends the paused wait so the test can look in between.
    Start("at 10 focus lost\nat 15 key 0x41 down\nat 20 focus gained\n");
    fakes::restoreResult = false;
    RunUntil(15);
    nFullScreen = full;
    fakes::calls.clear();
    RunUntil(25);
    EXPECT_EQ(bAppPaused, 0);
    EXPECT_EQ(Notable(), (Calls{"DDRestoreSurfaces", mode}));
    nFullScreen = 0;
  }
  // Runs message-loop passes until the clock reaches `ms` or the loop ends.
  void RunUntil(uint32_t ms) {
    while (GetTickCount() < ms && bAppRunning && MessageLoopPass()) {
    }
  }
  std::string dir_;
};

// A recording procedure for the event lists.
void Record(intptr_t user, intptr_t) { fakes::calls.push_back(reinterpret_cast<const char*>(user)); }
void DestroyAppWindow(intptr_t, intptr_t) { DestroyWindow(hwndApp); }

TEST_F(ShellTest, OneFrameRunsTheListsAndViewportsInOrder) {
  Start();
  CreateIEvent(EVLIST_SYSTEM, Record, intptr_t("list 0"), 0);
  CreateIEvent(EVLIST_SCREEN_START, Record, intptr_t("list 1"), 10);
  CreateIEvent(EVLIST_SCREEN_FINISH, Record, intptr_t("list 2"), 10);
  klSYSTEM_GameLoop();
  EXPECT_EQ(fakes::calls, (Calls{"list 0", "ProcessScreenStart", "list 1", "PrepareViewports", "ProcessViewports",
                                 "ProcessScreenFinish", "list 2"}));
}

TEST_F(ShellTest, LostSurfacesAreRestoredFirstAndAFailedRestorePauses) {
  Start();
  fakes::FakeSurface front, back;
  lpFrontBuffer = &front;
  lpBackBuffer = &back;
  back.lost = DDERR_SURFACELOST;  // only the back surface is lost

  klSYSTEM_GameLoop();
  EXPECT_EQ(fakes::calls.front(), "DDRestoreSurfaces");
  EXPECT_EQ(fakes::calls.size(), 5u);  // restored: the frame goes on
  EXPECT_EQ(bAppPaused, 0);

  fakes::calls.clear();
  fakes::restoreResult = false;
  klSYSTEM_GameLoop();
  EXPECT_EQ(fakes::calls, Calls{"DDRestoreSurfaces"});
  EXPECT_EQ(bAppPaused, 1);
  lpFrontBuffer = lpBackBuffer = nullptr;
}

TEST_F(ShellTest, AWindowDestroyedDuringAFrameEndsThatFrame) {
  Start();
  fakes::menuCallbackResult = 1;
  CreateIEvent(EVLIST_SYSTEM, DestroyAppWindow, 0, 0);
  klSYSTEM_GameLoop();
  EXPECT_EQ(hwndApp, nullptr);
  EXPECT_EQ(bAppRunning, 0);
  EXPECT_EQ(fakes::calls, Calls{});  // no screen start, viewports or presentation
}

TEST(ShellClock, CountsOnlyWhileActiveUnpausedAndNotChangingMode) {
  struct Case {
    int active, paused, changing;
    bool counts;
  };
  const Case cases[] = {{1, 0, 0, true},  {0, 0, 0, false}, {1, 1, 0, false}, {1, 0, 1, false},
                        {0, 1, 1, false}, {0, 1, 0, false}, {0, 0, 1, false}, {1, 1, 1, false}};
  for (const Case& c : cases) {
    bAppActive = c.active;
    bAppPaused = c.paused;
    bChangingMode = c.changing;
    RealTimerTickOver = 7;
    GameSyncCounter = 3;
    nShowDevelopLogo = 2;
    GameTimerCallback(0, 0, 0, 0, 0);
    EXPECT_EQ(RealTimerTickOver.load(), c.counts ? 8u : 7u);
    EXPECT_EQ(GameSyncCounter.load(), c.counts ? 2 : 3);
    EXPECT_EQ(nShowDevelopLogo.load(), c.counts ? 1 : 2);
  }
  // Neither count-down goes below zero.
  bAppActive = 1;
  bAppPaused = 0;
  bChangingMode = 0;
  GameSyncCounter = 0;
  nShowDevelopLogo = 0;
  GameTimerCallback(0, 0, 0, 0, 0);
  EXPECT_EQ(GameSyncCounter.load(), 0);
  EXPECT_EQ(nShowDevelopLogo.load(), 0);
}

TEST_F(ShellTest, RootTaskAppearsAfter120CountedTicks) {
  Start();
  RunUntil(1919);
  EXPECT_EQ(roottask, nullptr);
  RunUntil(1921);
  ASSERT_NE(roottask, nullptr);
  EXPECT_EQ(fakes::mainTaskCreates, 1);
  EXPECT_EQ(fakes::mainTaskCreatedAtTick, 120u);  // 120 ticks of 16 ms
  EXPECT_EQ(fakes::mainTaskCreatedAtMs, 1920u);
}

TEST_F(ShellTest, AMinimisedStartDelaysTheRootTaskAndARefusalIsRetried) {
  // 50 ticks (16..800 ms: the tick due at 800 runs before the minimise of the
  // same time); none while minimised; the remaining 70 from 1312 ms on reach
  // 120 at 1312 + 69 * 16 = 2416 ms. The refusal there is retried on the next
  // pass, one idle millisecond later.
  Start("at 800 minimise\nat 1300 restore\n");
  fakes::mainTaskCreateResult = -1;
  RunUntil(2500);
  ASSERT_NE(roottask, nullptr);
  EXPECT_EQ(fakes::mainTaskCreates, 2);
  EXPECT_EQ(fakes::mainTaskCreatedAtTick, 120u);
  EXPECT_EQ(fakes::mainTaskCreatedAtMs, 2417u);
}

TEST_F(ShellTest, MessageLoopChoosesBetweenDispatchWaitAndFrame) {
  enum Choice { kDispatch, kWait, kFrame };
  struct Case {
    bool message;
    int paused, active, full;
    Choice choice;
  };
  const Case cases[] = {
      {true, 0, 1, 0, kDispatch}, {true, 1, 0, 1, kDispatch}, {false, 1, 1, 0, kWait},
      {false, 0, 1, 1, kFrame},   {false, 0, 0, 0, kFrame},   {false, 0, 0, 1, kWait},
  };
  // A key every 100 ms ends every wait.
  std::string script;
  for (int t = 100; t <= 1000; t += 100) script += "at " + std::to_string(t) + " key 0x41 down\n";
  Start(script);
  MSG m;
  for (const Case& c : cases) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);  // painting validates
    if (c.message) PostMessage(hwndApp, WM_USER, 0, 0);
    bAppPaused = c.paused;
    bAppActive = c.active;
    nFullScreen = c.full;
    fakes::calls.clear();
    DWORD before = GetTickCount();
    ASSERT_TRUE(MessageLoopPass());
    bool framed = !fakes::calls.empty() && fakes::calls.back() == "ProcessScreenFinish";
    bool pending = PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    switch (c.choice) {
      case kDispatch:
        EXPECT_FALSE(framed);
        EXPECT_FALSE(pending && m.message == WM_USER);
        break;
      case kWait:  // slept until the next key arrived, and left it queued
        EXPECT_FALSE(framed);
        EXPECT_GT(GetTickCount(), before);
        EXPECT_TRUE(pending);
        EXPECT_EQ(m.message, WM_KEYDOWN);
        break;
      case kFrame:
        EXPECT_TRUE(framed);
        break;
    }
  }
  nFullScreen = 0;
}

TEST_F(ShellTest, LosingTheForegroundPausesAndRegainingItResumes) {
  // The key at 15 ends the paused wait so the test can look in between.
  Start("at 10 focus lost\nat 15 key 0x41 down\nat 20 focus gained\n");
  RunUntil(15);
  EXPECT_EQ(bAppPaused, 1);
  EXPECT_EQ(bAppActive, 0);
  fakes::calls.clear();
  RunUntil(25);
  EXPECT_EQ(bAppActive, 1);
  EXPECT_EQ(bAppPaused, 0);
  EXPECT_EQ(Notable(), Calls{"DDRestoreSurfaces"});
}

TEST_F(ShellTest, AFailedRestoreOnActivationSetsTheWindowedModeAgain) {
  FailedRestoreSetsTheMode(0, "DDSetMode 0 320 240 16");
}

TEST_F(ShellTest, AFailedRestoreOnActivationSetsTheFullScreenModeAgain) {
  FailedRestoreSetsTheMode(1, "DDSetMode 1 640 480 16");
}

TEST_F(ShellTest, TheMenuLoopPausesAPlayingMovieAndResumesOnlyWhatItPaused) {
  Start("at 10 command 202\nat 20 command 203\n");
  fakes::moviePlaying = true;
  RunUntil(15);
  EXPECT_EQ(Notable(), (Calls{"NMPPause 1", "NMPPause 0", "GameMenuCallback 202"}));

  fakes::calls.clear();
  fakes::moviePaused = true;  // paused by the game: the menu leaves it paused
  RunUntil(25);
  EXPECT_EQ(Notable(), Calls{"GameMenuCallback 203"});
  EXPECT_TRUE(fakes::moviePaused);
  EXPECT_EQ(nAppInMenu, 0);
}

TEST_F(ShellTest, TheModesPopUpShowsFullScreenChecked) {
  Start("at 10 command 202\nat 20 command 202\n");
  RunUntil(15);
  EXPECT_EQ(CheckMenuItem(hmenuApp, 200, MF_BYCOMMAND | MF_UNCHECKED), MF_UNCHECKED);
  nFullScreen = 1;
  RunUntil(25);
  EXPECT_EQ(CheckMenuItem(hmenuApp, 200, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  nFullScreen = 0;
}

TEST_F(ShellTest, MenuModeCallsGdiOnlyOnTheOutermostStep) {
  Start();
  fakes::FakeDirectDraw dd;
  lpdd = &dd;
  EnableMenu(TRUE);
  EnableMenu(TRUE);
  EXPECT_EQ(dd.flips, 1);
  EXPECT_EQ(bAppGDIActive, 1);
  EnableMenu(FALSE);
  EXPECT_EQ(bAppGDIActive, 1);
  EnableMenu(FALSE);
  EXPECT_EQ(bAppGDIActive, 0);
  EXPECT_EQ(nAppInMenu, 0);
  EnableMenu(FALSE);  // an unmatched exit stays at zero
  EXPECT_EQ(nAppInMenu, 0);
  lpdd = nullptr;
}

TEST_F(ShellTest, ClosingTheWindowIsTheExitCommand) {
  Start("at 10 close\n");
  RunUntil(15);
  EXPECT_EQ(Notable(), Calls{"GameMenuCallback 101"});
  EXPECT_NE(hwndApp, nullptr);  // the game's callback took it
}

TEST_F(ShellTest, TheShellAsksBeforeExiting) {
  Start("at 0 answer 1\nat 10 close\nat 20 close\n");
  fakes::menuCallbackResult = 0;
  RunUntil(15);
  auto boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Are you sure you want to exit?");
  EXPECT_EQ(boxes[0].caption, "Confirm!");
  EXPECT_NE(hwndApp, nullptr);  // answered No
  RunUntil(25);
  EXPECT_EQ(hwndApp, nullptr);  // answered Yes (the first button)
  EXPECT_EQ(bAppRunning, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 0u);
}

TEST_F(ShellTest, SystemKeysAndSomeSystemCommandsAreSwallowed) {
  Start();
  fakes::FakeDirectDraw dd;
  lpdd = &dd;
  for (UINT sc : {SC_KEYMENU, SC_SCREENSAVE, SC_MONITORPOWER}) {
    EXPECT_EQ(SendMessage(hwndApp, WM_SYSCOMMAND, sc, 0), 0);
  }
  const LPARAM altF4 = LPARAM(1 | (1 << 29));
  EXPECT_EQ(SendMessage(hwndApp, WM_SYSKEYDOWN, 0x73, altF4), 0);
  EXPECT_EQ(SendMessage(hwndApp, WM_SYSKEYDOWN, 0x79, 1), 0);  // F10
  EXPECT_EQ(dd.flips, 0);  // no menu loop was entered
  EXPECT_EQ(fakes::calls, Calls{});
  EXPECT_NE(hwndApp, nullptr);

  // Other system commands reach the default handling: SC_CLOSE closes.
  SendMessage(hwndApp, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(fakes::calls, Calls{"GameMenuCallback 101"});
  lpdd = nullptr;
}

TEST_F(ShellTest, WindowPositionsLeftOfOrAboveTheScreenStayNegative) {
  Start();
  SendMessage(hwndApp, WM_MOVE, 0, MAKELPARAM(-20, -5));
  EXPECT_EQ(nWindowXPos, -20);
  EXPECT_EQ(nWindowYPos, -5);
  SendMessage(hwndApp, WM_MOVE, 0, MAKELPARAM(300, 200));
  EXPECT_EQ(nWindowXPos, 300);
  EXPECT_EQ(nWindowYPos, 200);
}

TEST_F(ShellTest, ButtonsAreCountedAndForgottenWhenTheFocusGoes) {
  // The window's client area starts at (100, 120): below the 20-pixel bar.
  Start("at 10 mouse 150 150\nat 10 button left down\nat 20 focus lost\nat 30 focus gained\n");
  RunUntil(15);
  EXPECT_EQ(bLButtonDown, 1);
  EXPECT_EQ(nLButtonDownCount, 1);
  EXPECT_EQ(bInClientWindow, 1);
  RunUntil(35);
  EXPECT_EQ(bLButtonDown, 0);
  EXPECT_EQ(nLButtonUpCount, 0);
}

TEST_F(ShellTest, OneFrameServesTimersThenTicksThenInputDevices) {
  Start();
  ITask* task = CreateITask(fakes::kRecorderTaskType, nullptr, 0, 0);
  ASSERT_NE(task, nullptr);
  // Made in the opposite order, so only the events' priorities give the order.
  OpenInputDevice(0, 0, task);
  CreateITick(task, 0);
  SetITimer(CreateITimer(task, 0), 1, true);
  fakes::calls.clear();
  klSYSTEM_GameLoop();
  ASSERT_GE(fakes::calls.size(), 3u);
  EXPECT_EQ(Calls(fakes::calls.begin(), fakes::calls.begin() + 3), (Calls{"timer", "tick", "input"}));
}

// Window messages whose handling shows only in what they leave behind.
TEST_F(ShellTest, WindowMessagesLeaveTheirState) {
  struct Case {
    const char* name;
    int full;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;  // -1: not looked at
    std::function<bool()> after;
  };
  fakes::FakeDirectDraw dd;
  const WPARAM other = 0x1234;  // some other window's handle
  const Case cases[] = {
      {"restored in a window", 0, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300), -1,
       [] { return nWindowScrnWid == 400 && nWindowScrnHgt == 300 && nOutScrnWid == 400 && nOutScrnHgt == 300; }},
      {"maximized", 0, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(500, 360), -1,
       [] { return nWindowScrnWid == 500 && nWindowScrnHgt == 360 && nOutScrnWid == 500 && nOutScrnHgt == 360; }},
      {"restored in full screen", 1, WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300), -1,
       [] { return nWindowScrnWid == 320 && fakes::calls == Calls{"PositionGameWindow"}; }},
      {"another window's palette in a window", 0, WM_PALETTECHANGED, other, 0, -1, [] { return bAppPaused == 1; }},
      {"another window's palette in full screen", 1, WM_PALETTECHANGED, other, 0, -1,
       [] { return bAppPaused == 0; }},
      {"its own palette", 0, WM_PALETTECHANGED, 0, 0, -1, [] { return bAppPaused == 0; }},
      {"cursor over the picture", 0, WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 0,
       [] { return SetCursor(nullptr) == nullptr; }},
      {"frame click in full screen", 1, WM_NCLBUTTONDOWN, HTMENU, 0, 0, [&dd] { return dd.flips == 0; }},
      {"frame click in a window", 0, WM_NCLBUTTONDOWN, HTMENU, 0, -1, [&dd] { return dd.flips == 1; }},
  };
  for (const Case& c : cases) {
    Start();
    lpdd = &dd;
    dd.flips = 0;
    nWindowScrnWid = nOutScrnWid = 320;
    nWindowScrnHgt = nOutScrnHgt = 240;
    bInClientWindow = 1;
    nFullScreen = c.full;
    fakes::calls.clear();
    WPARAM wParam = c.msg == WM_PALETTECHANGED && c.wParam == 0 ? WPARAM(hwndApp) : c.wParam;
    LRESULT r = SendMessage(hwndApp, c.msg, wParam, c.lParam);
    if (c.result != -1) {
      EXPECT_EQ(r, c.result) << c.name;
    }
    EXPECT_TRUE(c.after()) << c.name;
    nFullScreen = 0;
    lpdd = nullptr;
    klSYSTEM_Deinit();
    plat::Stop();
  }
}

TEST_F(ShellTest, TheCursorIsLeftAloneOffThePicture) {
  Start();
  bInClientWindow = 0;
  EXPECT_NE(SendMessage(hwndApp, WM_SETCURSOR, 0, MAKELPARAM(HTMENU, WM_MOUSEMOVE)), 0);  // the default's answer
}

TEST_F(ShellTest, TheShellSwitchesFullScreenWhenTheGameDoesNot) {
  Start();
  fakes::menuCallbackResult = 0;
  SendMessage(hwndApp, WM_COMMAND, 200, 0);
  EXPECT_EQ(Notable(), (Calls{"GameMenuCallback 200", "DDSwitchFullScreen"}));
  fakes::calls.clear();
  const uint32_t flags = nViewportFlags;
  nViewportFlags &= ~VPF_ALLOWSWITCH;
  SendMessage(hwndApp, WM_COMMAND, 200, 0);
  nViewportFlags = flags;
  EXPECT_EQ(Notable(), Calls{"GameMenuCallback 200"});
}

TEST_F(ShellTest, GdiModeKeepsTheFullScreenPicture) {
  Start();
  fakes::FakeSurface front, back;
  lpFrontBuffer = &front;
  lpBackBuffer = &back;
  EnableGDI(TRUE);
  EXPECT_EQ(back.blits, 0);  // in a window nothing is copied
  nFullScreen = 1;
  EnableGDI(TRUE);
  EXPECT_EQ(back.blits, 1);
  EnableGDI(FALSE);
  EXPECT_EQ(back.blits, 1);
  nFullScreen = 0;
  lpFrontBuffer = lpBackBuffer = nullptr;
}

TEST_F(ShellTest, ShutDownStopsTheClock) {
  Start();
  Sleep(100);
  const uint32_t ticks = RealTimerTickOver.load();
  EXPECT_GE(ticks, 5u);
  klSYSTEM_Deinit();
  Sleep(100);
  EXPECT_EQ(RealTimerTickOver.load(), ticks);
}

TEST_F(ShellTest, TheGamesExitRequestEndsTheProgramWithItsStatus) {
  Start();
  PostMessage(hwndApp, WM_GAMEEXIT, 1, 0);
  RunUntil(10);
  EXPECT_EQ(hwndApp, nullptr);
  EXPECT_EQ(bAppRunning, 0);
  EXPECT_EQ(RunMessageLoop(), 1);
}

TEST_F(ShellTest, AMissingMenuIsReportedAndTheProgramRunsWithoutOne) {
  plat::Options options;
  ASSERT_TRUE(plat::Start(options));
  static const plat::ResourceModule kNoMenus = {nullptr, 0};
  int code = -1;
  ASSERT_TRUE(AppStartUp(plat::InstanceOf(&kNoMenus), &code));
  EXPECT_EQ(hmenuApp, nullptr);
  EXPECT_EQ(bAppRunning, 1);
  auto boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Faile to load menu resource.");
  EXPECT_EQ(boxes[0].caption, "Zov95 Oved Irozad");
}

LRESULT OtherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(ShellStartUp, AFailedStartUpStepEndsWithStatus1) {
  struct Case {
    const char* text;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"Faile to register class.",
       [] {
         WNDCLASS wc{};
         wc.lpfnWndProc = OtherProc;
         wc.lpszClassName = "Quelfire";
         RegisterClass(&wc);
       }},
      {"Faile to open window.",  // the program has one top-level window, and another holds it
       [] {
         WNDCLASS wc{};
         wc.lpfnWndProc = OtherProc;
         wc.lpszClassName = "Other";
         RegisterClass(&wc);
         CreateWindowEx(0, "Other", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
       }},
      {"Not enough memory to start.", [] { __memorysize = 0x80000000u; }},
  };
  for (const Case& c : cases) {
    char tmpl[] = "/tmp/quelfire-shell-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    ASSERT_TRUE(plat::Start(plat::Options{}));
    c.prepare();
    int code = -1;
    EXPECT_FALSE(AppStartUp(plat::InstanceOf(&AppResources), &code)) << c.text;
    EXPECT_EQ(code, 1) << c.text;
    auto boxes = plat::TakeShownBoxes();
    ASSERT_FALSE(boxes.empty()) << c.text;
    EXPECT_EQ(boxes.back().text, c.text);
    EXPECT_EQ(_SysMem, nullptr) << c.text;
    __memorysize = kHeapSize;
    plat::Stop();
    std::filesystem::remove_all(dir);
  }
}

TEST(ShellClock, TheSyncCountDownNeverWrapsUnderAConcurrentStore) {
  // The window thread sets the count while the timer thread counts it down:
  // a store of 0 between the callback's test and its decrement must not
  // leave 65535. (A count-down that is not one atomic step wraps within
  // these iterations in most runs.)
  bAppActive = 1;
  bAppPaused = 0;
  bChangingMode = 0;
  std::atomic<bool> done{false};
  std::thread setter([&] {
    while (!done.load()) {
      GameSyncCounter.store(1);
      GameSyncCounter.store(0);
    }
  });
  bool wrapped = false;
  for (int i = 0; i < 5000000 && !wrapped; ++i) {
    GameTimerCallback(0, 0, 0, 0, 0);
    wrapped = GameSyncCounter.load() > 1;
  }
  done = true;
  setter.join();
  EXPECT_FALSE(wrapped);
}


}  // namespace
