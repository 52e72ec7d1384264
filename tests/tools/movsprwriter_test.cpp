// The movie-frame sprite writer: bytes worked out by hand for a small image
// and for a "DATA" and a "CRET" payload, and images of every shape of row
// (odd widths, long repeats and literals past one control byte's reach,
// see-through rows, noise) given back texel for texel by the game's own
// decoder, which writes nothing past a row's width.
#include "tools/movsprwriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/texmem.h"
#include "framework/movieglue.h"
#include "framework/movsprite.h"

namespace {

using tools::Bytes;

TEST(MovSprWriter, ImageBytesByHand) {
  // Width 5: three bytes a row, the last high nibble padded with 0.
  // Row 0 (1 2 1 2 1): 0x21 twice, then 0x01: a repeat of two, a literal
  // of one. Row 1 (1 2 3 4 5): 0x21 0x43 0x05, all different: one literal.
  // Row 2 (7 x 5): 0x77 0x77 0x07.
  tools::MovSprImage image;
  image.width = 5;
  image.height = 3;
  image.indices = {1, 2, 1, 2, 1, 1, 2, 3, 4, 5, 7, 7, 7, 7, 7};
  for (int i = 0; i < 16; ++i) image.palette[size_t(i)] = uint16_t(0x0100 * i + 0x80);
  image.palette[0] = 0x8000;
  const Bytes bytes = tools::WriteMovSprImage(image);
  Bytes want;
  want.push_back(0x00);  // 0x8000
  want.push_back(0x80);
  for (int i = 1; i < 16; ++i) {
    want.push_back(0x80);
    want.push_back(uint8_t(i));
  }
  for (int b : {0xFE, 0x21, 0x01, 0x01, 0x03, 0x21, 0x43, 0x05, 0xFE, 0x77, 0x01, 0x07}) want.push_back(uint8_t(b));
  EXPECT_EQ(bytes, want);
}

TEST(MovSprWriter, PayloadBytesByHand) {
  EXPECT_EQ(tools::WriteDataPayload(0x00012340, {0xAA, 0xBB}), (Bytes{0x40, 0x23, 0x01, 0x00, 0xAA, 0xBB}));
  tools::CretRecord r;
  r.id = 0x0123;
  r.type = -2;
  r.cue = 7;
  r.w = 24;
  r.h = 48;
  r.x = -3;
  r.y = 200;
  r.image = 0x1234;
  r.column = 33;
  r.row = 200;
  EXPECT_EQ(tools::WriteCretPayload({r}),
            (Bytes{0x00, 0x00, 0x01, 0x00, 0x23, 0x01, 0xFE, 0x07, 0x18, 0x00, 0x30, 0x00, 0xFD, 0xFF, 0xC8, 0x00,
                   0x34, 0x12, 0x21, 0xC8}));
  EXPECT_EQ(tools::WriteCretPayload({}), (Bytes{0, 0, 0, 0}));
}

// A deterministic stream of numbers.
struct Lcg {
  uint32_t s;
  int Below(int n) {
    s = s * 1664525u + 1013904223u;
    return int((s >> 8) % uint32_t(n));
  }
};

struct Shape {
  const char* name;
  int w, h;
  int kind;  // 0 noise, 1 one colour, 2 see-through, 3 140 bytes alike then others, 4 blobs, 5 no two alike
};

std::vector<uint8_t> Indices(const Shape& s, uint32_t seed) {
  Lcg rng{seed};
  std::vector<uint8_t> out(size_t(s.w) * size_t(s.h));
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      uint8_t v = 0;
      switch (s.kind) {
        case 0: v = uint8_t(rng.Below(16)); break;
        case 1: v = 9; break;
        case 2: v = 0; break;
        case 3: v = x < 2 * 140 ? 5 : uint8_t(1 + x % 15); break;
        case 5: v = uint8_t(1 + (x * 7) % 15); break;
        default: {
          const int dx = x - s.w / 2, dy = y - s.h / 2;
          v = dx * dx + dy * dy < s.w * s.h / 5 ? uint8_t(1 + (x / 3 + y / 5) % 4) : 0;
          if (rng.Below(12) == 0) v = uint8_t(rng.Below(16));
        }
      }
      out[size_t(y) * size_t(s.w) + size_t(x)] = v;
    }
  return out;
}

class MovSprDecode : public ::testing::Test {
 protected:
  void SetUp() override {
    vram_.assign(kVramBytes, kUntouched);
    bitmap = vram_.data();
    ring_.assign(kRingBufferBytes, 0);
    ringBuffer = ring_.data();
  }
  void TearDown() override {
    bitmap = nullptr;
    ringBuffer = NormalringBuffer;
  }
  static constexpr uint8_t kUntouched = 0xEE;
  std::vector<uint8_t> vram_, ring_;
};

TEST_F(MovSprDecode, TheGamesDecoderGivesBackEveryTexel) {
  const Shape shapes[] = {
      {"one texel", 1, 1, 0},    {"odd noise", 5, 3, 0},      {"person-sized noise", 24, 48, 0},
      {"one colour", 33, 7, 1},  {"see-through", 16, 4, 2},   {"longest repeat", 256, 3, 3},
      {"long literal", 256, 2, 5}, {"blobs", 31, 40, 4},      {"widest", 256, 2, 4},
      {"tall", 2, 256, 0},
  };
  uint32_t offset = 0;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    tools::MovSprImage image;
    image.width = s.w;
    image.height = s.h;
    image.indices = Indices(s, uint32_t(s.w * 977 + s.h));
    image.palette[0] = 0x8000;
    const Bytes bytes = tools::WriteMovSprImage(image);
    ASSERT_LE(offset + bytes.size(), kRingBufferBytes);
    std::copy(bytes.begin(), bytes.end(), ring_.begin() + offset);

    std::fill(vram_.begin(), vram_.end(), kUntouched);
    FrameObject slot{};
    slot.src = ringBuffer + offset;
    slot.w = int16_t(s.w);
    slot.h = int16_t(s.h);
    const uint32_t dest = 19 * 65536;  // page 19, column 0, row 0
    slot.dest = bitmap + dest;
    ASM_UnRunLength(&slot);
    const int written = (s.w + 1) & ~1;
    for (int y = 0; y < s.h; ++y) {
      for (int x = 0; x < written; ++x) {
        const uint8_t want = x < s.w ? image.indices[size_t(y) * size_t(s.w) + size_t(x)] : 0;
        ASSERT_EQ(vram_[dest + uint32_t(y) * 256 + uint32_t(x)], want) << x << "," << y;
      }
      if (written < 256) {
        ASSERT_EQ(vram_[dest + uint32_t(y) * 256 + uint32_t(written)], kUntouched) << y;
      }
    }
    if (s.h < 256) {
      EXPECT_EQ(vram_[dest + uint32_t(s.h) * 256], kUntouched);
    }
    offset += uint32_t(bytes.size() + 15) / 16 * 16;
  }
}

TEST(MovSprWriter, RowsUseBothRunKindsWithinTheirReach) {
  // 140 bytes of one colour: a repeat of 128 and one of 12; then 113
  // different bytes: one literal.
  const Shape s{"long runs", 506, 1, 3};
  const Bytes runs = tools::MovSprRuns(Indices(s, 1), s.w, s.h);
  ASSERT_GE(runs.size(), 4u);
  EXPECT_EQ(runs[0], 0x80);  // -128
  EXPECT_EQ(runs[1], 0x55);
  EXPECT_EQ(runs[2], uint8_t(-12));
  EXPECT_EQ(runs[3], 0x55);
  EXPECT_EQ(runs[4], 113);
  EXPECT_EQ(runs.size(), 4u + 1 + 113);
  // A literal never passes 127 bytes: 300 bytes of noise without equal
  // neighbours take three control bytes.
  const Shape noise{"no two alike", 600, 1, 5};
  const Bytes lit = tools::MovSprRuns(Indices(noise, 1), noise.w, noise.h);
  EXPECT_EQ(lit.size(), 300u + 3);
  EXPECT_EQ(lit[0], 127);
  EXPECT_EQ(lit[128], 127);
  EXPECT_EQ(lit[256], 300 - 254);
}

}  // namespace
