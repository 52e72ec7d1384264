// Canvas of 16-bit pixels and its shapes (canvas.h).
#include "canvas.h"

#include <algorithm>
#include <cstdlib>

namespace tools {
namespace {

// The start-up luma weights of the display's colour space.
constexpr double kKr = 0.299, kKg = 0.597, kKb = 0.104;
// Shrinks 0..255 to about 0..253, so that luma with its offset of 1.5 ends at 254.5, inside the
// byte range.
constexpr double kScale = 127.0 / 128.0;

// Truncates to a whole number first, so callers add 0.5 beforehand; the scaling to 0..31 then
// rounds to nearest: 4 gives 0, 5 gives 1, 128 gives 16.
int Level5(double v8) {
  int v = int(std::clamp(v8, 0.0, 255.0));
  return (v * 31 + 127) / 255;
}

}  // namespace

// Red takes the lowest five bits and bit 15 stays clear. The low three bits of each channel are
// dropped, so 7 becomes 0 and 255 becomes 31.
uint16_t RgbFramePixel(Rgb c) { return uint16_t((c.r >> 3) | (c.g >> 3) << 5 | (c.b >> 3) << 10); }

// Packs luma in bits 10-14, red difference in 5-9 and blue difference in 0-4, with bit 15 set. In
// a grey the colour differences cancel and both land on 16: white gives 0xFE10.
uint16_t MovieFramePixel(Rgb c) {
  const double r = c.r, g = c.g, b = c.b;
  const double y = kScale * (kKr * r + kKg * g + kKb * b) + 1 + 0.5;
  const double cr = kScale * 0.5 / (1 - kKr) * ((1 - kKr) * r - kKg * g - kKb * b) + 128 + 0.5;
  const double cb = kScale * 0.5 / (1 - kKb) * (-kKr * r - kKg * g + (1 - kKb) * b) + 128 + 0.5;
  return uint16_t(0x8000 | Level5(y) << 10 | Level5(cr) << 5 | Level5(cb));
}

// A negative size becomes 0 and gives an empty canvas. `encode` may be null for a canvas of
// palette indices.
Canvas MakeCanvas(int width, int height, PixelEncoder encode, uint16_t fill) {
  Canvas c;
  c.width = std::max(width, 0);
  c.height = std::max(height, 0);
  c.pixels.assign(size_t(c.width) * size_t(c.height), fill);
  c.encode = encode;
  return c;
}

// Without an encoder the red channel is the pixel value itself, which lets shapes draw palette
// indices.
uint16_t Pen(const Canvas& canvas, Rgb colour) { return canvas.encode ? canvas.encode(colour) : colour.r; }

// Weight 0 gives exactly `a` and 256 exactly `b`; the 128 rounds to nearest, so 0 and 255 at
// weight 128 give 128.
Rgb Mix(Rgb a, Rgb b, int weight) {
  weight = std::clamp(weight, 0, 256);
  auto mix = [weight](int p, int q) { return uint8_t((p * (256 - weight) + q * weight + 128) / 256); };
  return Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// Outside the canvas reads as 0, which a caller cannot tell from a stored 0.
uint16_t PixelAt(const Canvas& c, int x, int y) {
  if (x < 0 || y < 0 || x >= c.width || y >= c.height) return 0;
  return c.pixels[size_t(y) * size_t(c.width) + size_t(x)];
}

// DrawLine and BlitIndexed rely on this clipping and pass coordinates beyond the edges.
void SetPixel(Canvas* c, int x, int y, uint16_t pixel) {
  if (x < 0 || y < 0 || x >= c->width || y >= c->height) return;
  c->pixels[size_t(y) * size_t(c->width) + size_t(x)] = pixel;
}

void Fill(Canvas* c, uint16_t pixel) { std::fill(c->pixels.begin(), c->pixels.end(), pixel); }

void FillRect(Canvas* c, int x, int y, int w, int h, uint16_t pixel) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, c->width), y1 = std::min(y + h, c->height);
  for (int row = y0; row < y1; ++row) {
    uint16_t* line = c->pixels.data() + size_t(row) * size_t(c->width);
    // For a rectangle wholly off one side x1 can be less than x0; the max makes that an empty
    // range instead of a reversed one.
    std::fill(line + x0, line + std::max(x0, x1), pixel);
  }
}

void FrameRect(Canvas* c, int x, int y, int w, int h, int t, uint16_t pixel) {
  // Caps the thickness at half the size, rounded up. A 5 x 5 frame takes at most 3: top and bottom
  // share the middle row, and the sides get height -1, which FillRect ignores.
  t = std::min({t, w / 2 + w % 2, h / 2 + h % 2});
  if (t <= 0) return;
  FillRect(c, x, y, w, t, pixel);
  FillRect(c, x, y + h - t, w, t, pixel);
  FillRect(c, x, y + t, t, h - 2 * t, pixel);
  FillRect(c, x + w - t, y + t, t, h - 2 * t, pixel);
}

void FillGradient(Canvas* c, int x, int y, int w, int h, Rgb top, Rgb bottom) {
  for (int row = 0; row < h; ++row) {
    // Dividing by h - 1 brings the last row to the full 256: five rows weigh 0, 64, 128, 192, 256.
    // A single row takes the top colour.
    int weight = h > 1 ? row * 256 / (h - 1) : 0;
    FillRect(c, x, y + row, w, 1, Pen(*c, Mix(top, bottom, weight)));
  }
}

// Bresenham's line, both ends included; `dy` is kept negative so that one error term serves every
// direction.
void DrawLine(Canvas* c, int x0, int y0, int x1, int y1, uint16_t pixel) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    SetPixel(c, x0, y0, pixel);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    // Both tests use the error from before either step, so one pass can move diagonally: (0,0) to
    // (2,1) paints (0,0), (1,1), (2,1).
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void FillEllipse(Canvas* c, int cx, int cy, int rx, int ry, uint16_t pixel) {
  if (rx < 0 || ry < 0) return;
  // A pixel is inside when (dx / rx)^2 + (dy / ry)^2 <= 1, with the radii
  // taken half a pixel larger so that small shapes keep their extent.
  const int64_t ax = int64_t(2 * rx + 1) * (2 * rx + 1), ay = int64_t(2 * ry + 1) * (2 * ry + 1);
  // Doubled coordinates keep the test in whole numbers. `half` starts at 0, so each row gets at
  // least its centre pixel; radius 1 fills a whole 3 x 3 square, since 36 + 36 <= 81.
  for (int dy = -ry; dy <= ry; ++dy) {
    int64_t ty = int64_t(2 * dy) * (2 * dy) * ax;
    int half = 0;
    while (half < rx && (int64_t(2 * (half + 1)) * (2 * (half + 1)) * ay + ty) <= ax * ay) ++half;
    FillRect(c, cx - half, cy + dy, 2 * half + 1, 1, pixel);
  }
}

void FillCircle(Canvas* c, int cx, int cy, int radius, uint16_t pixel) { FillEllipse(c, cx, cy, radius, radius, pixel); }

void FillTriangle(Canvas* c, int x0, int y0, int x1, int y1, int x2, int y2, uint16_t pixel) {
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    return int64_t(bx - ax) * (py - ay) - int64_t(by - ay) * (px - ax);
  };
  // Swapping two corners makes the winding positive, so that inside means all three edge values
  // are at least 0. Pixels on an edge count as inside, so triangles sharing an edge both paint it.
  if (edge(x0, y0, x1, y1, x2, y2) < 0) std::swap(x1, x2), std::swap(y1, y2);
  // The box is clipped to the canvas because the loop writes pixels directly, without SetPixel.
  int minX = std::max(std::min({x0, x1, x2}), 0), maxX = std::min(std::max({x0, x1, x2}), c->width - 1);
  int minY = std::max(std::min({y0, y1, y2}), 0), maxY = std::min(std::max({y0, y1, y2}), c->height - 1);
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x)
      if (edge(x0, y0, x1, y1, x, y) >= 0 && edge(x1, y1, x2, y2, x, y) >= 0 && edge(x2, y2, x0, y0, x, y) >= 0)
        c->pixels[size_t(y) * size_t(c->width) + size_t(x)] = pixel;
}

// Copies raw pixel values without re-encoding, so both canvases need the same pixel format.
void Blit(Canvas* dst, const Canvas& src, int x, int y, bool useKey, uint16_t key) {
  // Starts past the source rows above the target: with y = -3, row 3 lands on row 0.
  for (int row = std::max(0, -y); row < src.height && y + row < dst->height; ++row) {
    for (int col = std::max(0, -x); col < src.width && x + col < dst->width; ++col) {
      uint16_t p = src.pixels[size_t(row) * size_t(src.width) + size_t(col)];
      if (useKey && p == key) continue;
      dst->pixels[size_t(y + row) * size_t(dst->width) + size_t(x + col)] = p;
    }
  }
}

// Copies a rectangle to the same place in a canvas of equal size; with different sizes it does
// nothing.
void CopyRect(Canvas* dst, const Canvas& src, int x, int y, int w, int h) {
  if (dst->width != src.width || dst->height != src.height) return;
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, dst->width), y1 = std::min(y + h, dst->height);
  // An empty width must stop here: a negative one would turn into a huge size_t below.
  if (x1 <= x0) return;
  for (int row = y0; row < y1; ++row) {
    size_t at = size_t(row) * size_t(dst->width) + size_t(x0);
    std::copy(src.pixels.begin() + long(at), src.pixels.begin() + long(at + size_t(x1 - x0)),
              dst->pixels.begin() + long(at));
  }
}

void BlitIndexed(Canvas* dst, const Canvas& indices, const uint16_t* palette, int paletteSize, int x, int y,
                 bool mirror) {
  for (int row = 0; row < indices.height; ++row) {
    for (int col = 0; col < indices.width; ++col) {
      int from = mirror ? indices.width - 1 - col : col;
      uint16_t i = indices.pixels[size_t(row) * size_t(indices.width) + size_t(from)];
      // Index 0 is see-through, and an index beyond the palette is skipped rather than read past
      // its end.
      if (i == 0 || i >= paletteSize) continue;
      SetPixel(dst, x + col, y + row, palette[i]);
    }
  }
}

}  // namespace tools
