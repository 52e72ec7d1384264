// The plotters. Until the rasterizer arrives the primitive plotters draw
// nothing; the rectangle fill is complete.
#include "display/plot.h"

#include <algorithm>

int32_t W = kFrameWidth;

void ProcessSprN(Prim*) {}
void ProcessPolyF(Prim*) {}
void ProcessPtN(Prim*) {}
void ProcessPolyTT(Prim*) {}
void ProcessPolyT(Prim*) {}
void ProcessPolyLNN(Prim*) {}

void ClearRect(int x, int y, int width, int height, FramePixel colour, int rowWidth) {
  if (output == nullptr || rowWidth <= 0) return;
  // The picture holds kFrameWidth x kFrameHeight pixels; rows of another
  // width are kept inside the same block.
  const int cols = std::min(rowWidth, kFrameWidth);
  const int rows = kFrameWidth * kFrameHeight / rowWidth;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = int(std::min<long long>(static_cast<long long>(x) + width, cols));
  const int y1 = int(std::min<long long>(static_cast<long long>(y) + height, rows));
  for (int row = y0; row < y1; ++row) {
    FramePixel* at = output + row * rowWidth;
    for (int col = x0; col < x1; ++col) at[col] = colour;
  }
}
