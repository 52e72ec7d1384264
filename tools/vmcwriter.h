// Writer of VMC image files: blocks of int16 x, y (first word column and row
// in the 16-bit word view of texture memory), w (words), h (rows), then h
// rows of w little-endian words; a block of h = 0 ends the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hiff.h"

namespace tools {

struct VmcBlock {
  int16_t x = 0, y = 0;  // word column 0..2047, row 0..511
  int16_t w = 0, h = 0;  // words, rows
  Bytes data;            // h rows of w words (w * 2 bytes a row), top row first
};

// One block's bytes, header and data as given (no check: damaged files are
// made this way too).
Bytes VmcBlockBytes(const VmcBlock& block);
// The blocks, then the terminating header.
Bytes WriteVmc(const std::vector<VmcBlock>& blocks);
bool WriteVmcFile(const std::string& path, const std::vector<VmcBlock>& blocks);

// A picture of 8-bit texels (width even, rows of `width` bytes) placed with
// its top-left texel at word column x, row y, split into blocks that each lie
// inside one texture page.
std::vector<VmcBlock> VmcBlocksFromTexels(int x, int y, int width, int height, const Bytes& texels);

}  // namespace tools
