// Tile-mosaic sprite frames (see nxn.h). Tiles come from files: a tile is
// drawn only when its rectangle is not empty, its page is one of the 32 and
// its texels lie inside that page, and its CLUT id is not negative, so no
// record the plotters receive reads outside texture memory or the CLUT
// tables.
#include "display/nxn.h"

#include "display/texmem.h"

namespace {

// The CLUT id is passed separately because a caller may replace the tile's own.
bool TileDrawable(const NxNTile& t, int16_t clut) {
  int w = t.x1 - t.x0, h = t.y1 - t.y0;
  return w > 0 && h > 0 && t.tpage >= 0 && t.tpage < kTexturePages && t.u + w <= kTexturePageSide &&
         t.v + h <= kTexturePageSide && clut >= 0;
}

// A sprite record of one tile, the parts every plotter shares.
Prim* TileSprite(Viewport* vp, int16_t depth, const NxNTile& t, int16_t clut) {
  // The record enters its bucket here, before the caller fills in position and size. Buckets are
  // drawn from the newest record, so a frame's earlier tiles end up over later ones. A negative
  // depth becomes a large 16-bit number and is clamped to the last, deepest bucket.
  Prim* p = AllocPrimitiveT(vp, depth);
  p->kind = PRIM_SPRITE;
  p->red = p->green = p->blue = 255;
  p->spr.clut = clut;
  p->spr.tpage = t.tpage;
  p->spr.xflip = 0;
  p->spr.yflip = 0;
  p->spr.u = int32_t(t.u) << 16;
  p->spr.v = int32_t(t.v) << 16;
  // The span stays the unscaled source size; only w and h change when a frame is scaled.
  p->spr.uspan = int32_t(t.x1 - t.x0) * 65536;
  p->spr.vspan = int32_t(t.y1 - t.y0) * 65536;
  return p;
}

void PlotTiles(Viewport* vp, const NxNFrame* frame, int16_t x, int16_t y, int16_t depth, int32_t mirror,
               bool ownClut, int16_t clut) {
  if (frame == nullptr) return;
  for (int32_t i = 0; i < frame->count; i++) {
    const NxNTile& t = frame->tile[i];
    int16_t c = ownClut ? t.clut : clut;
    if (!TileDrawable(t, c)) continue;
    Prim* p = TileSprite(vp, depth, t, c);
    // Mirroring reflects the tile within the frame's own extent: in a frame from 0 to 64, a tile
    // at 0 to 16 moves to 48.
    if (mirror != 0)
      p->spr.x = int16_t(x + frame->x0 + frame->x1 - t.x1);
    else
      p->spr.x = int16_t(x + t.x0);
    p->spr.y = int16_t(y + t.y0);
    p->spr.w = int16_t(t.x1 - t.x0);
    p->spr.h = int16_t(t.y1 - t.y0);
    p->spr.xflip = int16_t(mirror);
  }
}

// Whether n bytes at p lie inside one block of the bundle.
bool InBlock(const RBHDirectory* bundle, const void* p, uint64_t n) {
  auto at = reinterpret_cast<uintptr_t>(p);
  for (uint32_t i = 0; i < bundle->count; i++) {
    const RBHEntry& e = bundle->entry[i];
    if (e.size == 0) continue;
    auto start = reinterpret_cast<uintptr_t>(RBHPointer(e.data));
    // The offset is checked before it is subtracted, so the remainder cannot wrap. With 100 bytes
    // and offset 96, 4 bytes fit and 8 do not.
    if (at >= start && at - start <= e.size && n <= e.size - (at - start)) return true;
  }
  return false;
}

}  // namespace

// Rewrites the tiles in place from load-relative to texture memory positions. The list ends at a
// zero word, and the flag on each tile keeps a repeated call from moving it twice.
void VramAddjustNxNSprFrames(const uint32_t* frames, int16_t vx, int16_t vy, int16_t ppw, uint16_t cx,
                             uint16_t cy) {
  if (frames == nullptr || ppw <= 0) return;
  for (; *frames != 0; frames++) {
    auto* frame = static_cast<NxNFrame*>(RBHPointer(*frames));
    for (int32_t i = 0; i < frame->count; i++) {
      NxNTile& t = frame->tile[i];
      if (t.flags & NXN_RELOCATED) continue;
      // Before relocation, u and v together hold one 16-bit column and tpage holds the row.
      uint16_t column = uint16_t(t.u | t.v << 8);
      uint16_t row = uint16_t(t.tpage);
      uint16_t X = uint16_t(vx * ppw + column);
      uint16_t Y = uint16_t(vy + row);
      t.v = uint8_t(Y & 255);
      t.u = uint8_t(X & 255);
      t.clut = int16_t(uint16_t(t.clut + cx / 16 + cy * 64));
      // With ppw 2, X = 1290 and Y = 261, the page is 645 / 128 + 1 * 16 = 21, and the texel is u
      // 10, v 5.
      t.tpage = int16_t((X / ppw) / 128 + (Y / 256) * 16);
      t.flags |= NXN_RELOCATED;
    }
  }
}

BOOL NxNFramesInBundle(const RBHDirectory* bundle, const uint32_t* frames) {
  if (bundle == nullptr || frames == nullptr) return FALSE;
  for (;; frames++) {
    // Each list word must lie in a block before it is read, so a list without its zero word fails
    // instead of running on.
    if (!InBlock(bundle, frames, sizeof *frames)) return FALSE;
    if (*frames == 0) return TRUE;
    const void* frame = RBHPointer(*frames);
    if (reinterpret_cast<uintptr_t>(frame) % 4 != 0 || !InBlock(bundle, frame, sizeof(NxNFrame))) return FALSE;
    int32_t count = static_cast<const NxNFrame*>(frame)->count;
    // The header was checked above, so count could be read; the 64-bit product keeps a huge count
    // from wrapping.
    if (count < 0 || !InBlock(bundle, frame, sizeof(NxNFrame) + uint64_t(count) * sizeof(NxNTile))) return FALSE;
  }
}

void PlotNxNSprFrame(Viewport* vp, const NxNFrame* frame, int16_t x, int16_t y, int16_t depth, int32_t,
                     int32_t mirror) {
  PlotTiles(vp, frame, x, y, depth, mirror, true, 0);
}

// One CLUT serves all tiles, unmirrored; a negative id draws nothing.
void PlotNxNSprFrameCLUT(Viewport* vp, const NxNFrame* frame, int16_t x, int16_t y, int16_t depth, int32_t,
                         int16_t clut) {
  PlotTiles(vp, frame, x, y, depth, 0, false, clut);
}

void scaleNxNSpriteFrame(Viewport* vp, const NxNFrame* frame, int16_t x, int16_t y, int16_t depth, int32_t,
                         int16_t hscale, int16_t vscale) {
  if (frame == nullptr) return;
  for (int32_t i = 0; i < frame->count; i++) {
    const NxNTile& t = frame->tile[i];
    if (!TileDrawable(t, t.clut)) continue;
    int w = t.x1 - t.x0, h = t.y1 - t.y0;
    // Scales are in 32nds. The extra pixel covers gaps from truncation: at scale 24, a tile from 5
    // to 10 starts at 3 and is 3 wide, yet its neighbour starts at 7.
    int sw = w * hscale / 32 + 1, sh = h * vscale / 32 + 1;
    if (sw <= 0 || sh <= 0) continue;
    Prim* p = TileSprite(vp, depth, t, t.clut);
    p->spr.x = int16_t(x + t.x0 * hscale / 32);
    p->spr.y = int16_t(y + t.y0 * vscale / 32);
    p->spr.w = int16_t(sw);
    p->spr.h = int16_t(sh);
  }
}
