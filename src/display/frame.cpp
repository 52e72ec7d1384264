// The frame pipeline: the primitive pool and ordering tables, the drawing
// pass of one viewport (fill, then every bucket from the deepest to the
// nearest, each record moved to the screen, clipped and plotted), and the
// frame start and finish that convert the picture onto the draw buffer and
// present it.
#include "display/frame.h"

#include <algorithm>
#include <cstdint>

#include "display/clip.h"
#include "display/display.h"
#include "display/plot.h"
#include "display/ptranslate.h"
#include "display/viewport.h"
#include "engine/heap.h"

Prim* PrimPool = nullptr;
Prim* CurPrim = nullptr;
int nPrimPoolRecords = 0;

FramePixel* lpPreTransBuffer1 = nullptr;
FramePixel* lpPreTransBuffer2 = nullptr;
FramePixel* lpPreTransBuffer = nullptr;
FramePixel* output = nullptr;
FramePixel* oldoutput = nullptr;

int32_t thisframe = 0;
int32_t lastframe = -1;

uint32_t nDebugFlags = 0x660;

BOOL (*pNMPIsMoviePlaying)(void) = nullptr;
BOOL (*pNMPIsPaused)(void) = nullptr;
BOOL (*pMovieDonePlaying)(void) = nullptr;
void (*pNMPMerge)(FramePixel* frame, void* surface, int pitch, const uint32_t* table, int spare) = nullptr;

namespace {

// The movie's state through the hooks; without them there is no movie.
bool MoviePlaying() { return pNMPIsMoviePlaying != nullptr && pNMPIsMoviePlaying(); }
bool MoviePaused() { return pNMPIsPaused != nullptr && pNMPIsPaused(); }
bool MovieDone() { return pMovieDonePlaying == nullptr || pMovieDonePlaying(); }

// Handed out once the pool is used up: in no bucket, so never drawn.
Prim scratchPrim;

constexpr RECT kPicture{0, 0, kFrameWidth, kFrameHeight};

// A value moved by an offset, kept in the record's 16 bits.
int16_t Moved(int16_t v, int64_t by) { return int16_t(uint16_t(uint64_t(int64_t(v) + by))); }

LONG Saturated(int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void MoveVertices(PrimVertex* v, int count, int64_t x, int64_t y) {
  count = std::clamp(count, 0, 8);
  for (int i = 0; i < count; ++i) {
    v[i].x = Moved(v[i].x, x);
    v[i].y = Moved(v[i].y, y);
  }
}

// Moves one record into screen coordinates and hands it to its clipper and
// plotter.
void DrawPrim(Prim* p, int64_t x, int64_t y, ClipRect16* clip) {
  switch (p->kind) {
    case PRIM_SPRITE: {
      p->spr.x = Moved(p->spr.x, x);
      p->spr.y = Moved(p->spr.y, y);
      if (Prim* c = ClipSprite(p, clip)) ProcessSprN(c);
      break;
    }
    case PRIM_POLYF: {
      MoveVertices(p->polyf.v, p->polyf.count, x, y);
      if (Prim* c = Clip_FN8(p, clip)) ProcessPolyF(c);
      break;
    }
    case PRIM_POINT:
      p->pt.x = Moved(p->pt.x, x);
      p->pt.y = Moved(p->pt.y, y);
      ProcessPtN(p);
      break;
    case PRIM_POLYT:
      MoveVertices(p->polyt.v, p->polyt.count, x, y);
      ProcessPolyTT(p);
      if (p->polyt.clip != 0) {
        if (Prim* c = Clip_TX8(p, clip)) ProcessPolyT(c);
      } else {
        ProcessPolyT(p);
      }
      break;
    case PRIM_LINE: {
      p->line.x0 = Moved(p->line.x0, x);
      p->line.y0 = Moved(p->line.y0, y);
      p->line.x1 = Moved(p->line.x1, x);
      p->line.y1 = Moved(p->line.y1, y);
      // Line bounds are inclusive: the last column and row inside.
      const ClipRect16 keep = *clip;
      --clip->x1;
      --clip->y1;
      Prim* c = ClipLine(p, clip);
      *clip = keep;
      if (c != nullptr) ProcessPolyLNN(c);
      break;
    }
    case PRIM_CALLBACK:
    case PRIM_CALLBACK2:
      if (p->cb.fn != nullptr) p->cb.fn(p, p);
      break;
    default:
      break;
  }
}

}  // namespace

BOOL AllocPrimPool(int count) {
  FreePrimPool();
  if (count <= 0 || uint64_t(count) * sizeof(Prim) > UINT32_MAX) return FALSE;
  PrimPool = static_cast<Prim*>(MallocAttrib(uint32_t(count * sizeof(Prim)), MEMF_ZERO));
  if (PrimPool == nullptr) return FALSE;
  nPrimPoolRecords = count;
  CurPrim = PrimPool;
  return TRUE;
}

void FreePrimPool(void) {
  MemoryFree(nullptr, PrimPool);
  PrimPool = CurPrim = nullptr;
  nPrimPoolRecords = 0;
}

Prim* AllocPrim(Viewport* vp, uint16_t depth, uint8_t kind) {
  Prim* p;
  if (PrimPool != nullptr && CurPrim >= PrimPool && CurPrim < PrimPool + nPrimPoolRecords) {
    p = CurPrim++;
    if (vp != nullptr && vp->ot != nullptr && vp->buckets > 0) {
      if (uint32_t(depth) > uint32_t(vp->buckets - 1)) depth = uint16_t(vp->buckets - 1);
      p->next = vp->ot[depth];
      vp->ot[depth] = p;
    }
  } else {
    p = &scratchPrim;
    p->next = nullptr;
  }
  p->kind = kind;
  p->word[3] = 1;
  return p;
}

Prim* AllocPrimitiveT(Viewport* vp, int32_t depth) { return AllocPrim(vp, uint16_t(depth & 0xFFFF), 0); }

BOOL CreateViewportExtra(Viewport* vp) {
  if (vp == nullptr || vp->buckets <= 0) return FALSE;
  vp->ot = static_cast<Prim**>(MallocAttrib(uint32_t(vp->buckets) * sizeof(Prim*), MEMF_ZERO));
  return vp->ot != nullptr;
}

void DeleteViewportExtra(Viewport* vp) {
  if (vp == nullptr) return;
  MemoryFree(nullptr, vp->ot);
  vp->ot = nullptr;
}

void ClipRectToRect(RECT* r, const RECT* bound) {
  r->left = std::clamp(r->left, bound->left, std::max(bound->left, bound->right));
  r->right = std::clamp(r->right, bound->left, std::max(bound->left, bound->right));
  r->top = std::clamp(r->top, bound->top, std::max(bound->top, bound->bottom));
  r->bottom = std::clamp(r->bottom, bound->top, std::max(bound->top, bound->bottom));
}

void ProcessViewport(Viewport* vp) {
  if (vp == nullptr || vp->ot == nullptr) return;
  const int64_t x = int64_t(vp->rect.left) + vp->originX;
  const int64_t y = int64_t(vp->rect.top) + vp->originY;

  // The clip bounds on screen, kept inside the display and the picture.
  RECT c{Saturated(vp->clip.left + x), Saturated(vp->clip.top + y), Saturated(vp->clip.right + x),
         Saturated(vp->clip.bottom + y)};
  ClipRectToRect(&c, &rectScrn);
  ClipRectToRect(&c, &kPicture);
  ClipRect16 clip{int16_t(c.left), int16_t(c.top), int16_t(c.right), int16_t(c.bottom)};

  W = kFrameWidth;

  // The fill covers the whole rectangle (within the picture), not the clip.
  RECT fill = vp->rect;
  ClipRectToRect(&fill, &kPicture);
  if (fill.right > fill.left && fill.bottom > fill.top) {
    const int w = fill.right - fill.left, h = fill.bottom - fill.top;
    if ((vp->flags & VIEWPORT_FILL_TRANSPARENT) &&
        (!MoviePlaying() || (MovieDone() && !MoviePaused()))) {
      ClearRect(fill.left, fill.top, w, h, PIXEL_TRANSPARENT, kFrameWidth);
    } else if (vp->flags & VIEWPORT_FILL_BACKCOLOUR) {
      ClearRect(fill.left, fill.top, w, h, FramePixelFromRGB(vp->back.red, vp->back.green, vp->back.blue),
                kFrameWidth);
    }
  }

  c_p8 = p_ft8;

  const bool draw = (nDebugFlags & DEBUG_DRAW_PRIMS) != 0 && clip.x0 != clip.x1 && clip.y0 != clip.y1;
  for (int b = vp->buckets - 1; b >= 0; --b) {
    for (Prim* p = vp->ot[b]; p != nullptr;) {
      Prim* next = p->next;
      if (draw) DrawPrim(p, x, y, &clip);
      p = next;
    }
    vp->ot[b] = nullptr;
  }
}

void ProcessScreenStart(void) {
  CurPrim = PrimPool;
  lpDrawBuffer = DDGetDrawBuffer(nCurBuffer);
}

void ProcessScreenFinish(void) {
  const bool playing = MoviePlaying();
  if (playing && !MoviePaused() && thisframe == lastframe) {
    // The movie has not advanced since the last presented frame.
    bValidFrame = 0;
    lpDrawBuffer = nullptr;
    return;
  }
  // No draw buffer was found at frame start (the window is being closed):
  // there is nothing to convert into or present from.
  if (lpDrawBuffer == nullptr) return;
  lastframe = thisframe;

  if (DDLockDrawSurface()) {
    // Only a 16-bit surface that holds the whole picture is written.
    const DDSURFACEDESC& d = ddsdDrawBuffer;
    if (d.ddpfPixelFormat.dwRGBBitCount == 16 && d.lpSurface != nullptr && lpPreTransBuffer != nullptr &&
        d.dwWidth >= DWORD(kFrameWidth) && d.dwHeight >= DWORD(kFrameHeight) &&
        d.lPitch >= LONG(kFrameWidth * sizeof(FramePixel))) {
      if (playing && pNMPMerge != nullptr) {
        pNMPMerge(lpPreTransBuffer, d.lpSurface, d.lPitch, PTranslate, 0x8000);
      } else {
        DumpSurface16(lpPreTransBuffer, d.lpSurface, PTranslate, d.lPitch, kFrameWidth, kFrameHeight);
      }
    }
  }
  DDUnlockDrawSurface();

  if (!nFullScreen && (nViewportFlags & VPF_WAITVBL) && lpdd != nullptr) {
    const HRESULT r = lpdd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    if (r == DDERR_UNSUPPORTED) nViewportFlags &= ~VPF_WAITVBL;
    if (r != DD_OK) {
      // The frame is not presented. Its draw buffer is given up with it, so
      // that nothing between frames (a message box, a mode change that
      // releases the surfaces) takes it for the surface of a running frame.
      lpDrawBuffer = nullptr;
      return;
    }
  }

  if (lpBackBuffer != nullptr) {
    RECT* dst = (nFullScreen && UseLowRes) ? &rectSrc : &rectDst;
    blt_res = lpBackBuffer->Blt(dst, lpDrawBuffer, &rectSrc, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
    if (blt_res != DD_OK && (nViewportFlags & VPF_VIDBUFFERS)) nViewportFlags &= ~VPF_VIDBUFFERS;
  }
  if (nFullScreen && lpFrontBuffer != nullptr) lpFrontBuffer->Flip(nullptr, DDFLIP_WAIT);

  nCurBuffer = 1 - nCurBuffer;

  bValidFrame = 1;
  lpDrawBuffer = nullptr;
  oldoutput = lpPreTransBuffer;
  lpPreTransBuffer = output = (lpPreTransBuffer == lpPreTransBuffer1) ? lpPreTransBuffer2 : lpPreTransBuffer1;
}
