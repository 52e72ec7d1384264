// Writer of tile-mosaic sprite frames inside RBH bundles, as the graphics
// banks hold them: a frame is an int32 tile count, an int16 box x0, y0, x1,
// y1 and 16-byte tiles (int16 x0, y0, x1, y1; the u16 texel column in the
// bank image; int16 CLUT id relative to the bank's palettes; the u16 texel
// row; a flags byte, 0 before relocation; a pad byte). The bank's
// frame-pointer table is a NULL-terminated run of u32 words, each made by a
// relocation into the block of frames.
#pragma once

#include <cstdint>
#include <vector>

#include "hiff.h"
#include "rbhwriter.h"

namespace tools {

struct NxnTile {
  int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  uint16_t column = 0, row = 0;            // top-left texel in the bank image
  int16_t clut = 0;
  uint8_t flags = 0;
};

struct NxnFrame {
  int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<NxnTile> tiles;
};

Bytes NxnFrameBytes(const NxnFrame& frame);

// A bundle of two entries: entry 0 holds, from byte `tableOffset` (a
// multiple of 4; zeros before it), the frame table and its 0 terminator;
// entry 1 holds the frames, each on a 4-byte boundary, in order.
RbhBundle NxnBundle(const std::vector<NxnFrame>& frames, uint32_t tableOffset = 0);

}  // namespace tools
