// The plotters: each draws one primitive, already in screen coordinates and
// clipped, into the frame being drawn (output, rows of W pixels); and the
// rectangle fill of the viewport backgrounds.
#pragma once

#include <cstdint>

#include "display/frame.h"

void ProcessSprN(Prim* p);
void ProcessPolyF(Prim* p);
void ProcessPtN(Prim* p);
// Set-up of a textured polygon: computes its texture gradients.
void ProcessPolyTT(Prim* p);
void ProcessPolyT(Prim* p);
void ProcessPolyLNN(Prim* p);

// Fills columns x .. x + width - 1 of rows y .. y + height - 1 of output
// (rows of rowWidth pixels) with one colour; the part outside the picture is
// left alone.
void ClearRect(int x, int y, int width, int height, FramePixel colour, int rowWidth);
