// The game's window-menu hooks (winmenu.h): Exit, the movie pause and skip
// commands, full screen and the two window sizes, the about box; the
// start-up display mode; the about box's dialog procedure.
#include "framework/winmenu.h"

#include "display/display.h"
#include "engine/filesys.h"
#include "engine/winutils.h"
#include "media/nmp.h"
#include "platform/dialog.h"

int bSkipMovie = 0;
int nExitStatus = 0;

namespace {

void LeaveFullScreen(void) {
  if (nFullScreen) DDSwitchFullScreen();
}

// Exit: back to a window of the game's size, then the program's end. The
// window is destroyed by the shell when it takes the request from the queue:
// Exit may come from inside a frame (the first task's end, the exit query),
// and the rest of that frame still runs on the window.
void ExitGame(void) {
  LeaveFullScreen();
  SetGameScreenWindowSize(320, 240, 1);
  if (hwndApp) PostMessage(hwndApp, WM_GAMEEXIT, WPARAM(nExitStatus), 0);
}

void ShowAbout(HWND owner) {
  bool pausedHere = false;
  if (NMPIsMoviePlaying() && !NMPIsPaused()) {
    NMPPause(1);
    pausedHere = true;
  }
  DialogBox(hInstApp, "AppAbout", owner, AppAbout);
  if (NMPIsMoviePlaying() && NMPIsPaused() && pausedHere) NMPPause(0);
}

}  // namespace

int GameMenuCallback(HWND hwnd, int command) {
  switch (command) {
    case 101:
      ExitGame();
      return 1;
    case 102:
      if (NMPIsMoviePlaying()) NMPPause(NMPIsPaused() ? 0 : 1);
      return 1;
    case 103:
      if (NMPIsMoviePlaying()) bSkipMovie = 1;
      return 0;
    case 200:
      if (nViewportFlags & VPF_ALLOWSWITCH) DDSwitchFullScreen();
      return 1;
    case 202:
      LeaveFullScreen();
      SetGameScreenWindowSize(320, 240, 1);
      return 1;
    case 203:
      LeaveFullScreen();
      SetGameScreenWindowSize(640, 480, 1);
      return 1;
    case 400:
      ShowAbout(hwnd);
      return 1;
    default:
      return 0;
  }
}

void DefaultModeCallback(void) { DDSetMode(1, 640, 480, 16); }

BOOL AppAbout(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Centred on the game window unless full screen in the game's own
      // mode. A box of the platform's dialogs has no window rectangle (the
      // layer shows it over the game window itself), and CentreWindow needs
      // one to measure.
      RECT rect;
      if (!(nFullScreen && UseLowRes) && GetWindowRect(dialog, &rect)) CentreWindow(dialog, hwndApp);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
      return FALSE;
    default:
      return FALSE;
  }
}
