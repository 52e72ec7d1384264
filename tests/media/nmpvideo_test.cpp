// The block video decoder: hand-made payloads with pixels worked out by hand,
// the encoder's frames decoding back exactly, and damaged payloads that must
// stay inside the payload and the frame buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "media/nmpvideo.h"
#include "tools/nmmvideo.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A frame buffer of exactly 320 x 240 pixels on the heap, so that a stray
// write is caught by the address sanitizer.
struct Frame {
  std::unique_ptr<FramePixel[]> px;
  explicit Frame(FramePixel fill = 0) : px(new FramePixel[kFrameWidth * kFrameHeight]) {
    for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) px[i] = fill;
  }
  FramePixel& at(int x, int y) { return px[y * kFrameWidth + x]; }
  FramePixel* origin(int x = 0, int y = 0) { return px.get() + y * kFrameWidth + x; }
};

// Decodes from a copy of exactly the payload's size, so that a read past its
// end is caught.
NMCResult Decode(Frame& f, FramePixel* origin, int across, int down, const Bytes& body) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[body.size() + (body.empty() ? 1 : 0)]);
  if (!body.empty()) std::memcpy(copy.get(), body.data(), body.size());
  return GenerateNMCFrame(origin, across, down, 8, 8, copy.get(), body.size(), f.px.get());
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every pixel of a rectangle equals v.
void ExpectRect(Frame& f, int x0, int y0, int w, int h, FramePixel v) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) ASSERT_EQ(f.at(x, y), v) << "at " << x << "," << y;
}

TEST(NmcDecoder, CodeSevenLiteralReplacesTheWholeBlock) {
  Frame f(0x1234);
  EXPECT_EQ(Decode(f, f.origin(), 1, 1, {0x04, 0, 0x08, 0, 0x07, 0, 0, 0, 0xFF, 0xFF}), NMC_OK);
  ExpectRect(f, 0, 0, 8, 8, 0xFFFF);
  EXPECT_EQ(f.at(8, 0), 0x1234);
  EXPECT_EQ(f.at(0, 8), 0x1234);
}

// One block of 0x8CE9 (Y 3, Cr 7, Cb 9), one bit-stream word, one colour byte.
TEST(NmcDecoder, OneByteColoursChangeTheirComponentsOnly) {
  struct Case {
    uint8_t word, colour;
    FramePixel expect;
  } cases[] = {
      {0x01, 10, 0xA8E9},  // code 4, Y = 10, Cr and Cb kept
      {0x06, 5, 0x8CA5},   // code 3 (BD), Cr = Cb = 5
      {0x05, 39, 0x9CE7},  // code 5 (GD), Y = Cb = 7
      {0x03, 73, 0xA529},  // code 6 (RD), Y = Cr = 9
      {0x04, 40, 0x8DE0},  // code 1 (Cb) given a Cr byte: Cb = 0 and Cr 8 ORed into Cr 7
      {0x07, 100, 0x8000}, // code 7, byte 100 is past the tables: no change of colour 0
  };
  for (const Case& c : cases) {
    Frame f(0x8CE9);
    EXPECT_EQ(Decode(f, f.origin(), 1, 1, {0x04, 0, 0x08, 0, c.word, 0, 0, 0, c.colour}), NMC_OK);
    SCOPED_TRACE(int(c.colour));
    ExpectRect(f, 0, 0, 8, 8, c.expect);
  }
}

TEST(NmcDecoder, SplitBlockChainsColoursThroughQuadrantsCellsAndPixels) {
  // Code 7, split; quadrant bits 0, 0, 1 (cells 0, 1, 0, 0), 0: word 0x14F.
  Bytes body = {0x04, 0, 0x08, 0, 0x4F, 0x01, 0, 0, 0x84, 0x21, 0x25, 0x49, 0x60, 0x00, 0x1F, 0x60, 0x60, 0xFF, 0xFF, 0x60};
  Frame f(0x1111);
  EXPECT_EQ(Decode(f, f.origin(), 1, 1, body), NMC_OK);
  ExpectRect(f, 0, 0, 4, 4, 0x8421);  // literal
  ExpectRect(f, 4, 0, 4, 4, 0x84A1);  // Cr = 5 after the literal keeps its Y and Cb
  const FramePixel rows[4][8] = {
      {0x84A9, 0x84A9, 0x84A9, 0x80A9, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0x84A9, 0x84A9, 0xFCA9, 0xFCA9, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0xFCA9, 0xFCA9, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0xFCA9, 0xFCA9, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(f.at(x, 4 + y), rows[y][x]) << x << "," << 4 + y;
  EXPECT_EQ(f.at(8, 0), 0x1111);
  // Exactly 12 colour bytes are read: one fewer leaves the last quadrant as it was.
  Frame g(0x1111);
  body.pop_back();
  EXPECT_EQ(Decode(g, g.origin(), 1, 1, body), NMC_SHORT);
  ExpectRect(g, 4, 4, 4, 4, 0x1111);
  EXPECT_EQ(g.at(3, 5), 0xFCA9);
}

TEST(NmcDecoder, BitReaderCrossesWordsInsideABlock) {
  // Eleven blocks: ten of code 0 (bits 0-29), then code 7 in bits 30-32 and split bit 33.
  Bytes body = {0x04, 0, 0x0C, 0, 0x00, 0x00, 0x00, 0xC0, 0x01, 0x00, 0x00, 0x00, 0xC2, 0x10};
  Frame f(0x2222);
  EXPECT_EQ(Decode(f, f.origin(), 11, 1, body), NMC_OK);
  ExpectRect(f, 0, 0, 80, 8, 0x2222);
  ExpectRect(f, 80, 0, 8, 8, 0xC210);
  EXPECT_EQ(f.at(88, 0), 0x2222);
}

TEST(NmcDecoder, UnchangedBlocksTakeThreeBitsAndNoColourBytes) {
  // Ten blocks of code 0 need 30 bits: one word and no colour bytes suffice.
  Bytes one = {0x04, 0, 0x08, 0, 0, 0, 0, 0};
  Frame f(0x3333);
  EXPECT_EQ(Decode(f, f.origin(), 10, 1, one), NMC_OK);
  // Eleven need 33 bits: the stream runs out.
  EXPECT_EQ(Decode(f, f.origin(), 11, 1, one), NMC_SHORT);
  ExpectRect(f, 0, 0, kFrameWidth, kFrameHeight, 0x3333);
}

TEST(NmcDecoder, EmptyBodyRepeatsThePicture) {
  Frame f(0x8CE9);
  EXPECT_EQ(Decode(f, f.origin(), 40, 30, {}), NMC_OK);
  ExpectRect(f, 0, 0, kFrameWidth, kFrameHeight, 0x8CE9);
}

TEST(NmcDecoder, DamagedPayloadsStayInsideThePayloadAndTheFrame) {
  const Bytes whole = {0x04, 0, 0x08, 0, 0x07, 0, 0, 0, 0xFF, 0xFF};
  struct Case {
    const char* what;
    Bytes body;
    int across, down, x, y;
    NMCResult result;
    bool written;  // the first block became 0xFFFF
  } cases[] = {
      {"intact", whole, 1, 1, 0, 0, NMC_OK, true},
      {"one byte", {0x04}, 1, 1, 0, 0, NMC_BAD_PAYLOAD, false},
      {"offsets only", {0x04, 0, 0x04, 0}, 1, 1, 0, 0, NMC_SHORT, false},
      {"half a word", {0x04, 0, 0x06, 0, 0x07, 0}, 1, 1, 0, 0, NMC_SHORT, false},
      {"literal cut", Bytes(whole.begin(), whole.end() - 1), 1, 1, 0, 0, NMC_SHORT, false},
      {"no colours", Bytes(whole.begin(), whole.end() - 2), 1, 1, 0, 0, NMC_SHORT, false},
      {"A negative", Cat({0xFC, 0xFF, 0x08, 0}, Bytes(whole.begin() + 4, whole.end())), 1, 1, 0, 0, NMC_BAD_PAYLOAD, false},
      {"B negative", Cat({0x04, 0, 0x00, 0x80}, Bytes(whole.begin() + 4, whole.end())), 1, 1, 0, 0, NMC_BAD_PAYLOAD, false},
      {"B past the end", Cat({0x04, 0, 0x0B, 0}, Bytes(whole.begin() + 4, whole.end())), 1, 1, 0, 0, NMC_BAD_PAYLOAD, false},
      {"A past the end", Cat({0xFF, 0x7F, 0x08, 0}, Bytes(whole.begin() + 4, whole.end())), 1, 1, 0, 0, NMC_BAD_PAYLOAD, false},
      {"41 blocks across", whole, 41, 1, 0, 0, NMC_BAD_EXTENT, false},
      {"31 blocks down", whole, 1, 31, 0, 0, NMC_BAD_EXTENT, false},
      {"huge counts", whole, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, NMC_BAD_EXTENT, false},
      {"negative count", whole, -1, 1, 0, 0, NMC_BAD_EXTENT, false},
      {"past the right edge", whole, 1, 1, 313, 0, NMC_BAD_EXTENT, false},
      {"past the bottom", whole, 1, 1, 0, 233, NMC_BAD_EXTENT, false},
      {"bottom-right corner", whole, 1, 1, 312, 232, NMC_OK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f(0x4444);
    EXPECT_EQ(Decode(f, f.origin(c.x, c.y), c.across, c.down, c.body), c.result);
    int changed = 0;
    for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) changed += f.px[i] != 0x4444;
    EXPECT_EQ(changed, c.written ? 64 : 0);
    if (c.written) ExpectRect(f, c.x, c.y, 8, 8, 0xFFFF);
  }
  // Every prefix of a busy frame, and the same bytes with offsets pointing
  // anywhere, decode without stepping outside (the sanitizers watch).
  std::mt19937 rng(7);
  Bytes busy = {0x04, 0, 0x44, 0};
  for (int i = 0; i < 64; ++i) busy.push_back(uint8_t(rng()));
  for (int i = 0; i < 200; ++i) busy.push_back(uint8_t(rng() | 0x80));
  for (size_t n = 0; n <= busy.size(); ++n) {
    Frame f;
    Decode(f, f.origin(), 40, 30, Bytes(busy.begin(), busy.begin() + n));
  }
  for (int a = 0; a < 300; a += 7) {
    Bytes moved = busy;
    moved[0] = uint8_t(a);
    moved[2] = uint8_t(300 - a);
    moved[3] = uint8_t((300 - a) >> 8);
    Frame f;
    Decode(f, f.origin(), 40, 30, moved);
  }
}

// Round trips: the encoder's payloads decode back to exactly the frames given.
class NmcRoundTrip : public ::testing::Test {
 protected:
  std::mt19937 rng{12345};

  tools::Picture Flat(int across, int down, uint16_t v) { return tools::Picture(size_t(across * down * 64), v); }
  tools::Picture Noise(int across, int down) {
    tools::Picture p(size_t(across * down * 64));
    for (auto& v : p) v = uint16_t(0x8000 | (rng() & 0x7FFF));
    return p;
  }
  tools::Picture Gradient(int across, int down, int phase) {
    int w = across * 8, h = down * 8;
    tools::Picture p(size_t(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        p[y * w + x] = uint16_t(0x8000 | ((x + phase) * 31 / w % 32) << 10 | (y * 31 / h) << 5 | ((x + y + phase) / 4 % 32));
    return p;
  }
  // Changes one, two or three components in random rectangles and random pixels.
  tools::Picture Change(tools::Picture p, int across, int down) {
    int w = across * 8, h = down * 8;
    static const uint16_t fields[] = {0x7C00, 0x03E0, 0x001F, 0x7FE0, 0x7C1F, 0x03FF, 0x7FFF};
    for (int r = 0; r < 6; ++r) {
      uint16_t field = fields[rng() % 7];
      int x0 = int(rng() % w), y0 = int(rng() % h), x1 = x0 + int(rng() % 24), y1 = y0 + int(rng() % 24);
      uint16_t v = uint16_t(rng());
      for (int y = y0; y < y1 && y < h; ++y)
        for (int x = x0; x < x1 && x < w; ++x) p[y * w + x] = uint16_t((p[y * w + x] & ~field) | (v & field) | 0x8000);
    }
    for (int i = 0; i < 40; ++i) {
      uint16_t field = fields[rng() % 7];
      auto& px = p[rng() % p.size()];
      px = uint16_t((px & ~field) | (uint16_t(rng()) & field) | 0x8000);
    }
    return p;
  }

  // Encodes the sequence and decodes it centred in a frame buffer: every
  // frame matches inside the picture and the border stays 0.
  void RoundTrip(const std::vector<tools::Picture>& frames, int across, int down) {
    std::vector<Bytes> bodies = tools::NmcEncodeFrames(frames, across, down);
    ASSERT_EQ(bodies.size(), frames.size());
    Frame f;
    int x0 = (kFrameWidth - across * 8) / 2, y0 = (kFrameHeight - down * 8) / 2;
    for (size_t k = 0; k < frames.size(); ++k) {
      ASSERT_EQ(Decode(f, f.origin(x0, y0), across, down, bodies[k]), NMC_OK) << "frame " << k;
      int w = across * 8;
      for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
          bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + down * 8;
          FramePixel want = inside ? frames[k][(y - y0) * w + (x - x0)] : 0;
          ASSERT_EQ(f.at(x, y), want) << "frame " << k << " at " << x << "," << y;
        }
    }
  }
};

TEST_F(NmcRoundTrip, FlatNoiseAndGradients) {
  RoundTrip({Flat(40, 30, 0x8210), Flat(40, 30, 0x8210), Flat(40, 30, 0x8000), Flat(40, 30, 0xFFFF)}, 40, 30);
  RoundTrip({Noise(40, 30), Noise(40, 30), Gradient(40, 30, 0)}, 40, 30);
  RoundTrip({Gradient(20, 15, 0), Gradient(20, 15, 3), Gradient(20, 15, 9), Noise(20, 15)}, 20, 15);
}

TEST_F(NmcRoundTrip, ChangesBetweenFrames) {
  for (auto [across, down] : {std::pair{40, 30}, std::pair{20, 15}, std::pair{3, 2}}) {
    std::vector<tools::Picture> frames{Gradient(across, down, 1)};
    for (int k = 0; k < 12; ++k) frames.push_back(Change(frames.back(), across, down));
    frames.push_back(frames.back());  // unchanged: every block code 0
    RoundTrip(frames, across, down);
  }
}

TEST_F(NmcRoundTrip, SwappedBodyTurnsOffsetsAndWordsOnly) {
  Bytes body;
  ASSERT_TRUE(tools::NmcEncodeFrame(Flat(2, 1, 0), Flat(2, 1, 0x8210), 2, 1, &body));
  Bytes swapped = body;
  tools::NmcSwapBody(&swapped);
  ASSERT_EQ(swapped.size(), body.size());
  size_t colourAt = size_t(body[2] | body[3] << 8);
  ASSERT_EQ(colourAt, 8u);  // two whole blocks of 3 + 1 bits: one word
  EXPECT_EQ((Bytes(swapped.begin(), swapped.begin() + 8)),
            (Bytes{0, 4, 0, 8, body[7], body[6], body[5], body[4]}));
  EXPECT_EQ(Bytes(swapped.begin() + 8, swapped.end()), Bytes(body.begin() + 8, body.end()));
}

TEST_F(NmcRoundTrip, EncoderRefusesPicturesItCannotCode) {
  Bytes body = {1, 2, 3};
  EXPECT_FALSE(tools::NmcEncodeFrame(Flat(1, 1, 0), Flat(1, 1, 0x7FFF), 1, 1, &body));  // no bit 15
  EXPECT_FALSE(tools::NmcEncodeFrame(Flat(1, 1, 0), Flat(2, 1, 0x8000), 1, 1, &body));  // wrong size
  EXPECT_EQ(body, (Bytes{1, 2, 3}));
}

}  // namespace
