// The block video decoder of movies (NMC coding). Each changed block is a
// quadtree (whole block, 4 x 4 quadrants, 2 x 2 cells, single pixels) of
// colours applied as pixel = (pixel AND keep) OR colour; one-byte colours
// change components of the colour read just before in the same block.
#include "media/nmpvideo.h"

#include "engine/byteorder.h"

namespace {

constexpr uint32_t Pair(uint32_t half) { return half | (half << 16); }

enum class Range { Y, Cr, Cb };

// The plain pair: each index sets one component of the current colour.
constexpr NMCTable PlainColours() {
  NMCTable t{};
  for (uint32_t i = 0; i < 32; ++i) {
    t[i] = Pair(0x8000 + i * 0x400);
    t[32 + i] = Pair(0x8000 + i * 0x20);
    t[64 + i] = Pair(0x8000 + i);
  }
  t[96] = Pair(0x8000);
  return t;
}

constexpr NMCTable PlainMasks() {
  NMCTable t{};
  for (uint32_t i = 0; i < 32; ++i) {
    t[i] = Pair(0x83FF);
    t[32 + i] = Pair(0xFC1F);
    t[64 + i] = Pair(0xFFE0);
  }
  t[96] = Pair(0xFFFF);
  return t;
}

// A variant replaces one range of 32 indices: colour step and mask.
constexpr NMCTable VariantColours(int first, uint32_t step) {
  NMCTable t = PlainColours();
  for (uint32_t i = 0; i < 32; ++i) t[first + i] = Pair(0x8000 + i * step);
  return t;
}

constexpr NMCTable VariantMasks(int first, uint32_t mask) {
  NMCTable t = PlainMasks();
  for (int i = 0; i < 32; ++i) t[first + i] = Pair(mask);
  return t;
}

constexpr int kStride = kFrameWidth;  // pixels from one row to the next

// The readers of one payload; neither reads past its end.
struct NMCReader {
  const uint8_t* body;
  size_t size;
  size_t wordAt;      // byte offset of the next bit-stream word
  uint32_t bits;      // bits of the current word not yet taken
  int bitsLeft;
  size_t colourAt;    // byte offset of the next colour byte
  uint16_t keep;      // the block's keep mask
  const NMCTable* colours;
  const NMCTable* masks;
  uint16_t current;   // the colour read last in this block

  bool Bit(uint32_t* out) {
    if (bitsLeft == 0) {
      if (wordAt > size || size - wordAt < 4) return false;
      const uint8_t* w = body + wordAt;
      bits = Le32(w);
      wordAt += 4;
      bitsLeft = 32;
    }
    *out = bits & 1;
    bits >>= 1;
    --bitsLeft;
    return true;
  }

  bool Colour() {
    if (colourAt >= size) return false;
    uint8_t b = body[colourAt++];
    if (b >= 0x80) {
      if (colourAt >= size) return false;
      current = uint16_t(b << 8 | body[colourAt++]);
    } else {
      if (b > 96) b = 96;  // past the tables: no component changes
      current = uint16_t((current & (*masks)[b]) | (*colours)[b]);
    }
    return true;
  }
};

template <int W, int H>
inline void Apply(FramePixel* p, uint16_t keep, uint16_t value) {
  for (int y = 0; y < H; ++y, p += kStride)
    for (int x = 0; x < W; ++x) p[x] = FramePixel((p[x] & keep) | value);
}

// One 2 x 2 cell: one colour, or one for each pixel.
bool DecodeCell(NMCReader& r, FramePixel* p) {
  uint32_t split;
  if (!r.Bit(&split)) return false;
  if (split == 0) {
    if (!r.Colour()) return false;
    Apply<2, 2>(p, r.keep, r.current);
    return true;
  }
  for (int i = 0; i < 4; ++i) {
    if (!r.Colour()) return false;
    Apply<1, 1>(p + (i >> 1) * kStride + (i & 1), r.keep, r.current);
  }
  return true;
}

// One 4 x 4 quadrant: one colour, or four cells.
bool DecodeQuadrant(NMCReader& r, FramePixel* p) {
  uint32_t split;
  if (!r.Bit(&split)) return false;
  if (split == 0) {
    if (!r.Colour()) return false;
    Apply<4, 4>(p, r.keep, r.current);
    return true;
  }
  for (int i = 0; i < 4; ++i)
    if (!DecodeCell(r, p + (i >> 1) * 2 * kStride + (i & 1) * 2)) return false;
  return true;
}

bool DecodeBlock(NMCReader& r, FramePixel* p) {
  uint32_t code = 0;
  for (int i = 0; i < 3; ++i) {
    uint32_t bit;
    if (!r.Bit(&bit)) return false;
    code = code << 1 | bit;
  }
  if (code == 0) return true;
  r.keep = uint16_t(_MASKS[code]);
  r.colours = _USENEWCOL[code];
  r.masks = _USENEWCOLMASK[code];
  r.current = 0;
  uint32_t split;
  if (!r.Bit(&split)) return false;
  if (split == 0) {
    if (!r.Colour()) return false;
    Apply<8, 8>(p, r.keep, r.current);
    return true;
  }
  for (int i = 0; i < 4; ++i)
    if (!DecodeQuadrant(r, p + (i >> 1) * 4 * kStride + (i & 1) * 4)) return false;
  return true;
}

}  // namespace

constexpr std::array<uint32_t, 8> _MASKS = {
    0xFFFFFFFF, 0xFFE0FFE0, 0xFC1FFC1F, 0xFC00FC00, 0x83FF83FF, 0x83E083E0, 0x801F801F, 0x80008000,
};

constexpr NMCTable _NewCol = PlainColours();
constexpr NMCTable _NewColMask = PlainMasks();
constexpr NMCTable _NewColBD = VariantColours(0, 0x21);    // Cr = Cb = i
constexpr NMCTable _NewColMaskBD = VariantMasks(0, 0xFC00);
constexpr NMCTable _NewColGD = VariantColours(32, 0x401);  // Y = Cb = i - 32
constexpr NMCTable _NewColMaskGD = VariantMasks(32, 0x83E0);
constexpr NMCTable _NewColRD = VariantColours(64, 0x420);  // Y = Cr = i - 64
constexpr NMCTable _NewColMaskRD = VariantMasks(64, 0x801F);

constexpr std::array<const NMCTable*, 8> _USENEWCOL = {
    &_NewCol, &_NewCol, &_NewCol, &_NewColBD, &_NewCol, &_NewColGD, &_NewColRD, &_NewCol,
};
constexpr std::array<const NMCTable*, 8> _USENEWCOLMASK = {
    &_NewColMask, &_NewColMask, &_NewColMask, &_NewColMaskBD, &_NewColMask, &_NewColMaskGD, &_NewColMaskRD, &_NewColMask,
};

NMCResult GenerateNMCFrame(FramePixel* origin, int blocksAcross, int blocksDown, int, int, const void* body, size_t size,
                           const FramePixel* frame) {
  if (size == 0) return NMC_OK;  // an empty payload repeats the picture
  if (size < 4 || body == nullptr) return NMC_BAD_PAYLOAD;
  const auto* bytes = static_cast<const uint8_t*>(body);
  int a = int16_t(Le16(bytes));
  int b = int16_t(Le16(bytes + 2));
  if (a < 0 || b < 0 || size_t(a) > size || size_t(b) > size) return NMC_BAD_PAYLOAD;

  if (blocksAcross < 0 || blocksDown < 0) return NMC_BAD_EXTENT;
  if (blocksAcross == 0 || blocksDown == 0) return NMC_OK;
  // The picture must lie inside the frame buffer, whole rows and columns.
  uintptr_t offset = reinterpret_cast<uintptr_t>(origin) - reinterpret_cast<uintptr_t>(frame);
  if (origin == nullptr || frame == nullptr || offset % sizeof(FramePixel) != 0 || offset >= kFrameBytes)
    return NMC_BAD_EXTENT;
  size_t first = offset / sizeof(FramePixel);
  size_t x0 = first % kFrameWidth, y0 = first / kFrameWidth;
  if (x0 + size_t(blocksAcross) * 8 > size_t(kFrameWidth) || y0 + size_t(blocksDown) * 8 > size_t(kFrameHeight))
    return NMC_BAD_EXTENT;

  NMCReader r{};
  r.body = bytes;
  r.size = size;
  r.wordAt = size_t(a);
  r.colourAt = size_t(b);
  for (int row = 0; row < blocksDown; ++row) {
    FramePixel* p = origin + row * 8 * kStride;
    for (int col = 0; col < blocksAcross; ++col, p += 8)
      if (!DecodeBlock(r, p)) return NMC_SHORT;
  }
  return NMC_OK;
}
