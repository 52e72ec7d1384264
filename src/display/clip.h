// The clippers: each cuts one primitive to the viewport's clip rectangle on
// screen before it is plotted. Sprites and polygons partly inside are
// replaced by a clipped copy from the clip pool; lines are cut in place.
#pragma once

#include <cstdint>

#include "display/frame.h"

// A clip rectangle in screen pixels.
struct ClipRect16 {
  int16_t x0, y0, x1, y1;
};

// The clip pool, reset to its start before each viewport is drawn.
constexpr int kClipPoolRecords = 1000;
extern Prim p_ft8[kClipPoolRecords];
extern Prim* c_p8;

// The record itself when nothing is cut, a clipped copy, or null when
// nothing is visible.
Prim* ClipSprite(Prim* p, ClipRect16* clip);
// A clipped copy in the clip pool, or null.
Prim* Clip_FN8(Prim* p, ClipRect16* clip);
Prim* Clip_TX8(Prim* p, ClipRect16* clip);
// Cuts the line in place against inclusive bounds; null when nothing is left.
Prim* ClipLine(Prim* p, ClipRect16* clip);
