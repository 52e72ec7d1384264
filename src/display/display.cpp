// The display manager (see display.h). Every DDSetMode rebuilds both frame
// pictures and every surface: in full screen a primary with a flip chain at
// the game's own 320 x 240 mode when the driver takes it (else the requested
// one), in a window the desktop's primary with the window's clipper; then the
// two off-screen pairs each frame is converted into.
#include "display/display.h"

#include <cstring>

#include "display/colorspace.h"
#include "display/frame.h"
#include "display/ptranslate.h"
#include "display/texmem.h"
#include "engine/heap.h"
#include "engine/winutils.h"

// Opens DirectDraw, builds the surfaces for a mode, and picks, locks, restores and repaints the
// buffers that frames are drawn into. ViewportOpen creates the object and runs the mode hook;
// DDSetMode then allocates the frame pictures and has SetModeSurfaces replace the surfaces. The
// bits of nViewportFlags link the parts: mode setting records which off-screen pairs exist,
// DDGetDrawBuffer chooses by them, and a failed blit in a repaint clears the video pair's bit so
// that later frames use system memory. Failures go through DDError, which may destroy the window,
// so callers must recheck their state afterwards.
int nFullScreen = 0;
int nGameScrnWid = 320, nGameScrnHgt = 240, nGameScrnBpp = 16;
int nOutScrnWid = 320, nOutScrnHgt = 240, nOutScrnBpp = 16;
int nWindowXPos = 100, nWindowYPos = 100, nWindowScrnWid = 320, nWindowScrnHgt = 240;
int nFullScrnWid = 640, nFullScrnHgt = 480, nFullScrnBpp = 16;
int UseLowRes = 0;
std::atomic<int> bChangingMode{0};
int bValidFrame = 0;
std::atomic<uint16_t> GameSyncCounter{1};
uint16_t GameSyncFrameNum = 1;
IDirectDrawPalette* lpPalette = nullptr;
uint32_t nViewportFlags = VPF_PRETRANS | VPF_WAITVBL | VPF_OFFSCREENBUFFERS | VPF_ALLOWSWITCH;

RECT rectSrc{0, 0, 320, 240};
RECT rectDst{0, 0, 320, 240};
RECT rectScrn{0, 0, 320, 240};

LPDIRECTDRAW lpdd = nullptr;
LPDIRECTDRAWSURFACE lpFrontBuffer = nullptr;
LPDIRECTDRAWSURFACE lpBackBuffer = nullptr;
LPDIRECTDRAWSURFACE lpSysBuffer[2] = {nullptr, nullptr};
LPDIRECTDRAWSURFACE lpVidBuffer[2] = {nullptr, nullptr};
LPDIRECTDRAWCLIPPER lpClipper = nullptr;
int nCurBuffer = 0;
LPDIRECTDRAWSURFACE lpDrawBuffer = nullptr;
DDSURFACEDESC ddsdDrawBuffer;
HRESULT blt_res = DD_OK;
DDCAPS DDDriverCaps, DDHELCaps;

void (*pDefaultModeCallback)(void) = nullptr;

namespace {

// The surface DDLockDrawSurface locked, while VPF_LOCKED is set.
LPDIRECTDRAWSURFACE lpLockedSurface = nullptr;

// What the message boxes release while they are shown (winutils.h).
LPDIRECTDRAWSURFACE CurrentDrawBuffer() { return lpDrawBuffer; }

constexpr DWORD kFullScreenStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr int kClearTimes = 4;  // one fill and flip per buffer of the chain, and more

// The layer's desktop is 16 bits per pixel in one plane.
constexpr int kDesktopBitsPixel = 16;
constexpr int kDesktopPlanes = 1;

// One failure can arrive here twice: DDError may destroy the window, and DDSetMode's failure exit
// then calls this again. The test covers a handle that has been cleared by then.
void Destroy() {
  if (hwndApp != nullptr) DestroyWindow(hwndApp);
}

// Shows a failure of a mode-setting step; the step then fails.
bool Report(HRESULT r, int location) {
  DDError(r, location);
  return false;
}

// Takes the pointer by reference so that the global itself becomes null. A second release then
// does nothing, and the null tests elsewhere can tell that the surface is gone.
template <typename T>
void ReleaseInto(T*& p) {
  if (p != nullptr) {
    p->Release();
    p = nullptr;
  }
}

// lpPreTransBuffer, output and oldoutput only alias the two pictures, so they have to be cleared
// with them or they would point into freed memory.
void FreeFrameBuffers() {
  GlobalMemoryFree(lpPreTransBuffer1);
  GlobalMemoryFree(lpPreTransBuffer2);
  lpPreTransBuffer1 = lpPreTransBuffer2 = nullptr;
  lpPreTransBuffer = output = oldoutput = nullptr;
}

// The colour is a raw pixel value in the destination surface's own format.
DDBLTFX FillWith(DWORD colour) {
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof fx);
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  return fx;
}

// The null rectangle means the whole surface. DDBLT_WAIT retries while the blitter is busy instead
// of returning with the fill undone.
HRESULT Fill(LPDIRECTDRAWSURFACE surface, DDBLTFX* fx) {
  return surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, fx);
}

// Fills the back buffer and flips the chain, so every buffer of it shows
// the fill.
void ClearChain(DDBLTFX* fx) {
  // After a flip lpBackBuffer stands for the next buffer of the chain. With two back buffers there
  // are three in all, so three rounds fill each one and the fourth is spare.
  for (int i = 0; i < kClearTimes; i++) {
    if (lpBackBuffer != nullptr) Fill(lpBackBuffer, fx);
    lpFrontBuffer->Flip(nullptr, DDFLIP_WAIT);
  }
}

// DirectDraw rejects a descriptor with a wrong dwSize, and zeroed fields keep stray stack contents
// out of the request.
DDSURFACEDESC Desc() {
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = kDDSurfaceDescSize;
  return d;
}

// Creates only the front buffer's pointer; the back buffers come with it as attached surfaces and
// are fetched by SetModeSurfaces.
HRESULT CreateFlipChain(int backBuffers, bool videoMemory) {
  DDSURFACEDESC d = Desc();
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  if (videoMemory) d.ddsCaps.dwCaps |= DDSCAPS_VIDEOMEMORY;
  d.dwBackBufferCount = DWORD(backBuffers);
  return lpdd->CreateSurface(&d, &lpFrontBuffer, nullptr);
}

// Creates an off-screen pair in the given memory; both or neither. Fills
// them with 0 unless the start-up logo count-down runs.
bool CreatePair(LPDIRECTDRAWSURFACE pair[2], DWORD memory) {
  DDSURFACEDESC d = Desc();
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
  // The size is that of the mode request, not of the game picture. A 640 x 480 request gives
  // buffers of that size, although rectSrc covers only their 320 x 240 corner.
  d.dwWidth = DWORD(nOutScrnWid);
  d.dwHeight = DWORD(nOutScrnHgt);
  if (lpdd->CreateSurface(&d, &pair[0], nullptr) != DD_OK) {
    pair[0] = nullptr;
    return false;
  }
  if (lpdd->CreateSurface(&d, &pair[1], nullptr) != DD_OK) {
    pair[1] = nullptr;
    // Gives back the first surface so that a pair is never half present; the caller sets the
    // pair's flag only on true.
    ReleaseInto(pair[0]);
    return false;
  }
  if (nShowDevelopLogo == 0) {
    DDBLTFX fx = FillWith(0);
    Fill(pair[0], &fx);
    Fill(pair[1], &fx);
  }
  return true;
}

// The steps of DDSetMode after the frame pictures; false after reporting a
// failure.
bool SetModeSurfaces(int full, int width, int height, int bpp) {
  HRESULT r;
  if (full) {
    SetMenu(hwndApp, nullptr);
    SetWindowLong(hwndApp, GWL_EXSTYLE, LONG(WS_EX_APPWINDOW));
    // The style and menu have to be in place before PositionGameWindow, which reads them back to
    // work out the size of the window's frame.
    SetWindowLong(hwndApp, GWL_STYLE, LONG(kFullScreenStyle));
    r = lpdd->SetCooperativeLevel(hwndApp, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (r != DD_OK) return Report(r, DDLOC_FULL_COOPERATIVE);
    if (lpdd->SetDisplayMode(DWORD(nGameScrnWid), DWORD(nGameScrnHgt), DWORD(nGameScrnBpp)) == DD_OK) {
      // UseLowRes is read later: DDGetDrawBuffer then accepts a plain blit in full screen, and
      // DDRePaintScreen copies without scaling.
      UseLowRes = 1;
    } else {
      r = lpdd->SetDisplayMode(DWORD(width), DWORD(height), DWORD(bpp));
      if (r != DD_OK) return Report(r, DDLOC_FULL_MODE);
      UseLowRes = 0;
    }
  } else {
    SetMenu(hwndApp, hmenuApp);
    SetWindowLong(hwndApp, GWL_EXSTYLE, LONG(WS_EX_APPWINDOW));
    SetWindowLong(hwndApp, GWL_STYLE, LONG(kWindowStyle));
    r = lpdd->SetCooperativeLevel(hwndApp, DDSCL_NORMAL);
    if (r != DD_OK) return Report(r, DDLOC_WINDOW_COOPERATIVE);
    r = lpdd->RestoreDisplayMode();
    if (r != DD_OK) return Report(r, DDLOC_RESTORE_MODE);
  }

  // The order matters. CalcScreenRects asks where the client area lies, so the window must have
  // moved first. The old surfaces must go before new ones are made, since DirectDraw refuses a
  // second primary surface.
  PositionGameWindow();
  CalcScreenRects();
  DDRemoveSurfaces();

  if (full) {
    // Each try asks for less: two back buffers in video memory, then one, then one in whatever
    // memory the driver chooses. Only the last failure is reported.
    r = CreateFlipChain(2, true);
    if (r != DD_OK) r = CreateFlipChain(1, true);
    if (r != DD_OK) r = CreateFlipChain(1, false);
    if (r != DD_OK) {
      lpFrontBuffer = nullptr;
      return Report(r, DDLOC_FLIP_CHAIN);
    }
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    // GetAttachedSurface adds a reference, which is why DDRemoveSurfaces releases the back buffer
    // separately.
    r = lpFrontBuffer->GetAttachedSurface(&caps, &lpBackBuffer);
    if (r != DD_OK) {
      lpBackBuffer = nullptr;
      return Report(r, DDLOC_BACK_BUFFER);
    }
    if (nShowDevelopLogo == 0) {
      DDBLTFX fx = FillWith(0);
      ClearChain(&fx);
    }
  } else {
    DDSURFACEDESC d = Desc();
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    r = lpdd->CreateSurface(&d, &lpFrontBuffer, nullptr);
    if (r != DD_OK) {
      lpFrontBuffer = nullptr;
      return Report(r, DDLOC_WINDOW_PRIMARY);
    }
    // In a window both names mean the same surface. The extra reference balances the two releases
    // in DDRemoveSurfaces.
    lpBackBuffer = lpFrontBuffer;
    lpBackBuffer->AddRef();
  }

  r = lpdd->CreateClipper(0, &lpClipper, nullptr);
  if (r != DD_OK) {
    lpClipper = nullptr;
    return Report(r, DDLOC_CREATE_CLIPPER);
  }
  // Tied to the window, the clipper limits blits on the primary to the window's visible part, so
  // other windows on the desktop are not painted over.
  r = lpClipper->SetHWnd(0, hwndApp);
  if (r != DD_OK) return Report(r, DDLOC_CLIPPER_WINDOW);
  r = lpFrontBuffer->SetClipper(lpClipper);
  if (r != DD_OK) return Report(r, DDLOC_SET_CLIPPER);

  // The old pairs were released above, so their bits are cleared first and set again only for
  // pairs that now exist. One missing pair is tolerated; with neither, no frame could be drawn and
  // the mode set fails.
  nViewportFlags &= ~(VPF_VIDBUFFERS | VPF_SYSBUFFERS);
  if ((nViewportFlags & VPF_OFFSCREENBUFFERS) || ((nViewportFlags & VPF_WINDOWBUFFERS) && !full)) {
    if (CreatePair(lpSysBuffer, DDSCAPS_SYSTEMMEMORY)) nViewportFlags |= VPF_SYSBUFFERS;
    if (CreatePair(lpVidBuffer, DDSCAPS_VIDEOMEMORY)) nViewportFlags |= VPF_VIDBUFFERS;
  }
  // The capabilities are read afresh for the new mode, because DDGetDrawBuffer decides by them
  // whether the video pair is usable.
  GetDDCaps();
  if (!(nViewportFlags & (VPF_VIDBUFFERS | VPF_SYSBUFFERS))) {
    ErrorBox(hwndApp, "Fatal Error no VIDEO or SYSTEM Buffers Allocated");
    return false;
  }
  return true;
}

// ------------------------------------------------------ surface restore list
constexpr int kRestoreListSize = 32;
constexpr int kRestoreNameSize = 128;
struct SurfaceRestoreEntry {
  LPDIRECTDRAWSURFACE surface;
  char file[kRestoreNameSize];
};
// The first nRestoreEntries entries are in use, without gaps. The list takes no reference on a
// surface, so an entry has to be removed or changed before its surface is released.
SurfaceRestoreEntry restoreList[kRestoreListSize];
int nRestoreEntries = 0;

}  // namespace

// ------------------------------------------------------------ open, close

BOOL ViewportOpen(int, int recordCount) {
  bValidFrame = 0;
  // Set before DirectDrawCreate, because its failure already shows a message box.
  pBoxDrawSurface = CurrentDrawBuffer;
  HRESULT r = DirectDrawCreate(nullptr, &lpdd, nullptr);
  if (r != DD_OK) {
    lpdd = nullptr;
    DDError(r, DDLOC_CREATE);
    Destroy();  // without a display the program cannot go on, whatever the answer
    return FALSE;
  }
  if (pDefaultModeCallback != nullptr) pDefaultModeCallback();
  // A failed first mode set has destroyed the window; nothing below may use
  // the missing surfaces.
  if (hwndApp == nullptr || lpFrontBuffer == nullptr || lpBackBuffer == nullptr) return FALSE;
  AllocPrimPool(recordCount);
  setup_bitmap();
  // The matrices have to be ready before CreatePTranslate, as movie colours reach the pixel table
  // through them. The weights add up to 1, so a grey has no chroma.
  SetYcrCbCoeff(0.299, 0.597, 0.104);
  return CreatePTranslate(1);
}

// The surfaces and the clipper are released before the DirectDraw object that created them.
void ViewportClose(void) {
  FreeFrameBuffers();
  FreePrimPool();
  DDRemoveSurfaces();
  ReleaseInto(lpdd);
  pBoxDrawSurface = nullptr;
}

// ------------------------------------------------------------------ modes

BOOL DDSetMode(int full, int width, int height, int bpp) {
  if (bChangingMode) ErrorBox(hwndApp, "DDSetMode is not re-entrant");
  if (lpdd == nullptr) return FALSE;  // the object's failure was reported when it was created

  // These globals must be set before SetModeSurfaces runs: PositionGameWindow, CalcScreenRects and
  // CreatePair read them rather than taking arguments.
  nFullScreen = full;
  nOutScrnWid = width;
  nOutScrnHgt = height;
  rectScrn = RECT{0, 0, width, height};
  // Keeps DDRePaintScreen out while the surfaces are being replaced; changing the window's style
  // or position can itself provoke a repaint.
  bChangingMode = 1;
  // In a window the bpp argument is not used; the depth is the desktop's, 16 x 1 = 16.
  nOutScrnBpp = full ? bpp : kDesktopBitsPixel * kDesktopPlanes;

  bool ok = true;
  FreeFrameBuffers();
  // The pictures keep the game's 320 x 240 whatever mode is requested: at 16 bits that is 2 x 320
  // x 240 = 153,600 bytes each.
  const uint32_t bytes = uint32_t(nGameScrnBpp / 8) * 320 * 240;
  lpPreTransBuffer1 = static_cast<FramePixel*>(MallocAttrib(bytes, MEMF_ZERO));
  if (lpPreTransBuffer1 == nullptr) {
    ErrorBox(hwndApp, "Fatal Error couldn't allocate lpPreTransBuffer1");
    ok = false;
  } else {
    lpPreTransBuffer2 = static_cast<FramePixel*>(MallocAttrib(bytes, MEMF_ZERO));
    if (lpPreTransBuffer2 == nullptr) {
      ErrorBox(hwndApp, "Fatal Error couldn't allocate lpPreTransBuffer2");
      ok = false;
    }
  }
  if (ok) {
    // The two pictures start in different roles, so output and oldoutput do not name the same
    // memory.
    oldoutput = lpPreTransBuffer2;
    lpPreTransBuffer = output = lpPreTransBuffer1;
    ok = SetModeSurfaces(full, width, height, bpp);
  }

  // Cleared on the failure path too, and before the window is destroyed; left set, it would block
  // later repaints.
  bChangingMode = 0;
  if (!ok) {
    Destroy();
    return FALSE;
  }
  return TRUE;
}

// The return to a window requests the game's size for the buffers, while the window itself keeps
// nWindowScrnWid and nWindowScrnHgt. A failed switch destroys the window, as any failed DDSetMode
// does.
BOOL DDSwitchFullScreen(void) {
  if (nFullScreen) return DDSetMode(0, nGameScrnWid, nGameScrnHgt, nGameScrnBpp);
  return DDSetMode(1, nFullScrnWid, nFullScrnHgt, nFullScrnBpp);
}

// Bit 0 of flags centres the client area on the display: 320 x 240 on a 1024 x 768 desktop goes to
// (352, 264). Without it the window is not moved or resized here.
void SetGameScreenWindowSize(int width, int height, int flags) {
  nWindowScrnWid = width;
  nWindowScrnHgt = height;
  CalcScreenRects();
  if (flags & 1) {
    nWindowXPos = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    nWindowYPos = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    PositionGameWindow();
  }
}

// Blits to the primary use desktop coordinates, so in a window both client corners are converted.
// A 320 x 240 client area at (100, 100) gives (100, 100, 420, 340). The result is stale once the
// window moves, until this runs again.
void CalcScreenRects(void) {
  rectSrc = RECT{0, 0, nGameScrnWid, nGameScrnHgt};
  if (nFullScreen) {
    rectDst = RECT{0, 0, nFullScrnWid, nFullScrnHgt};
  } else {
    POINT topLeft{0, 0};
    POINT bottomRight{nWindowScrnWid, nWindowScrnHgt};
    ClientToScreen(hwndApp, &topLeft);
    ClientToScreen(hwndApp, &bottomRight);
    rectDst = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
}

// The stored position and size describe the client area, and AdjustWindowRectEx grows them by the
// borders, caption and menu. In full screen this makes left and top negative, which pushes the
// frame off the display and leaves the client area at (0, 0).
void PositionGameWindow(void) {
  const DWORD style = DWORD(GetWindowLong(hwndApp, GWL_STYLE));
  const DWORD exStyle = DWORD(GetWindowLong(hwndApp, GWL_EXSTYLE));
  const BOOL menu = GetMenu(hwndApp) != nullptr;
  if (nFullScreen) {
    RECT r{0, 0, nOutScrnWid, nOutScrnHgt};
    AdjustWindowRectEx(&r, style, menu, exStyle);
    MoveWindow(hwndApp, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  } else {
    RECT r{nWindowXPos, nWindowYPos, nWindowXPos + nWindowScrnWid, nWindowYPos + nWindowScrnHgt};
    AdjustWindowRectEx(&r, style, menu, exStyle);
    MoveWindow(hwndApp, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

// ------------------------------------------------------------ draw buffer

LPDIRECTDRAWSURFACE DDGetDrawBuffer(int n) {
  // Any non-zero n means the second buffer, so callers may pass 1 - nCurBuffer directly.
  n = n ? 1 : 0;
  if (nViewportFlags & VPF_VIDBUFFERS) {
    // The video pair is used only if the hardware can do the presenting blit: a plain one when
    // sizes match, otherwise a stretching one. A 640 x 480 window on a driver without
    // DDCAPS_BLTSTRETCH therefore falls through to the system pair.
    const bool oneToOne = nWindowScrnWid == nGameScrnWid && nWindowScrnHgt == nGameScrnHgt &&
                          (UseLowRes || !nFullScreen);
    if ((DDDriverCaps.dwCaps & DDCAPS_BLT) && oneToOne) return lpVidBuffer[n];
    if (DDDriverCaps.dwCaps & DDCAPS_BLTSTRETCH) return lpVidBuffer[n];
  }
  if (nViewportFlags & VPF_SYSBUFFERS) return lpSysBuffer[n];
  ErrorBox(hwndApp, "Fatal Error - Couldn't find a vaild draw buffer to use.");
  // No pair is left to draw into, so the window goes and callers must be ready for null.
  Destroy();
  return nullptr;
}

BOOL DDLockDrawSurface(void) {
  if (lpDrawBuffer == nullptr) {
    ErrorBox(hwndApp, "Called DDLockDrawSurface() with no draw buffer");
    return FALSE;
  }
  if (nViewportFlags & VPF_LOCKED) {
    // Locking the same surface again succeeds at once, and ddsdDrawBuffer still describes it.
    if (lpLockedSurface == lpDrawBuffer) return TRUE;
    // Left by a failed unlock (shown then) on the buffer of an earlier frame:
    // ddsdDrawBuffer describes that surface, not this one.
    if (lpLockedSurface != nullptr) lpLockedSurface->Unlock(nullptr);
    lpLockedSurface = nullptr;
    nViewportFlags &= ~VPF_LOCKED;
  }
  // The last lock filled this descriptor, so it is reset before DirectDraw reads it again.
  ddsdDrawBuffer = Desc();
  if (lpDrawBuffer->Lock(nullptr, &ddsdDrawBuffer, DDLOCK_WAIT, nullptr) != DD_OK) {
    WarningBox(hwndApp, "Surface is could not be locked.");
    return FALSE;
  }
  // The flag and the surface are recorded together, and only after a successful lock, so the test
  // at the top can rely on the pair.
  nViewportFlags |= VPF_LOCKED;
  lpLockedSurface = lpDrawBuffer;
  return TRUE;
}

BOOL DDUnlockDrawSurface(void) {
  if (lpDrawBuffer == nullptr) {
    ErrorBox(hwndApp, "Called DDUnlockDrawSurface() with no draw buffer");
    return FALSE;
  }
  // Unlocking without a lock counts as success, so a caller need not track whether one is held.
  if (!(nViewportFlags & VPF_LOCKED)) return TRUE;
  if (lpDrawBuffer->Unlock(nullptr) != DD_OK) {
    WarningBox(hwndApp, "Surface is could not be un-locked.");
    return FALSE;
  }
  nViewportFlags &= ~VPF_LOCKED;
  lpLockedSurface = nullptr;
  return TRUE;
}

// ------------------------------------------------- restoring and repainting

BOOL DDRestoreSurfaces(void) {
  // Restore brings back a surface's memory but not its contents, so each restored surface is
  // filled before it can be shown.
  DDBLTFX fx = FillWith(4);
  if (lpFrontBuffer != nullptr && lpFrontBuffer->IsLost() == DDERR_SURFACELOST) {
    // Restoring the front buffer restores the attached back buffers with it. The first failure
    // ends the function, and surfaces not reached stay lost until the next call.
    if (lpFrontBuffer->Restore() != DD_OK) return FALSE;
    ClearChain(&fx);
  }
  for (LPDIRECTDRAWSURFACE s : lpSysBuffer) {
    if (s == nullptr || s->IsLost() != DDERR_SURFACELOST) continue;
    if (s->Restore() != DD_OK) return FALSE;
    Fill(s, &fx);
  }
  for (LPDIRECTDRAWSURFACE s : lpVidBuffer) {
    if (s == nullptr || s->IsLost() != DDERR_SURFACELOST) continue;
    if (s->Restore() != DD_OK) return FALSE;
    // A video buffer that cannot be filled is not trusted with frames: clearing the bit sends
    // DDGetDrawBuffer to the system pair. The surface itself stays allocated.
    if (Fill(s, &fx) != DD_OK) nViewportFlags &= ~VPF_VIDBUFFERS;
  }
  return TRUE;
}

void DDRePaintScreen(void) {
  static bool repainting = false;
  // The static flag stops recursion: DDGetDrawBuffer may show a message box, whose message loop
  // can ask for another repaint.
  if (lpdd == nullptr || bChangingMode || !bValidFrame || repainting) return;
  repainting = true;
  // The buffer presented last. It does not become lpDrawBuffer: a repaint
  // comes between frames or inside a message box's loop during one, and a
  // box or a later mode change would take it for the frame's surface.
  LPDIRECTDRAWSURFACE shown = DDGetDrawBuffer(1 - nCurBuffer);
  if (shown != nullptr) {
    HRESULT r = DD_OK;
    // In the game's own mode source and destination are the same size; otherwise the picture is
    // stretched from rectSrc to rectDst.
    if (nFullScreen && UseLowRes) {
      if (lpBackBuffer != nullptr) r = lpBackBuffer->Blt(&rectSrc, shown, &rectSrc, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
    } else if (lpFrontBuffer != nullptr) {
      r = lpFrontBuffer->Blt(&rectDst, shown, &rectSrc, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
    }
    if (r != DD_OK) nViewportFlags &= ~VPF_VIDBUFFERS;
  }
  repainting = false;
}

void VidToSysCopy(void) {
  if (lpdd == nullptr) return;
  LPDIRECTDRAWSURFACE shown = DDGetDrawBuffer(1 - nCurBuffer);  // as in the repaint
  if (shown == nullptr) return;
  // Both system buffers receive the picture, so either one can serve as the next frame's starting
  // point.
  for (LPDIRECTDRAWSURFACE s : lpSysBuffer)
    if (s != nullptr) s->Blt(&rectSrc, shown, &rectSrc, DDBLT_WAIT, nullptr);
}

void DDRemoveSurfaces(void) {
  // The draw buffer and any lock on it go with the surfaces.
  lpDrawBuffer = nullptr;
  lpLockedSurface = nullptr;
  nViewportFlags &= ~VPF_LOCKED;
  // The back buffer holds its own reference in both modes. VPF_VIDBUFFERS and VPF_SYSBUFFERS are
  // not touched here; SetModeSurfaces clears them before it builds new pairs.
  ReleaseInto(lpBackBuffer);
  ReleaseInto(lpFrontBuffer);
  ReleaseInto(lpSysBuffer[0]);
  ReleaseInto(lpSysBuffer[1]);
  ReleaseInto(lpVidBuffer[0]);
  ReleaseInto(lpVidBuffer[1]);
  ReleaseInto(lpClipper);
}

// ---------------------------------------------------------------- errors

int DDError(HRESULT code, int location) {
  const DDErrorRow* row = nullptr;
  for (int i = 0; i < nDDErrors && row == nullptr; i++)
    if (DDErrors[i].code == code) row = &DDErrors[i];

  // A code missing from the table is treated as fatal, since nothing is known about going on after
  // it.
  if (row == nullptr) {
    ErrorBox(hwndApp, "DirectDraw Error : (UNKNOWN, %08x)\n\nCode Location    : (%x).\n\n", unsigned(code),
             unsigned(location));
    Destroy();
    return 1;
  }
  if (row->fatal) {
    ErrorBox(hwndApp, "DirectDraw Error : (%s).\n\n%s\n\nCode Location    : (%x).\n\n", row->name, row->description,
             unsigned(location));
    Destroy();
    return 1;
  }
  // The user decides here. Yes destroys the window but the result is still 0, so 0 does not prove
  // that the window exists; ViewportOpen tests hwndApp for that. No tries to restore the surfaces
  // and pauses the game if that fails.
  if (ConfirmBox(hwndApp, "DirectDraw Error : (%s).\n\n%s\n\nCode Location    : (%x).\n\nWould you like to exit.\n",
                 row->name, row->description, unsigned(location))) {
    Destroy();
  } else if (!DDRestoreSurfaces()) {
    PauseGame();
  }
  return 0;
}

// ---------------------------------------------- present but never called

void SetDisplayMode(int full, uint32_t flags) {
  nFullScreen = full;
  // The low byte is kept and the higher bits come from the caller: 0x1B with flags 0x104 gives
  // 0x11B.
  nViewportFlags = (nViewportFlags & 0xFFu) | (flags & ~0xFFu);
}

// Only records the values; rectSrc follows at the next CalcScreenRects.
void SetGameScreen(int width, int height, int bits) {
  nGameScrnWid = width;
  nGameScrnHgt = height;
  nGameScrnBpp = bits;
}

// Takes effect when PositionGameWindow and CalcScreenRects next run in windowed mode.
void SetGameScreenWindowed(int x, int y, int width, int height, int) {
  nWindowXPos = x;
  nWindowYPos = y;
  nWindowScrnWid = width;
  nWindowScrnHgt = height;
}

void SetGameScreenFull(int width, int height, int bits) {
  nFullScrnWid = width;
  nFullScrnHgt = height;
  nFullScrnBpp = bits;
}

// Creates the DirectDraw object alone, without the mode hook, primitive pool or tables of
// ViewportOpen. DDClose is its counterpart.
BOOL DDOpen(void) {
  pBoxDrawSurface = CurrentDrawBuffer;
  HRESULT r = DirectDrawCreate(nullptr, &lpdd, nullptr);
  if (r != DD_OK) {
    lpdd = nullptr;
    DDError(r, DDLOC_CREATE);
    return FALSE;
  }
  return TRUE;
}

void DDClose(void) {
  DDRemoveSurfaces();
  ReleaseInto(lpdd);
  pBoxDrawSurface = nullptr;
}

// The video surfaces stay allocated, and the next DDSetMode may set the bit again.
void ChangeVidtoSys(void) { nViewportFlags &= ~VPF_VIDBUFFERS; }

// With no DirectDraw object the capabilities stay zero, which DDGetDrawBuffer reads as no blitting
// and so prefers the system pair.
void GetDDCaps(void) {
  std::memset(&DDDriverCaps, 0, sizeof DDDriverCaps);
  std::memset(&DDHELCaps, 0, sizeof DDHELCaps);
  DDDriverCaps.dwSize = kDDCapsSize;
  DDHELCaps.dwSize = kDDCapsSize;
  if (lpdd != nullptr) lpdd->GetCaps(&DDDriverCaps, &DDHELCaps);
}

void InitSurfaceRestoreList(void) {
  std::memset(restoreList, 0, sizeof restoreList);
  nRestoreEntries = 0;
}

BOOL AddImageToRestoreList(LPDIRECTDRAWSURFACE surface, const char* file) {
  if (surface == nullptr || file == nullptr || nRestoreEntries == kRestoreListSize) return FALSE;
  SurfaceRestoreEntry& e = restoreList[nRestoreEntries++];
  e.surface = surface;
  // strncpy adds no terminator when it fills the space, so the last byte is set by hand; names are
  // cut to 127 characters.
  std::strncpy(e.file, file, kRestoreNameSize - 1);
  e.file[kRestoreNameSize - 1] = '\0';
  return TRUE;
}

void ChangeImageSurface(LPDIRECTDRAWSURFACE oldSurface, LPDIRECTDRAWSURFACE newSurface) {
  for (int i = 0; i < nRestoreEntries; i++)
    if (restoreList[i].surface == oldSurface) restoreList[i].surface = newSurface;
}

// Compacts the list in place and keeps its order. kept never runs ahead of i, so no unread entry
// is overwritten, and duplicates of the surface all go.
void DelImageToRestoreList(LPDIRECTDRAWSURFACE surface) {
  int kept = 0;
  for (int i = 0; i < nRestoreEntries; i++)
    if (restoreList[i].surface != surface) restoreList[kept++] = restoreList[i];
  nRestoreEntries = kept;
}

void FreeSurfaceRestoreList(void) { InitSurfaceRestoreList(); }

void ReloadSurfaceList(void) {
  for (int i = 0; i < nRestoreEntries; i++) LoadSurfaceData(restoreList[i].surface, restoreList[i].file);
}

BOOL LoadSurfaceData(LPDIRECTDRAWSURFACE, const char*) { return TRUE; }

// Scales by picking the nearest lower source pixel, without blending: with dx = 320 on a 640-pixel
// surface, tx = 101 reads source column 50.
BOOL DDCopyBitmap(LPDIRECTDRAWSURFACE surface, const uint16_t* bitmap, int width, int height, int x, int y, int dx,
                  int dy) {
  if (surface == nullptr || bitmap == nullptr || width <= 0 || height <= 0) return FALSE;
  if (dx <= 0) dx = width;
  if (dy <= 0) dy = height;
  // Together with the scaling below, where ty < dwHeight keeps the row offset under dy, this holds
  // each read inside the bitmap.
  if (x < 0 || y < 0 || x + dx > width || y + dy > height) return FALSE;
  DDSURFACEDESC d = Desc();
  if (surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return FALSE;
  if (d.ddpfPixelFormat.dwRGBBitCount == 16 && d.lpSurface != nullptr) {
    auto* rows = static_cast<uint8_t*>(d.lpSurface);
    for (DWORD ty = 0; ty < d.dwHeight; ty++) {
      // lPitch counts bytes and may be larger than the visible row, so rows are stepped in bytes
      // before the cast to pixels.
      auto* out = reinterpret_cast<uint16_t*>(rows + ty * d.lPitch);
      const int sy = y + int(ty * DWORD(dy) / d.dwHeight);
      for (DWORD tx = 0; tx < d.dwWidth; tx++) out[tx] = bitmap[sy * width + x + int(tx * DWORD(dx) / d.dwWidth)];
    }
  }
  surface->Unlock(nullptr);
  return TRUE;
}
