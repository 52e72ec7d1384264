// The display manager: the DirectDraw object and surfaces, display modes,
// full-screen and window switching, the window's placement, the draw buffer,
// repainting and surface recovery.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win32.h"

// Viewport flags (nViewportFlags)
enum : uint32_t {
  VPF_PRETRANS = 0x01,
  VPF_WAITVBL = 0x02,
  VPF_WINDOWBUFFERS = 0x04,
  VPF_OFFSCREENBUFFERS = 0x08,
  VPF_ALLOWSWITCH = 0x10,
  VPF_VIDBUFFERS = 0x20,
  VPF_SYSBUFFERS = 0x40,
  VPF_LOCKED = 0x100,
};

extern int nFullScreen;
extern int nGameScrnWid, nGameScrnHgt, nGameScrnBpp;
extern int nOutScrnWid, nOutScrnHgt, nOutScrnBpp;
extern int nWindowXPos, nWindowYPos, nWindowScrnWid, nWindowScrnHgt;
extern int nFullScrnWid, nFullScrnHgt, nFullScrnBpp;
extern std::atomic<int> bChangingMode;
extern int bValidFrame;
extern uint32_t nViewportFlags;
extern std::atomic<uint16_t> GameSyncCounter;
extern LPDIRECTDRAW lpdd;
extern LPDIRECTDRAWSURFACE lpFrontBuffer;
extern LPDIRECTDRAWSURFACE lpBackBuffer;
extern LPDIRECTDRAWSURFACE lpDrawBuffer;  // the surface drawn this frame, null outside a frame

BOOL ViewportOpen(int spare, int recordCount);
void ViewportClose(void);
BOOL DDSetMode(int full, int width, int height, int bpp);
BOOL DDSwitchFullScreen(void);
BOOL DDRestoreSurfaces(void);
void DDRePaintScreen(void);
void VidToSysCopy(void);
void CalcScreenRects(void);
void PositionGameWindow(void);

// Hooks into the shell.
extern HWND hwndApp;
extern HMENU hmenuApp;
extern std::atomic<int> nShowDevelopLogo;  // while non-zero the surface clears are skipped
void PauseGame(void);
