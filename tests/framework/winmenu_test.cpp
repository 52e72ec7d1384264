// The window-menu hooks against recording stand-ins of the display and the
// movie player, on the headless layer: every command's calls and result,
// Exit's deferred request, the about box and its dialog procedure, and the
// start-up display mode.
#include "framework/winmenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "media/nmp.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"

namespace {

std::vector<std::string> calls;
bool moviePlaying = false;
bool moviePaused = false;

}  // namespace

// ---- Stand-ins of the display and the movie player.
int nFullScreen = 0;
int UseLowRes = 0;
uint32_t nViewportFlags = VPF_ALLOWSWITCH;
HWND hwndApp = nullptr;
int nAppExitCode = 0;
HINSTANCE hInstApp = nullptr;
BOOL DDSwitchFullScreen(void) {
  calls.push_back("DDSwitchFullScreen");
  nFullScreen = !nFullScreen;
  return TRUE;
}
void SetGameScreenWindowSize(int width, int height, int flags) {
  calls.push_back("SetGameScreenWindowSize " + std::to_string(width) + " " + std::to_string(height) + " " +
                  std::to_string(flags));
}
BOOL DDSetMode(int full, int w, int h, int bpp) {
  calls.push_back("DDSetMode " + std::to_string(full) + " " + std::to_string(w) + " " + std::to_string(h) + " " +
                  std::to_string(bpp));
  return TRUE;
}
BOOL NMPIsMoviePlaying(void) { return moviePlaying; }
BOOL NMPIsPaused(void) { return moviePaused; }
void NMPPause(int pause) {
  calls.push_back("NMPPause " + std::to_string(pause));
  moviePaused = pause != 0;
}

namespace {

using Calls = std::vector<std::string>;

LRESULT TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

const plat::DialogTemplate kTemplates[] = {{"AppAbout", "About Quelfire", "Quelfire 1.0"}};

class WinMenuTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    MakeWindow();
  }
  // The game window, on the layer as it is now started.
  void MakeWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = TestWndProc;
    wc.lpszClassName = "Quelfire";
    ASSERT_NE(RegisterClass(&wc), 0);
    hwndApp = CreateWindowEx(0, "Quelfire", "Quelfire", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(hwndApp, nullptr);
    plat::SetDialogTemplates(kTemplates, 1);
  }
  void TearDown() override {
    plat::SetDialogTemplates(nullptr, 0);
    hwndApp = nullptr;
    test::HeadlessTest::TearDown();
  }
  // The exit requests waiting in the queue, by their status.
  static std::vector<WPARAM> TakeExitRequests() {
    std::vector<WPARAM> out;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_GAMEEXIT) {
        out.push_back(m.wParam);
      } else {
        DispatchMessage(&m);  // painting validates the window
      }
    }
    return out;
  }
};

TEST_F(WinMenuTest, EveryCommandDoesWhatItShould) {
  struct Case {
    int command;
    int full, playing, paused, allowSwitch;
    Calls expected;
    int result;
    int skip;   // bSkipMovie afterwards
    int exits;  // exit requests queued
  };
  const std::string small = "SetGameScreenWindowSize 320 240 1", large = "SetGameScreenWindowSize 640 480 1";
  const Case cases[] = {
      {101, 0, 0, 0, 1, {small}, 1, 0, 1},
      {101, 1, 0, 0, 1, {"DDSwitchFullScreen", small}, 1, 0, 1},
      {102, 0, 1, 0, 1, {"NMPPause 1"}, 1, 0, 0},
      {102, 0, 1, 1, 1, {"NMPPause 0"}, 1, 0, 0},
      {102, 0, 0, 0, 1, {}, 1, 0, 0},
      {103, 0, 1, 0, 1, {}, 0, 1, 0},
      {103, 0, 0, 0, 1, {}, 0, 0, 0},
      {200, 0, 0, 0, 1, {"DDSwitchFullScreen"}, 1, 0, 0},
      {200, 1, 0, 0, 1, {"DDSwitchFullScreen"}, 1, 0, 0},
      {200, 0, 0, 0, 0, {}, 1, 0, 0},
      {202, 0, 0, 0, 1, {small}, 1, 0, 0},
      {202, 1, 0, 0, 1, {"DDSwitchFullScreen", small}, 1, 0, 0},
      {203, 0, 0, 0, 1, {large}, 1, 0, 0},
      {203, 1, 0, 0, 1, {"DDSwitchFullScreen", large}, 1, 0, 0},
      {204, 0, 1, 0, 1, {}, 0, 0, 0},
      {0, 0, 1, 0, 1, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    nFullScreen = c.full;
    moviePlaying = c.playing;
    moviePaused = c.paused;
    nViewportFlags = c.allowSwitch ? uint32_t(VPF_ALLOWSWITCH) : 0u;
    bSkipMovie = 0;
    calls.clear();
    const std::string name = "command " + std::to_string(c.command) + (c.full ? " in full screen" : "");
    EXPECT_EQ(GameMenuCallback(hwndApp, c.command), c.result) << name;
    EXPECT_EQ(calls, c.expected) << name;
    EXPECT_EQ(bSkipMovie, c.skip) << name;
    EXPECT_EQ(TakeExitRequests().size(), size_t(c.exits)) << name;
    EXPECT_TRUE(IsWindow(hwndApp)) << name;  // Exit only asks; the shell destroys the window
  }
  EXPECT_TRUE(plat::TakeShownBoxes().empty());  // no command asked anything
}

TEST_F(WinMenuTest, ExitAsksToEndWithTheStatusOfTheStartUp) {
  GameMenuCallback(hwndApp, 101);
  EXPECT_EQ(TakeExitRequests(), std::vector<WPARAM>{0});
  nExitStatus = 1;  // a start-up check has failed
  GameMenuCallback(hwndApp, 101);
  EXPECT_EQ(TakeExitRequests(), std::vector<WPARAM>{1});
}

TEST_F(WinMenuTest, TheAboutBoxPausesAPlayingMovieWhileItIsOpen) {
  struct Case {
    int playing, paused;
    Calls expected;
  };
  const Case cases[] = {
      {1, 0, {"NMPPause 1", "NMPPause 0"}},
      {1, 1, {}},  // paused already: it stays paused
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    moviePlaying = c.playing;
    moviePaused = c.paused;
    calls.clear();
    EXPECT_EQ(GameMenuCallback(hwndApp, 400), 1);
    EXPECT_EQ(calls, c.expected) << c.playing << c.paused;
    EXPECT_EQ(moviePaused, c.paused != 0);
    const auto boxes = plat::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "About Quelfire");
    EXPECT_EQ(boxes[0].text, "Quelfire 1.0");
  }
}

// A procedure that never ends its dialog.
BOOL Stubborn(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(WinMenuTest, TheAboutBoxEndsWithItsOkButton) {
  // The script's answer chooses the box's button; an MB_OK box has only OK.
  Restart("at 0 answer 0\nat 0 answer 1\n");
  MakeWindow();
  EXPECT_EQ(DialogBox(nullptr, "AppAbout", hwndApp, AppAbout), 1);
  EXPECT_EQ(DialogBox(nullptr, "AppAbout", hwndApp, AppAbout), 1);
  EXPECT_EQ(DialogBox(nullptr, "AppAbout", hwndApp, Stubborn), 0);
  EXPECT_EQ(DialogBox(nullptr, "NoSuchDialog", hwndApp, AppAbout), -1);
  EXPECT_EQ(plat::TakeShownBoxes().size(), 3u);
  EXPECT_FALSE(EndDialog(hwndApp, 1));  // no dialog is open

  EXPECT_EQ(AppAbout(nullptr, WM_INITDIALOG, 0, 0), TRUE);
  EXPECT_EQ(AppAbout(nullptr, WM_COMMAND, 1, 0), FALSE);
  EXPECT_EQ(AppAbout(nullptr, WM_CLOSE, 0, 0), FALSE);
}

TEST(WinMenuMode, TheProgramStartsFullScreenAt640x480) {
  calls.clear();
  DefaultModeCallback();
  EXPECT_EQ(calls, Calls{"DDSetMode 1 640 480 16"});
}

}  // namespace
