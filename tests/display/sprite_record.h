// Shared by the display suites: a sprite primitive record from its screen
// rectangle, texture page, source area in 16.16 texels, flips and CLUT.
#pragma once

#include <cstdint>

#include "display/frame.h"

inline Prim SpriteRecord(int x, int y, int w, int h, int page, int32_t u, int32_t v, int32_t uspan, int32_t vspan,
                         int xflip, int yflip, int16_t clut) {
  Prim p{};
  p.kind = PRIM_SPRITE;
  p.spr.clut = clut;
  p.spr.tpage = int16_t(page);
  p.spr.xflip = int16_t(xflip);
  p.spr.yflip = int16_t(yflip);
  p.spr.x = int16_t(x);
  p.spr.y = int16_t(y);
  p.spr.w = int16_t(w);
  p.spr.h = int16_t(h);
  p.spr.u = u;
  p.spr.v = v;
  p.spr.uspan = uspan;
  p.spr.vspan = vspan;
  return p;
}
