// Texture pages of 8-bit texels that the sample disc's banks fill with
// pictures: each page is filled shelf by shelf, left to right, and a
// picture wider or taller than a page goes in pieces of at most a page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/canvas.h"
#include "tools/vmcwriter.h"

namespace disc {

constexpr int kPageSide = 256;  // a texture page, in texels

struct Page {
  int column, row;  // its top-left texel, relative to the bank's place
  std::vector<uint8_t> texels = std::vector<uint8_t>(size_t(kPageSide) * kPageSide, 0);
  int x = 0, y = 0, shelf = 0;  // the free place on the current shelf
  int rows = 0;                 // rows holding texels
};

// A piece of a picture (at most a page) and where its texels went.
struct Piece {
  int x0, y0, x1, y1;
  uint16_t column, row;
};
using Placed = std::vector<Piece>;

// Copies a picture of palette indices onto the pages. When it does not fit,
// the pieces placed so far are returned and *fault, if still empty, says so.
Placed PlaceOnPages(std::vector<Page>* pages, const tools::Canvas& pic, std::string* fault);

// The picture blocks of the pages' rows that hold texels, the bank's place
// being at (vx, vy) in the frame buffer (a column of texels is half a pixel).
std::vector<tools::VmcBlock> PageBlocks(const std::vector<Page>& pages, int vx, int vy);

}  // namespace disc
