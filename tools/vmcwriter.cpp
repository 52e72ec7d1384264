// Writer of VMC image files (vmcwriter.h).
#include "vmcwriter.h"

#include <algorithm>

namespace tools {

// Cuts a picture into blocks at texture page borders and writes blocks as a file.
// VmcBlocksFromTexels goes down the picture in bands and across each band, and WriteVmc joins the
// blocks in that order. The default block at the end is 8 zero bytes, whose h of 0 marks the end.
Bytes VmcBlockBytes(const VmcBlock& block) {
  Bytes out;
  PutU16(&out, uint16_t(block.x));
  PutU16(&out, uint16_t(block.y));
  PutU16(&out, uint16_t(block.w));
  PutU16(&out, uint16_t(block.h));
  PutBytes(&out, block.data);
  return out;
}

Bytes WriteVmc(const std::vector<VmcBlock>& blocks) {
  Bytes out;
  for (const VmcBlock& b : blocks) PutBytes(&out, VmcBlockBytes(b));
  PutBytes(&out, VmcBlockBytes(VmcBlock{}));
  return out;
}

bool WriteVmcFile(const std::string& path, const std::vector<VmcBlock>& blocks) {
  return WriteBytes(path, WriteVmc(blocks));
}

std::vector<VmcBlock> VmcBlocksFromTexels(int x, int y, int width, int height, const Bytes& texels) {
  std::vector<VmcBlock> blocks;
  // Two 8-bit texels fill one 16-bit word.
  const int words = width / 2;
  for (int row = 0; row < height;) {
    // Stops at the next multiple of 256 rows: y = 200 with height 100 gives bands of 56 and 44
    // rows.
    int rows = std::min(height - row, 256 - (y + row) % 256);
    for (int col = 0; col < words;) {
      // Likewise at every 128 words: x = 100 with 64 words gives 28, then 36.
      int cols = std::min(words - col, 128 - (x + col) % 128);
      VmcBlock b;
      b.x = int16_t(x + col);
      b.y = int16_t(y + row);
      b.w = int16_t(cols);
      b.h = int16_t(rows);
      for (int r = 0; r < rows; r++) {
        // Source rows are `width` bytes apart whatever the block's own width, so texels must hold
        // width * height bytes.
        auto from = texels.begin() + ptrdiff_t(size_t(row + r) * size_t(width) + size_t(col) * 2);
        b.data.insert(b.data.end(), from, from + cols * 2);
      }
      blocks.push_back(std::move(b));
      col += cols;
    }
    row += rows;
  }
  return blocks;
}

}  // namespace tools
