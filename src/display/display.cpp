// The display manager. Until the DirectDraw display arrives this holds the
// display state the shell reads and keeps the program in a window of the
// game's size, without surfaces.
#include "display/display.h"

int nFullScreen = 0;
int nGameScrnWid = 320, nGameScrnHgt = 240, nGameScrnBpp = 16;
int nOutScrnWid = 320, nOutScrnHgt = 240, nOutScrnBpp = 16;
int nWindowXPos = 100, nWindowYPos = 100, nWindowScrnWid = 320, nWindowScrnHgt = 240;
int nFullScrnWid = 640, nFullScrnHgt = 480, nFullScrnBpp = 16;
std::atomic<int> bChangingMode{0};
int bValidFrame = 0;
uint32_t nViewportFlags = VPF_PRETRANS | VPF_OFFSCREENBUFFERS | VPF_ALLOWSWITCH;
std::atomic<uint16_t> GameSyncCounter{1};
LPDIRECTDRAW lpdd = nullptr;
LPDIRECTDRAWSURFACE lpFrontBuffer = nullptr;
LPDIRECTDRAWSURFACE lpBackBuffer = nullptr;
LPDIRECTDRAWSURFACE lpDrawBuffer = nullptr;

BOOL ViewportOpen(int, int) {
  bValidFrame = 0;
  return DDSetMode(0, nGameScrnWid, nGameScrnHgt, nGameScrnBpp);
}

void ViewportClose(void) {}

BOOL DDSetMode(int, int width, int height, int bpp) {
  bChangingMode = 1;
  nFullScreen = 0;
  nOutScrnWid = width;
  nOutScrnHgt = height;
  nOutScrnBpp = bpp;
  nWindowScrnWid = width;
  nWindowScrnHgt = height;
  SetMenu(hwndApp, hmenuApp);
  PositionGameWindow();
  bChangingMode = 0;
  return TRUE;
}

BOOL DDSwitchFullScreen(void) { return TRUE; }
BOOL DDRestoreSurfaces(void) { return TRUE; }
void DDRePaintScreen(void) {}
void VidToSysCopy(void) {}
void CalcScreenRects(void) {}

void PositionGameWindow(void) {
  RECT r{nWindowXPos, nWindowYPos, nWindowXPos + nWindowScrnWid, nWindowYPos + nWindowScrnHgt};
  AdjustWindowRectEx(&r, DWORD(GetWindowLong(hwndApp, GWL_STYLE)), GetMenu(hwndApp) != nullptr,
                     DWORD(GetWindowLong(hwndApp, GWL_EXSTYLE)));
  SetWindowPos(hwndApp, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOREDRAW);
}
