// A canvas of 16-bit pixels and the shapes the sample data is drawn with:
// fills, rectangles, gradients, lines, circles, ellipses, triangles and
// copies between canvases. Colours are given as 8-bit red, green and blue and
// turned into pixels by the canvas's encoder: RGB 5:5:5 frame pixels for
// pictures and texture images, movie pixels (YCrCb 5:5:5 with bit 15 set)
// for movie frames, or no encoder for canvases of palette indices (sprite
// images), which are drawn with raw pixel values.
//
// Every shape is clipped to the canvas; coordinates may lie anywhere.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

using PixelEncoder = uint16_t (*)(Rgb colour);

// RGB 5:5:5 frame pixel: red in bits 0-4, green 5-9, blue 10-14, bit 15
// clear; each component keeps its top five bits.
uint16_t RgbFramePixel(Rgb colour);
// Movie pixel: the colour through the forward colour matrix of the start-up
// luma weights (0.299, 0.597, 0.104) with the Y offset 1 and the chroma
// offset 128, each component reduced to the nearest of the 32 levels the
// display expands back (k x 255 / 31); bit 15 set. Cb bits 0-4, Cr 5-9,
// Y 10-14.
uint16_t MovieFramePixel(Rgb colour);
// The see-through movie pixel: the background picture shows through it.
constexpr uint16_t kMovieSeeThrough = 0x8000;

struct Canvas {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;    // row by row from the top
  PixelEncoder encode = nullptr;   // null: a canvas of raw values
};

Canvas MakeCanvas(int width, int height, PixelEncoder encode, uint16_t fill = 0);
// The pixel of a colour on this canvas (the colour's red byte on a canvas of
// raw values).
uint16_t Pen(const Canvas& canvas, Rgb colour);
// Blends two colours: `weight` of 256 parts is b's share.
Rgb Mix(Rgb a, Rgb b, int weight);

uint16_t PixelAt(const Canvas& canvas, int x, int y);  // 0 outside
void SetPixel(Canvas* canvas, int x, int y, uint16_t pixel);
void Fill(Canvas* canvas, uint16_t pixel);
void FillRect(Canvas* canvas, int x, int y, int w, int h, uint16_t pixel);
// An outline `thickness` pixels wide inside the rectangle.
void FrameRect(Canvas* canvas, int x, int y, int w, int h, int thickness, uint16_t pixel);
// Rows from `top` at the first row to `bottom` at the last, through the
// canvas's encoder.
void FillGradient(Canvas* canvas, int x, int y, int w, int h, Rgb top, Rgb bottom);
// A line one pixel wide, both ends included.
void DrawLine(Canvas* canvas, int x0, int y0, int x1, int y1, uint16_t pixel);
void FillCircle(Canvas* canvas, int cx, int cy, int radius, uint16_t pixel);
void FillEllipse(Canvas* canvas, int cx, int cy, int rx, int ry, uint16_t pixel);
// The pixels whose centres lie inside the triangle (edges included).
void FillTriangle(Canvas* canvas, int x0, int y0, int x1, int y1, int x2, int y2, uint16_t pixel);
// Copies `src` with its top-left at (x, y); pixels equal to `key` are
// skipped when `useKey` is set.
void Blit(Canvas* dst, const Canvas& src, int x, int y, bool useKey = false, uint16_t key = 0);
// Copies the rectangle (x, y, w, h) of `src` to the same place in `dst`
// (both the same size).
void CopyRect(Canvas* dst, const Canvas& src, int x, int y, int w, int h);
// Draws a canvas of palette indices: index i becomes palette[i]; index 0 is
// see-through. `mirror` flips it left to right.
void BlitIndexed(Canvas* dst, const Canvas& indices, const uint16_t* palette, int paletteSize, int x, int y,
                 bool mirror = false);

}  // namespace tools
