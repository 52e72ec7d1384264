// The display manager: the DirectDraw object and every surface, full-screen
// and windowed modes, the window's style, menu, size and position, the
// off-screen draw buffers each frame is converted into, repainting, lost
// surfaces and the reporting of DirectDraw failures.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win32.h"

// Display flags (nViewportFlags)
enum : uint32_t {
  VPF_PRETRANS = 0x01,          // frames drawn in 16-bit pictures and converted through PTranslate
  VPF_WAITVBL = 0x02,           // wait for vertical blank before presenting in a window
  VPF_WINDOWBUFFERS = 0x04,     // off-screen buffer pairs in a window
  VPF_OFFSCREENBUFFERS = 0x08,  // off-screen buffer pairs in every mode
  VPF_ALLOWSWITCH = 0x10,       // switching between full screen and window allowed
  VPF_VIDBUFFERS = 0x20,        // the video-memory pair exists and may be drawn into
  VPF_SYSBUFFERS = 0x40,        // the system-memory pair exists
  VPF_LOCKED = 0x100,           // the draw buffer is locked
};

// ------------------------------------------------------------ mode and size
extern int nFullScreen;  // 1 in full screen, 0 in a window
extern int nGameScrnWid, nGameScrnHgt, nGameScrnBpp;  // the game picture: 320 x 240 x 16
extern int nOutScrnWid, nOutScrnHgt, nOutScrnBpp;     // the last mode request
extern int nWindowXPos, nWindowYPos, nWindowScrnWid, nWindowScrnHgt;  // the window's client area
extern int nFullScrnWid, nFullScrnHgt, nFullScrnBpp;  // the mode asked for in full screen
extern int UseLowRes;  // 1 while the full-screen mode is the game's own 320 x 240 x 16
extern std::atomic<int> bChangingMode;  // 1 while DDSetMode runs (read by the timer thread)
extern int bValidFrame;                 // a presented frame exists and may be repainted
extern std::atomic<uint16_t> GameSyncCounter;
extern uint16_t GameSyncFrameNum;
struct IDirectDrawPalette;
extern IDirectDrawPalette* lpPalette;  // nothing sets it
extern uint32_t nViewportFlags;

// Rectangles: the game picture in a draw buffer; where it is presented (the
// display in full screen, the client area in screen coordinates in a window);
// the last mode request's size.
extern RECT rectSrc, rectDst, rectScrn;

// --------------------------------------------------------- DirectDraw objects
extern LPDIRECTDRAW lpdd;
extern LPDIRECTDRAWSURFACE lpFrontBuffer;  // the primary surface
extern LPDIRECTDRAWSURFACE lpBackBuffer;   // the flip chain's back buffer; in a window the primary
extern LPDIRECTDRAWSURFACE lpSysBuffer[2];  // off-screen pair in system memory
extern LPDIRECTDRAWSURFACE lpVidBuffer[2];  // off-screen pair in video memory
extern LPDIRECTDRAWCLIPPER lpClipper;
extern int nCurBuffer;                     // which buffer of a pair the next frame draws into
extern LPDIRECTDRAWSURFACE lpDrawBuffer;   // the surface drawn this frame, null outside a frame
extern DDSURFACEDESC ddsdDrawBuffer;       // filled by the last lock of the draw buffer
extern HRESULT blt_res;                    // result of the last presenting blit
extern DDCAPS DDDriverCaps, DDHELCaps;

// ------------------------------------------------------------ error table
struct DDErrorRow {
  HRESULT code;
  const char* name;
  const char* description;
  int32_t fatal;
};
extern const DDErrorRow DDErrors[];
extern const int nDDErrors;

// Location codes given to DDError.
enum : int {
  DDLOC_CREATE = 0x001,
  DDLOC_FULL_COOPERATIVE = 0x200,
  DDLOC_FULL_MODE = 0x201,
  DDLOC_WINDOW_COOPERATIVE = 0x202,
  DDLOC_RESTORE_MODE = 0x203,
  DDLOC_FLIP_CHAIN = 0x204,
  DDLOC_BACK_BUFFER = 0x205,
  DDLOC_WINDOW_PRIMARY = 0x206,
  DDLOC_CREATE_CLIPPER = 0x207,
  DDLOC_CLIPPER_WINDOW = 0x208,
  DDLOC_SET_CLIPPER = 0x209,
  DDLOC_PTRANSLATE_LOCK = 0x999,
};

// Display start-up (record count: the primitive pool) and shut-down.
BOOL ViewportOpen(int spare, int recordCount);
void ViewportClose(void);
BOOL DDSetMode(int full, int width, int height, int bpp);
BOOL DDSwitchFullScreen(void);
void SetGameScreenWindowSize(int width, int height, int flags);
void CalcScreenRects(void);
void PositionGameWindow(void);
LPDIRECTDRAWSURFACE DDGetDrawBuffer(int n);
// Locks the draw buffer into ddsdDrawBuffer. A lock that a failed unlock
// left on another surface is given back first: it does not describe this
// draw buffer.
BOOL DDLockDrawSurface(void);
// A failed unlock keeps VPF_LOCKED (the surface may still be locked).
BOOL DDUnlockDrawSurface(void);
BOOL DDRestoreSurfaces(void);
// The repaint and the copy into the system pair read the buffer presented
// last; neither makes it the draw buffer, which belongs to a running frame.
void DDRePaintScreen(void);
void VidToSysCopy(void);
// Releases every surface; the draw buffer is one of them, so lpDrawBuffer
// becomes null and VPF_LOCKED is cleared.
void DDRemoveSurfaces(void);
// Shows a DirectDraw failure; returns 1 when it was fatal (the window is
// then destroyed), 0 when it was not.
int DDError(HRESULT code, int location);

// Present but called by nothing in this program.
void SetDisplayMode(int full, uint32_t flags);
void SetGameScreen(int width, int height, int bits);
void SetGameScreenWindowed(int x, int y, int width, int height, int bits);
void SetGameScreenFull(int width, int height, int bits);
BOOL DDOpen(void);
void DDClose(void);
void ChangeVidtoSys(void);
void GetDDCaps(void);
// The surface restore list: per surface the image file to reload after a
// loss (the loader itself is empty).
void InitSurfaceRestoreList(void);
BOOL AddImageToRestoreList(LPDIRECTDRAWSURFACE surface, const char* file);
void ChangeImageSurface(LPDIRECTDRAWSURFACE oldSurface, LPDIRECTDRAWSURFACE newSurface);
void DelImageToRestoreList(LPDIRECTDRAWSURFACE surface);
void FreeSurfaceRestoreList(void);
void ReloadSurfaceList(void);
BOOL LoadSurfaceData(LPDIRECTDRAWSURFACE surface, const char* file);
// Stretches a bitmap of 16-bit pixels (rows of `width` pixels) over the
// whole surface, from its area (x, y, dx, dy); dx or dy 0 take the bitmap's
// width or height.
BOOL DDCopyBitmap(LPDIRECTDRAWSURFACE surface, const uint16_t* bitmap, int width, int height, int x, int y, int dx,
                  int dy);

// The game's start-up display-mode hook (its DefaultModeCallback), called
// once by ViewportOpen; the program sets it at start-up. While it is null no
// mode is set, and the display does not open.
extern void (*pDefaultModeCallback)(void);

// Hooks into the shell.
extern HWND hwndApp;
extern HMENU hmenuApp;
extern std::atomic<int> nShowDevelopLogo;  // while non-zero the surface clears are skipped
void PauseGame(void);
