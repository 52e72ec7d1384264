// The plotters: each draws one primitive, already in screen coordinates and
// clipped, into the frame being drawn (output, rows of W pixels); and the
// rectangle fills of the viewport backgrounds. Whatever a record holds,
// nothing is written outside the 320 x 240 picture and nothing is read
// outside texture memory or the CLUT the record names.
#pragma once

#include <cstdint>

#include "display/frame.h"

// Scaled CLUT sprite; colour PIXEL_TRANSPARENT is see-through.
void ProcessSprN(Prim* p);
// The same with the blend rule: PIXEL_TRANSPARENT skipped, other movie
// colours written unchanged, RGB colours added to half the picture pixel.
void PROCESSSPRT(Prim* p);
void ProcessPolyF(Prim* p);
void ProcessPtN(Prim* p);
// Set-up of a textured polygon: computes its texture gradients into the
// record and leaves the edge state for the ProcessPolyT call that follows.
void ProcessPolyTT(Prim* p);
void ProcessPolyT(Prim* p);
void ProcessPolyLNN(Prim* p);

// The two line loops, x-major and y-major, from (x, y) for adx + 1 (or
// dy + 1) pixels; xstep is +1 or -1. Pixels outside the picture are skipped.
void Octant0(int x, int y, int adx, int dy, int xstep, FramePixel* picture, FramePixel colour);
void Octant1(int x, int y, int adx, int dy, int xstep, FramePixel* picture, FramePixel colour);

// Fills columns x .. x + width - 1 of rows y .. y + height - 1 of output
// (rows of rowWidth pixels) with one colour; the part outside the picture is
// left alone.
void ClearRect(int x, int y, int width, int height, FramePixel colour, int rowWidth);
// Fills the whole picture with one colour.
void CLEARSCREEN(FramePixel colour);

// One row of a polygon's spans: the negated leftmost column, the length
// (floor of the right edge minus the leftmost column), and the texture
// coordinates at the right edge (textured polygons). Wider than 16 bits so
// that far-off polygons keep their true spans until they are cut to the
// picture.
struct SpanEntry {
  int32_t negLeft;
  int32_t len;
  int32_t u, v;
};
// Rows of the span table; only rows inside the picture are kept.
constexpr int kSpanRows = 250;
