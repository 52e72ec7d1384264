// The clippers. Until the rasterizer arrives only a sprite that lies wholly
// inside its clip rectangle comes through; everything else is dropped, so
// nothing is drawn outside a viewport.
#include "display/clip.h"

Prim p_ft8[kClipPoolRecords];
Prim* c_p8 = p_ft8;

Prim* ClipSprite(Prim* p, ClipRect16* clip) {
  const int x = p->spr.x, y = p->spr.y;
  const int right = x + p->spr.w, bottom = y + p->spr.h;
  if (p->spr.w > 0 && p->spr.h > 0 && x >= clip->x0 && y >= clip->y0 && right <= clip->x1 &&
      bottom <= clip->y1) {
    return p;
  }
  return nullptr;
}

Prim* Clip_FN8(Prim*, ClipRect16*) { return nullptr; }
Prim* Clip_TX8(Prim*, ClipRect16*) { return nullptr; }
Prim* ClipLine(Prim*, ClipRect16*) { return nullptr; }
