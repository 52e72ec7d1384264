// The DirectDraw face of the platform layer: the object, its surfaces and the
// results the program compares. Surfaces are memory buffers of 16-bit pixels;
// the layer's implementation stands behind these interfaces.
#pragma once

#include "platform/win32.h"

using HRESULT = int32_t;

constexpr HRESULT DD_OK = 0;
// Failure results carry the facility code of DirectDraw; the low word is the
// error number the program's tables list.
constexpr HRESULT MakeDDError(int code) { return HRESULT(0x88760000u | unsigned(code)); }
constexpr HRESULT DDERR_GENERIC = HRESULT(0x80004005u);
constexpr HRESULT DDERR_UNSUPPORTED = HRESULT(0x80004001u);
constexpr HRESULT DDERR_SURFACELOST = MakeDDError(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDDError(540);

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
constexpr DWORD DDSCAPS_MODEX = 0x00200000;

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

// The surface description; 108 bytes on the original platform, which callers
// store in dwSize.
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

struct DDBLTFX {
  DWORD dwSize;
  DWORD dwFillColor;
};
constexpr DWORD DDBLT_ASYNC = 0x00000200;
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;

class IDirectDrawSurface {
 public:
  virtual ~IDirectDrawSurface() = default;
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT GetCaps(DDSCAPS* caps) = 0;
  virtual HRESULT Blt(RECT* dst, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) = 0;
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, void* event) = 0;
  virtual HRESULT Unlock(void* surfaceData) = 0;
};

class IDirectDraw {
 public:
  virtual ~IDirectDraw() = default;
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;
  virtual HRESULT FlipToGDISurface() = 0;
};

using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;
