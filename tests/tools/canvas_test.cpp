// The canvas of the sample data: colours in both pixel formats worked out by
// hand from the colour matrix and the 5:5:5 layout, and the shapes' pixels
// (counts, edges, clipping at every side, see-through and mirrored copies).
#include "tools/canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using tools::Canvas;
using tools::Rgb;

int Count(const Canvas& c, uint16_t pixel) {
  int n = 0;
  for (uint16_t p : c.pixels) n += p == pixel;
  return n;
}

// Pixels set to 1 in each row.
std::vector<int> RowCounts(const Canvas& c) {
  std::vector<int> rows(size_t(c.height), 0);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) rows[size_t(y)] += tools::PixelAt(c, x, y) == 1;
  return rows;
}

TEST(Canvas, MovieColoursGoThroughTheForwardMatrixOfTheStartupWeights) {
  // Y = 127/128 (0.299 r + 0.597 g + 0.104 b) + 1.5, Cr and Cb their rows
  // + 128.5, truncated, then the nearest of 32 levels (v x 31 + 127) / 255.
  struct Case {
    Rgb colour;
    uint16_t pixel;
  };
  const Case cases[] = {
      {{255, 255, 255}, 0xFE10},  // Y 254 -> 31, Cr = Cb = 128 -> 16
      {{0, 0, 0}, 0x8210},        // Y 1 -> 0: the movie's black
      {{255, 0, 0}, 0xA7EA},      // Y 77 -> 9, Cr 254 -> 31, Cb 86 -> 10
      {{0, 255, 0}, 0xC845},      // Y 152 -> 18, Cr 20 -> 2, Cb 44 -> 5
      {{0, 0, 255}, 0x8DBF},      // Y 27 -> 3, Cr 109 -> 13, Cb 254 -> 31
  };
  for (const Case& c : cases) EXPECT_EQ(tools::MovieFramePixel(c.colour), c.pixel) << int(c.colour.r);
}

TEST(Canvas, FramePixelsKeepTheTopFiveBitsRedLowest) {
  EXPECT_EQ(tools::RgbFramePixel({255, 128, 8}), 0x061F);
  EXPECT_EQ(tools::RgbFramePixel({7, 8, 255}), 0x7C20);
  EXPECT_EQ(tools::RgbFramePixel({255, 255, 255}), 0x7FFF);
}

TEST(Canvas, PensAndMixesFollowTheEncoder) {
  Canvas raw = tools::MakeCanvas(2, 2, nullptr, 0);
  EXPECT_EQ(tools::Pen(raw, {9, 200, 200}), 9);
  Canvas movie = tools::MakeCanvas(2, 2, tools::MovieFramePixel, 0);
  EXPECT_EQ(tools::Pen(movie, {0, 0, 0}), 0x8210);
  EXPECT_EQ(tools::Mix({0, 0, 0}, {255, 100, 10}, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(tools::Mix({0, 0, 0}, {255, 100, 10}, 256), (Rgb{255, 100, 10}));
  EXPECT_EQ(tools::Mix({0, 0, 0}, {255, 100, 10}, 128), (Rgb{128, 50, 5}));
}

TEST(Canvas, RectanglesAreClippedAtEverySide) {
  Canvas c = tools::MakeCanvas(4, 4, nullptr, 0);
  tools::FillRect(&c, -2, -2, 4, 4, 1);  // only (0..1, 0..1) lies inside
  EXPECT_EQ(Count(c, 1), 4);
  tools::FillRect(&c, 3, 3, 10, 10, 2);  // only (3, 3)
  EXPECT_EQ(Count(c, 2), 1);
  tools::FillRect(&c, 4, 0, 3, 3, 3);  // wholly outside
  tools::FillRect(&c, 0, -5, 3, 3, 3);
  tools::FillRect(&c, 1, 1, -2, 2, 3);  // negative size
  EXPECT_EQ(Count(c, 3), 0);
  tools::SetPixel(&c, -1, 0, 4);
  tools::SetPixel(&c, 0, 4, 4);
  EXPECT_EQ(Count(c, 4), 0);
  EXPECT_EQ(tools::PixelAt(c, 9, 9), 0);
}

TEST(Canvas, AnOutlineLiesInsideItsRectangle) {
  Canvas c = tools::MakeCanvas(7, 6, nullptr, 0);
  tools::FrameRect(&c, 1, 1, 5, 4, 1, 1);
  EXPECT_EQ(Count(c, 1), 14);  // the perimeter of 5 x 4
  EXPECT_EQ(tools::PixelAt(c, 2, 2), 0);
  EXPECT_EQ(tools::PixelAt(c, 0, 0), 0);
  tools::FrameRect(&c, 1, 1, 5, 4, 9, 2);  // thicker than half: the whole rectangle
  EXPECT_EQ(Count(c, 2), 20);
}

TEST(Canvas, ACircleHoldsThePixelsWithinItsRadiusAndAHalf) {
  // (dx / 2.5)^2 + (dy / 2.5)^2 <= 1: rows of 3, 5, 5, 5, 3.
  Canvas c = tools::MakeCanvas(9, 9, nullptr, 0);
  tools::FillCircle(&c, 4, 4, 2, 1);
  EXPECT_EQ(RowCounts(c), (std::vector<int>{0, 0, 3, 5, 5, 5, 3, 0, 0}));
  EXPECT_EQ(tools::PixelAt(c, 2, 2), 0);  // the corners stay out
  EXPECT_EQ(tools::PixelAt(c, 3, 2), 1);
  Canvas e = tools::MakeCanvas(9, 5, nullptr, 0);
  tools::FillEllipse(&e, 4, 2, 4, 0, 1);  // a flat ellipse is a line
  EXPECT_EQ(RowCounts(e), (std::vector<int>{0, 0, 9, 0, 0}));
  Canvas edge = tools::MakeCanvas(3, 3, nullptr, 0);
  tools::FillCircle(&edge, 0, 0, 2, 1);  // a quarter inside
  EXPECT_EQ(RowCounts(edge), (std::vector<int>{3, 3, 2}));
}

TEST(Canvas, ATriangleIncludesItsEdgesInEitherWinding) {
  Canvas a = tools::MakeCanvas(6, 6, nullptr, 0);
  tools::FillTriangle(&a, 0, 0, 4, 0, 0, 4, 1);  // x + y <= 4
  EXPECT_EQ(RowCounts(a), (std::vector<int>{5, 4, 3, 2, 1, 0}));
  Canvas b = tools::MakeCanvas(6, 6, nullptr, 0);
  tools::FillTriangle(&b, 0, 0, 0, 4, 4, 0, 1);
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(Canvas, ALineSetsBothEndsAndOnePixelPerStep) {
  Canvas c = tools::MakeCanvas(6, 3, nullptr, 0);
  tools::DrawLine(&c, 0, 0, 5, 2, 1);
  EXPECT_EQ(Count(c, 1), 6);
  EXPECT_EQ(tools::PixelAt(c, 0, 0), 1);
  EXPECT_EQ(tools::PixelAt(c, 5, 2), 1);
  for (int x = 0; x < 6; ++x) {
    int inColumn = 0;
    for (int y = 0; y < 3; ++y) inColumn += tools::PixelAt(c, x, y) == 1;
    EXPECT_EQ(inColumn, 1) << x;
  }
}

TEST(Canvas, AGradientRunsFromItsTopColourToItsBottomColour) {
  Canvas c = tools::MakeCanvas(2, 5, tools::RgbFramePixel, 0);
  tools::FillGradient(&c, 0, 0, 2, 5, {0, 0, 0}, {255, 0, 0});
  EXPECT_EQ(tools::PixelAt(c, 1, 0), 0x0000);
  EXPECT_EQ(tools::PixelAt(c, 1, 2), 0x0010);  // 128 keeps 16
  EXPECT_EQ(tools::PixelAt(c, 1, 4), 0x001F);
}

TEST(Canvas, CopiesClipSkipTheirKeyAndMirrorIndexedImages) {
  Canvas src = tools::MakeCanvas(3, 2, nullptr, 0);
  src.pixels = {1, 0, 2, 3, 3, 0};
  Canvas dst = tools::MakeCanvas(4, 3, nullptr, 9);
  tools::Blit(&dst, src, 2, 2, true, 0);  // only the top row fits, two columns
  EXPECT_EQ(dst.pixels, (std::vector<uint16_t>{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 9}));

  const uint16_t palette[3] = {100, 101, 102};
  Canvas out = tools::MakeCanvas(3, 2, nullptr, 7);
  tools::BlitIndexed(&out, src, palette, 3, 0, 0);  // index 0 see-through, 3 outside the palette
  EXPECT_EQ(out.pixels, (std::vector<uint16_t>{101, 7, 102, 7, 7, 7}));
  Canvas flipped = tools::MakeCanvas(3, 2, nullptr, 7);
  tools::BlitIndexed(&flipped, src, palette, 3, 0, 0, true);
  EXPECT_EQ(flipped.pixels, (std::vector<uint16_t>{102, 7, 101, 7, 7, 7}));

  Canvas copy = tools::MakeCanvas(4, 3, nullptr, 0);
  tools::CopyRect(&copy, dst, 2, 1, 5, 5);
  EXPECT_EQ(copy.pixels, (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 9, 9, 0, 0, 1, 9}));
}

}  // namespace
