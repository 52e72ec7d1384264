// Lossless encoder of the block video coding of movies (see nmmvideo.h).
#include "nmmvideo.h"

#include <array>
#include <utility>

namespace tools {

namespace {

// Keep masks by block code (code bits: Y, Cr, Cb, most significant first).
constexpr std::array<uint16_t, 8> kKeep = {0xFFFF, 0xFFE0, 0xFC1F, 0xFC00, 0x83FF, 0x83E0, 0x801F, 0x8000};

struct ColourTables {
  std::array<uint16_t, 97> colour, mask;
};

// The one-byte colour tables of a block code: indices 0..31 set Y, 32..63
// Cr, 64..95 Cb, 96 changes nothing; code 3 makes 0..31 set Cr = Cb, code 5
// makes 32..63 set Y = Cb, code 6 makes 64..95 set Y = Cr.
ColourTables TablesFor(int code) {
  ColourTables t{};
  for (int i = 0; i < 32; ++i) {
    t.colour[i] = uint16_t(0x8000 | i << 10);
    t.mask[i] = 0x83FF;
    t.colour[32 + i] = uint16_t(0x8000 | i << 5);
    t.mask[32 + i] = 0xFC1F;
    t.colour[64 + i] = uint16_t(0x8000 | i);
    t.mask[64 + i] = 0xFFE0;
  }
  t.colour[96] = 0x8000;
  t.mask[96] = 0xFFFF;
  for (int i = 0; i < 32; ++i) {
    if (code == 3) t.colour[i] = uint16_t(0x8000 | i << 5 | i), t.mask[i] = 0xFC00;
    if (code == 5) t.colour[32 + i] = uint16_t(0x8000 | i << 10 | i), t.mask[32 + i] = 0x83E0;
    if (code == 6) t.colour[64 + i] = uint16_t(0x8000 | i << 10 | i << 5), t.mask[64 + i] = 0x801F;
  }
  return t;
}

const std::array<ColourTables, 8>& AllTables() {
  static const std::array<ColourTables, 8> tables = [] {
    std::array<ColourTables, 8> t{};
    for (int code = 0; code < 8; ++code) t[code] = TablesFor(code);
    return t;
  }();
  return tables;
}

struct BitWriter {
  std::vector<uint32_t> words;
  size_t count = 0;
  void Put(uint32_t bit) {
    if (count % 32 == 0) words.push_back(0);
    words.back() |= (bit & 1) << (count % 32);
    ++count;
  }
};

// The coder of one block: the replaced parts of its target pixels, and the
// colour the decoder last read in it.
struct BlockCoder {
  BitWriter* bits;
  Bytes* colours;
  const ColourTables* tables;
  std::array<uint16_t, 64> value;  // 0x8000 | the replaced components of each pixel
  uint16_t current = 0;

  bool Uniform(int x0, int y0, int size) const {
    uint16_t v = value[y0 * 8 + x0];
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x)
        if (value[y * 8 + x] != v) return false;
    return true;
  }

  void Colour(uint16_t v) {
    for (int b = 0; b < 97; ++b) {
      if (uint16_t((current & tables->mask[b]) | tables->colour[b]) == v) {
        colours->push_back(uint8_t(b));
        current = v;
        return;
      }
    }
    colours->push_back(uint8_t(v >> 8));
    colours->push_back(uint8_t(v));
    current = v;
  }

  // A region of size 8, 4 or 2: a split bit, then one colour or its four parts.
  void Region(int x0, int y0, int size) {
    if (Uniform(x0, y0, size)) {
      bits->Put(0);
      Colour(value[y0 * 8 + x0]);
      return;
    }
    bits->Put(1);
    int half = size / 2;
    for (int i = 0; i < 4; ++i) {
      int x = x0 + (i & 1) * half, y = y0 + (i >> 1) * half;
      if (half == 1)
        Colour(value[y * 8 + x]);
      else
        Region(x, y, half);
    }
  }
};

}  // namespace

bool NmcEncodeFrame(const Picture& prev, const Picture& next, int blocksAcross, int blocksDown, Bytes* body) {
  if (blocksAcross < 0 || blocksDown < 0) return false;
  size_t width = size_t(blocksAcross) * 8, pixels = width * size_t(blocksDown) * 8;
  if (prev.size() != pixels || next.size() != pixels) return false;
  for (uint16_t p : next)
    if ((p & 0x8000) == 0) return false;

  BitWriter bits;
  Bytes colours;
  for (int row = 0; row < blocksDown; ++row) {
    for (int col = 0; col < blocksAcross; ++col) {
      size_t first = size_t(row) * 8 * width + size_t(col) * 8;
      uint16_t changed = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) changed |= prev[first + y * width + x] ^ next[first + y * width + x];
      int code = (changed & 0x7C00 ? 4 : 0) | (changed & 0x03E0 ? 2 : 0) | (changed & 0x001F ? 1 : 0);
      if (changed & 0x8000) code = 7;  // a pixel without bit 15 (a fresh frame buffer) takes all three
      for (int i = 2; i >= 0; --i) bits.Put(uint32_t(code >> i));
      if (code == 0) continue;
      BlockCoder coder{&bits, &colours, &AllTables()[code], {}, 0};
      uint16_t replaced = uint16_t(~kKeep[code]);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) coder.value[y * 8 + x] = uint16_t(0x8000 | (next[first + y * width + x] & replaced));
      coder.Region(0, 0, 8);
    }
  }
  size_t colourAt = 4 + 4 * bits.words.size();
  if (colourAt > 32767) return false;
  Bytes out;
  out.reserve(colourAt + colours.size());
  PutU16(&out, 4);
  PutU16(&out, uint16_t(colourAt));
  for (uint32_t w : bits.words) PutU32(&out, w);
  out.insert(out.end(), colours.begin(), colours.end());
  *body = std::move(out);
  return true;
}

std::vector<Bytes> NmcEncodeFrames(const std::vector<Picture>& frames, int blocksAcross, int blocksDown) {
  std::vector<Bytes> bodies;
  if (blocksAcross < 0 || blocksDown < 0) return bodies;
  Picture held(size_t(blocksAcross) * 8 * size_t(blocksDown) * 8, 0);
  for (const Picture& frame : frames) {
    Bytes body;
    if (!NmcEncodeFrame(held, frame, blocksAcross, blocksDown, &body)) return {};
    bodies.push_back(std::move(body));
    held = frame;
  }
  return bodies;
}

void NmcSwapBody(Bytes* body) {
  if (body->size() < 4) return;
  size_t colourAt = size_t((*body)[2] | (*body)[3] << 8);
  std::swap((*body)[0], (*body)[1]);
  std::swap((*body)[2], (*body)[3]);
  for (size_t at = 4; at + 4 <= colourAt && at + 4 <= body->size(); at += 4) {
    std::swap((*body)[at], (*body)[at + 3]);
    std::swap((*body)[at + 1], (*body)[at + 2]);
  }
}

}  // namespace tools
