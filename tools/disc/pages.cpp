/*
 * Packs pictures into fixed-size texture pages, then cuts the filled rows into blocks for the
 * frame buffer. PlaceOnPages splits a picture into page-sized pieces, has Reserve find room for
 * each, and copies the texels there. The cursor and row count kept in each Page carry over between
 * calls, so PageBlocks belongs after the last placement.
 */
#include "tools/disc/pages.h"

#include <algorithm>
#include <cstddef>

namespace disc {
namespace {

// Room for w x h texels on some page: on its current shelf, or a new one.
bool Reserve(std::vector<Page>* pages, int w, int h, Page** page, int* u, int* v) {
  for (Page& pg : *pages) {
    if (pg.x + w <= kPageSide && pg.y + h <= kPageSide) {
      *page = &pg, *u = pg.x, *v = pg.y;
      pg.x += w;
      pg.shelf = std::max(pg.shelf, h);
      return true;
    }
    // Opening a new shelf gives up the space left on the old one. After 100 x 40 and 100 x 60
    // pieces, x is 200 and the shelf 60, so another 100 wide starts at (0, 60).
    const int y = pg.y + pg.shelf;
    if (w <= kPageSide && y + h <= kPageSide) {
      pg.y = y, pg.x = w, pg.shelf = h;
      *page = &pg, *u = 0, *v = y;
      return true;
    }
  }
  return false;
}

}  // namespace

Placed PlaceOnPages(std::vector<Page>* pages, const tools::Canvas& pic, std::string* fault) {
  Placed out;
  for (int y0 = 0; y0 < pic.height; y0 += kPageSide) {
    for (int x0 = 0; x0 < pic.width; x0 += kPageSide) {
      const int w = std::min(kPageSide, pic.width - x0), h = std::min(kPageSide, pic.height - y0);
      Page* pg = nullptr;
      int u = 0, v = 0;
      if (!Reserve(pages, w, h, &pg, &u, &v)) {
        if (fault->empty()) *fault = "its pictures do not fit its texture pages";
        return out;
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          pg->texels[size_t(v + y) * kPageSide + size_t(u + x)] = uint8_t(tools::PixelAt(pic, x0 + x, y0 + y));
      pg->rows = std::max(pg->rows, v + h);
      out.push_back({x0, y0, x0 + w, y0 + h, uint16_t(pg->column + u), uint16_t(pg->row + v)});
    }
  }
  return out;
}

std::vector<tools::VmcBlock> PageBlocks(const std::vector<Page>& pages, int vx, int vy) {
  std::vector<tools::VmcBlock> blocks;
  for (const Page& pg : pages) {
    // Two 8-bit texels share one 16-bit pixel, hence column / 2 below; rows are not halved.
    if (pg.rows == 0) continue;
    const tools::Bytes texels(pg.texels.begin(), pg.texels.begin() + ptrdiff_t(pg.rows) * kPageSide);
    for (tools::VmcBlock& blk :
         tools::VmcBlocksFromTexels(vx + pg.column / 2, vy + pg.row, kPageSide, pg.rows, texels))
      blocks.push_back(std::move(blk));
  }
  return blocks;
}

}  // namespace disc
