// Plot functions (see plotfn.h).
#include "framework/plotfn.h"

#include "display/frame.h"
#include "display/texmem.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"

// Turns lines, boxes, movie-frame sprites and the background picture into primitives allocated
// from a viewport. Boxes are built from plotLine, while both kinds of picture share the Sprite
// helper. Lines and frame sprites go into bucket 0 and the background into bucket 10, apart from
// them.
int bDrawBackground;

namespace {

constexpr uint16_t kBackgroundDepth = 10;
constexpr int16_t kBackgroundPage = 24;

// 16.16 fixed point of a whole number of texels.
constexpr int32_t Fixed(int32_t n) { return n * 65536; }

// The texture spans equal the size on screen, so one texel covers one pixel; a width of 64 gives a
// span of 64 x 65536.
void Sprite(Prim* p, int16_t clut, int16_t page, int16_t x, int16_t y, int16_t w, int16_t h, int32_t u,
            int32_t v) {
  p->spr.clut = clut;
  p->spr.tpage = page;
  p->spr.xflip = 0;
  p->spr.yflip = 0;
  p->spr.x = x;
  p->spr.y = y;
  p->spr.w = w;
  p->spr.h = h;
  p->spr.u = Fixed(u);
  p->spr.v = Fixed(v);
  p->spr.uspan = Fixed(w);
  p->spr.vspan = Fixed(h);
}

}  // namespace

void plotLine(Viewport* vp, int x0, int y0, int x1, int y1, int red, int green, int blue) {
  Prim* p = AllocPrim(vp, 0, PRIM_LINE);
  p->red = uint8_t(red);
  p->green = uint8_t(green);
  p->blue = uint8_t(blue);
  p->line.x0 = int16_t(x0);
  p->line.y0 = int16_t(y0);
  p->line.x1 = int16_t(x1);
  p->line.y1 = int16_t(y1);
}

void plotRect(Viewport* vp, int x, int y, int w, int h, int red, int green, int blue) {
  // The far edges are inclusive: x = 5 with w = 10 ends at 14.
  const int right = x + w - 1, bottom = y + h - 1;
  plotLine(vp, x, y, right, y, red, green, blue);
  plotLine(vp, right, y, right, bottom, red, green, blue);
  plotLine(vp, x, bottom, right, bottom, red, green, blue);
  plotLine(vp, x, y, x, bottom, red, green, blue);
}

void drawABox(Viewport* vp, int16_t x, int16_t y, int16_t w, int16_t h, int red, int green, int blue) {
  plotRect(vp, x, y, w, h, red, green, blue);
}

void drawObjSprite(Viewport* vp, const FrameObject* slot) {
  // Only the active byte is tested here, so leaving out slots that are not valid is up to the
  // caller.
  if (slot == nullptr || !slot->active) return;
  // The colour bytes stay as they are: sprites do not read them.
  Prim* p = AllocPrim(vp, 0, PRIM_SPRITE);
  // The texel column counts across pages, and the mask makes it relative to its 256-texel page:
  // column 300 becomes 44.
  Sprite(p, slot->clut, slot->tpage, slot->x, slot->y, slot->w, slot->h, slot->u & 255, slot->v);
}

void draw_background(Viewport* vp) {
  if (!bMovieDonePlaying || !bDrawBackground) return;
  // The first 240 rows of page 24 and the left 64 columns of page 25.
  struct Part {
    int16_t page, x, w;
  };
  // The picture is 320 pixels wide but a page holds 256 columns, so the last 64 come from the next
  // page.
  constexpr Part parts[2] = {{kBackgroundPage, 0, 256}, {kBackgroundPage + 1, 256, 64}};
  for (const Part& part : parts) {
    Prim* p = AllocPrim(vp, kBackgroundDepth, PRIM_SPRITE);
    p->red = p->green = p->blue = 255;
    Sprite(p, BACKGROUND_CLUT, part.page, part.x, 0, part.w, 240, 0, 0);
  }
}
