// The DirectDraw face of the platform layer: the DirectDraw object, its
// surfaces and clipper, the records they fill and the results the program
// compares. Surfaces are memory buffers of 16-bit pixels and display modes are
// emulated (ddraw.cpp); only what the program uses is declared.
//
// What the emulation gives:
// - SetCooperativeLevel: DDSCL_NORMAL, or DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN
//   with a window. SetDisplayMode (exclusive level only) accepts 320 x 240 and
//   640 x 480 at 16 bits and shows that many emulated screen pixels full
//   screen; RestoreDisplayMode, the normal level and the object's last Release
//   go back to the window on the desktop.
// - The primary surface: in full screen the size of the display mode, with a
//   flip chain of 1 to 3 back buffers when asked for (DDSCAPS_FLIP with
//   DDSD_BACKBUFFERCOUNT); in a window the size of the desktop, without a
//   chain. Flip and every Blt or Unlock that ends on the primary present it; in
//   a window only the clipper's client area of the primary is presented.
// - Off-screen plain surfaces in video or system memory (both are memory).
// - Pixels are RGB 5:6:5 (the default) or 5:5:5 (plat::Options::pixels555);
//   rows are padded, so lPitch is larger than the width in bytes.
// - Blt: colour fill, 1:1 and stretched copies (nearest pixel), null
//   rectangles meaning the whole surface, confined to the client area of the
//   clipper's window when the destination has a clipper. DDBLT_WAIT and
//   DDBLT_ASYNC are accepted; every blit is finished when Blt returns.
// - Lock of a locked surface, or a Blt or Flip involving one, gives
//   DDERR_SURFACEBUSY; Lock, Blt and Flip of a lost surface give
//   DDERR_SURFACELOST until Restore (the front of a flip chain restores the
//   chain). All surfaces are lost when the display mode changes, and those of
//   an earlier mode then answer Restore with DDERR_WRONGMODE; tests lose them
//   on request (plat::LoseAllSurfaces).
// - Records with a size field (DDSURFACEDESC, DDCAPS) must have it set to the
//   original size (kDDSurfaceDescSize, kDDCapsSize) or to sizeof the record;
//   otherwise the call gives DDERR_INVALIDPARAMS.
// - The emulated display refreshes 60 times a second. WaitForVerticalBlank
//   (DDWAITVB_BLOCKBEGIN or DDWAITVB_BLOCKEND) and Flip with DDFLIP_WAIT
//   return at its next refresh (on the virtual clock time moves on to it); a
//   Flip without DDFLIP_WAIT is done at once. FlipToGDISurface does nothing
//   (the front buffer is always the picture shown, the menu bar drawn over it).
#pragma once

#include "platform/win32.h"

// ------------------------------------------------------------------ results
constexpr HRESULT DD_OK = 0;
// Failure results carry the facility code of DirectDraw; the low word is the
// error number.
constexpr HRESULT MakeDDError(int code) { return HRESULT(0x88760000u | unsigned(code)); }

// The generic results that DirectDraw shares with the rest of the system.
constexpr HRESULT DDERR_GENERIC = HRESULT(0x80004005u);        // E_FAIL
constexpr HRESULT DDERR_INVALIDPARAMS = HRESULT(0x80070057u);  // E_INVALIDARG
constexpr HRESULT DDERR_OUTOFMEMORY = HRESULT(0x8007000Eu);    // E_OUTOFMEMORY
constexpr HRESULT DDERR_UNSUPPORTED = HRESULT(0x80004001u);    // E_NOTIMPL

constexpr HRESULT DDERR_ALREADYINITIALIZED = MakeDDError(5);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MakeDDError(10);
constexpr HRESULT DDERR_CANNOTDETACHSURFACE = MakeDDError(20);
constexpr HRESULT DDERR_CURRENTLYNOTAVAIL = MakeDDError(40);
constexpr HRESULT DDERR_EXCEPTION = MakeDDError(55);
constexpr HRESULT DDERR_HEIGHTALIGN = MakeDDError(90);
constexpr HRESULT DDERR_INCOMPATIBLEPRIMARY = MakeDDError(95);
constexpr HRESULT DDERR_INVALIDCAPS = MakeDDError(100);
constexpr HRESULT DDERR_INVALIDCLIPLIST = MakeDDError(110);
constexpr HRESULT DDERR_INVALIDMODE = MakeDDError(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDError(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDError(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDDError(150);
constexpr HRESULT DDERR_LOCKEDSURFACES = MakeDDError(160);
constexpr HRESULT DDERR_NO3D = MakeDDError(170);
constexpr HRESULT DDERR_NOALPHAHW = MakeDDError(180);
constexpr HRESULT DDERR_NOCLIPLIST = MakeDDError(205);
constexpr HRESULT DDERR_NOCOLORCONVHW = MakeDDError(210);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDDError(212);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDDError(215);
constexpr HRESULT DDERR_NOCOLORKEYHW = MakeDDError(220);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDDError(225);
constexpr HRESULT DDERR_NOFLIPHW = MakeDDError(230);
constexpr HRESULT DDERR_NOGDI = MakeDDError(240);
constexpr HRESULT DDERR_NOMIRRORHW = MakeDDError(250);
constexpr HRESULT DDERR_NOTFOUND = MakeDDError(255);
constexpr HRESULT DDERR_NOOVERLAYHW = MakeDDError(260);
constexpr HRESULT DDERR_NORASTEROPHW = MakeDDError(280);
constexpr HRESULT DDERR_NOROTATIONHW = MakeDDError(290);
constexpr HRESULT DDERR_NOSTRETCHHW = MakeDDError(310);
constexpr HRESULT DDERR_NOT4BITCOLOR = MakeDDError(316);
constexpr HRESULT DDERR_NOT4BITCOLORINDEX = MakeDDError(317);
constexpr HRESULT DDERR_NOT8BITCOLOR = MakeDDError(320);
constexpr HRESULT DDERR_NOTEXTUREHW = MakeDDError(330);
constexpr HRESULT DDERR_NOVSYNCHW = MakeDDError(335);
constexpr HRESULT DDERR_NOZBUFFERHW = MakeDDError(340);
constexpr HRESULT DDERR_NOZOVERLAYHW = MakeDDError(350);
constexpr HRESULT DDERR_OUTOFCAPS = MakeDDError(360);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDDError(380);
constexpr HRESULT DDERR_OVERLAYCANTCLIP = MakeDDError(382);
constexpr HRESULT DDERR_OVERLAYCOLORKEYONLYONEACTIVE = MakeDDError(384);
constexpr HRESULT DDERR_PALETTEBUSY = MakeDDError(387);
constexpr HRESULT DDERR_COLORKEYNOTSET = MakeDDError(400);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MakeDDError(410);
constexpr HRESULT DDERR_SURFACEALREADYDEPENDENT = MakeDDError(420);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDError(430);
constexpr HRESULT DDERR_SURFACEISOBSCURED = MakeDDError(440);
constexpr HRESULT DDERR_SURFACELOST = MakeDDError(450);
constexpr HRESULT DDERR_SURFACENOTATTACHED = MakeDDError(460);
constexpr HRESULT DDERR_TOOBIGHEIGHT = MakeDDError(470);
constexpr HRESULT DDERR_TOOBIGSIZE = MakeDDError(480);
constexpr HRESULT DDERR_TOOBIGWIDTH = MakeDDError(490);
constexpr HRESULT DDERR_UNSUPPORTEDFORMAT = MakeDDError(510);
constexpr HRESULT DDERR_UNSUPPORTEDMASK = MakeDDError(520);
constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = MakeDDError(537);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDDError(540);
constexpr HRESULT DDERR_XALIGN = MakeDDError(560);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MakeDDError(561);
constexpr HRESULT DDERR_DIRECTDRAWALREADYCREATED = MakeDDError(562);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDDError(563);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDError(564);
constexpr HRESULT DDERR_NOEMULATION = MakeDDError(565);
constexpr HRESULT DDERR_REGIONTOOSMALL = MakeDDError(566);
constexpr HRESULT DDERR_CLIPPERISUSINGHWND = MakeDDError(567);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MakeDDError(568);
constexpr HRESULT DDERR_NOHWND = MakeDDError(569);
constexpr HRESULT DDERR_HWNDSUBCLASSED = MakeDDError(570);
constexpr HRESULT DDERR_HWNDALREADYSET = MakeDDError(571);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MakeDDError(572);
constexpr HRESULT DDERR_NOPALETTEHW = MakeDDError(573);
constexpr HRESULT DDERR_BLTFASTCANTCLIP = MakeDDError(574);
constexpr HRESULT DDERR_NOBLTHW = MakeDDError(575);
constexpr HRESULT DDERR_NODDROPSHW = MakeDDError(576);
constexpr HRESULT DDERR_OVERLAYNOTVISIBLE = MakeDDError(577);
constexpr HRESULT DDERR_NOOVERLAYDEST = MakeDDError(578);
constexpr HRESULT DDERR_INVALIDPOSITION = MakeDDError(579);
constexpr HRESULT DDERR_NOTAOVERLAYSURFACE = MakeDDError(580);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MakeDDError(581);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDError(582);
constexpr HRESULT DDERR_CANTDUPLICATE = MakeDDError(583);
constexpr HRESULT DDERR_NOTLOCKED = MakeDDError(584);
constexpr HRESULT DDERR_CANTCREATEDC = MakeDDError(585);
constexpr HRESULT DDERR_NODC = MakeDDError(586);
constexpr HRESULT DDERR_WRONGMODE = MakeDDError(587);
constexpr HRESULT DDERR_IMPLICITLYCREATED = MakeDDError(588);
constexpr HRESULT DDERR_NOTPALETTIZED = MakeDDError(589);

// --------------------------------------------------------------- records
struct DDSCAPS {
  DWORD dwCaps;
};
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr DWORD DDSCAPS_VISIBLE = 0x00008000;
constexpr DWORD DDSCAPS_MODEX = 0x00200000;

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;  // DDPF_RGB
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};
constexpr DWORD kDDPixelFormatSize = 32;
constexpr DWORD DDPF_RGB = 0x00000040;

// The surface description; 108 bytes on the original platform, which callers
// store in dwSize. dwFlags tells which fields hold values (DDSD_*).
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;  // bytes per row
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  void* lpSurface;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};
constexpr DWORD kDDSurfaceDescSize = 108;
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;

// The capabilities of the driver or of the emulation layer; 316 bytes on the
// original platform, which callers store in dwSize.
struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;  // DDCAPS_*
  DWORD dwCaps2;
  DWORD dwCKeyCaps;
  DWORD dwFXCaps;
  DWORD dwPalCaps;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  DDSCAPS ddsCaps;  // the surface capabilities supported
};
constexpr DWORD kDDCapsSize = 316;
constexpr DWORD DDCAPS_BLT = 0x00000040;
constexpr DWORD DDCAPS_BLTSTRETCH = 0x00000200;

struct DDBLTFX {
  DWORD dwSize;
  DWORD dwFillColor;  // DDBLT_COLORFILL: the pixel value written
};
constexpr DWORD DDBLT_ASYNC = 0x00000200;
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_WAIT = 0x01000000;

constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x00000001;

constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;

// ------------------------------------------------------------- interfaces
// Reference counted: AddRef and Release return the new count, and the object
// goes when it reaches 0. The calls a test's stand-in may leave out answer
// DDERR_UNSUPPORTED unless overridden.

class IDirectDrawClipper {
 public:
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  // Clips to the client area of `hwnd` (flags must be 0).
  virtual HRESULT SetHWnd(DWORD flags, HWND hwnd) = 0;

 protected:
  virtual ~IDirectDrawClipper() = default;
};

class IDirectDrawSurface {
 public:
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  // DD_OK, or DDERR_SURFACELOST until Restore.
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT GetCaps(DDSCAPS* caps) = 0;
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) { return (void)desc, DDERR_UNSUPPORTED; }
  virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) { return (void)format, DDERR_UNSUPPORTED; }
  // `dst` and `srcRect` null mean the whole surface; with DDBLT_COLORFILL
  // `src` is null and fx->dwFillColor is written.
  virtual HRESULT Blt(RECT* dst, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) = 0;
  // Called on the primary: the next back buffer (or `target`) becomes the one
  // shown.
  virtual HRESULT Flip(IDirectDrawSurface* target, DWORD flags) { return (void)target, (void)flags, DDERR_UNSUPPORTED; }
  // The back buffer of a flip chain (caps->dwCaps DDSCAPS_BACKBUFFER), with a
  // reference for the caller.
  virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) {
    return (void)caps, (void)out, DDERR_UNSUPPORTED;
  }
  // Fills lpSurface (the rectangle's first pixel), lPitch, dwWidth, dwHeight,
  // ddpfPixelFormat, ddsCaps and dwFlags.
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void* event) = 0;
  virtual HRESULT Unlock(void* surfaceData) = 0;
  // Attaches the clipper (null detaches it); the surface keeps a reference.
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) { return (void)clipper, DDERR_UNSUPPORTED; }

 protected:
  virtual ~IDirectDrawSurface() = default;
};

class IDirectDraw {
 public:
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  virtual HRESULT FlipToGDISurface() = 0;
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) {
    return (void)flags, (void)out, (void)outer, DDERR_UNSUPPORTED;
  }
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) {
    return (void)desc, (void)out, (void)outer, DDERR_UNSUPPORTED;
  }
  // Either record may be null.
  virtual HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) {
    return (void)driverCaps, (void)emulationCaps, DDERR_UNSUPPORTED;
  }
  virtual HRESULT RestoreDisplayMode() { return DDERR_UNSUPPORTED; }
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) { return (void)hwnd, (void)flags, DDERR_UNSUPPORTED; }
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    return (void)width, (void)height, (void)bitsPerPixel, DDERR_UNSUPPORTED;
  }
  virtual HRESULT WaitForVerticalBlank(DWORD flags, void* event) {
    return (void)flags, (void)event, DDERR_UNSUPPORTED;
  }

 protected:
  virtual ~IDirectDraw() = default;
};

using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;
using LPDDSURFACEDESC = DDSURFACEDESC*;

// Creates the DirectDraw object of the default driver (`guid` null; any other
// gives DDERR_INVALIDDIRECTDRAWGUID); `outer` must be null.
HRESULT DirectDrawCreate(GUID* guid, LPDIRECTDRAW* out, void* outer);
