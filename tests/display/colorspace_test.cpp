// The colour-space tables: the start-up matrix, the conversions both ways,
// clamping, installing a movie's matrix and the byte swap of its record.
#include "display/colorspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/heap.h"

namespace {

struct Rgb {
  int r, g, b;
};

// The conversion works in place on three byte planes, so the same three variables carry the
// samples in and the colours out.
Rgb Convert(int y, int cr, int cb) {
  unsigned char Y = static_cast<unsigned char>(y), Cr = static_cast<unsigned char>(cr),
                Cb = static_cast<unsigned char>(cb);
  YCrCbtoBGR8Bit(&Y, &Cr, &Cb, 1);
  return {Cb, Cr, Y};  // afterwards cb holds red, cr green, y blue
}

TEST(ColorSpace, StartUpMatrixToSixPlaces) {
  // Rows of the matrix give red, green and blue; columns weight Y, Cr and Cb. Y is scaled by
  // 256/254 = 1.007874. Red's Cr weight is 2 x (1 - 0.299) x 1.007874 = 1.413039, and blue's Cb
  // weight is 2 x (1 - 0.104) x 1.007874 = 1.806110.
  SetYcrCbCoeff(0.299, 0.597, 0.104);
  const double want[3][3] = {
      {1.007874, 1.413039, 0},
      {1.007874, -0.707703, -0.314632},
      {1.007874, 0, 1.806110},
  };
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(backtrans[i][j], want[i][j], 5e-7) << i << "," << j;
  EXPECT_DOUBLE_EQ(chromacomp[1], 0.597);
  EXPECT_EQ(_Yhead, 1);
  EXPECT_EQ(_Chead, 128);
}

TEST(ColorSpace, MovieColoursToRGB) {
  SetYcrCbCoeff(0.299, 0.597, 0.104);
  struct Case {
    int y, cr, cb;
    Rgb want;
  };
  // Third row traced: taking off the offsets leaves 127, 64 and -64. Red is 128.0 + 90.4 + 0.5 =
  // 218.9, green 128.0 - 45.3 + 20.1 + 0.5 = 103.3, blue 128.0 - 115.6 + 0.5 = 12.9; truncation
  // gives 218, 103 and 12.
  const Case cases[] = {
      {255, 128, 128, {255, 255, 255}},
      {1, 128, 128, {0, 0, 0}},
      {128, 192, 64, {218, 103, 12}},
      {0, 0, 0, {0, 130, 0}},  // red and blue far below 0
  };
  for (const Case& c : cases) {
    const Rgb got = Convert(c.y, c.cr, c.cb);
    EXPECT_EQ(got.r, c.want.r) << c.y << " " << c.cr << " " << c.cb;
    EXPECT_EQ(got.g, c.want.g) << c.y << " " << c.cr << " " << c.cb;
    EXPECT_EQ(got.b, c.want.b) << c.y << " " << c.cr << " " << c.cb;
  }

  unsigned char y[2] = {255, 1}, cr[2] = {128, 128}, cb[2] = {128, 128};
  YCrCbtoBGR8Bit(y, cr, cb, 0);
  EXPECT_EQ(y[0], 255);
  EXPECT_EQ(y[1], 1);
  YCrCbtoBGR8Bit(y, cr, cb, 2);
  EXPECT_EQ(y[0] + cr[0] + cb[0], 3 * 255);
  EXPECT_EQ(y[1] + cr[1] + cb[1], 0);
}

TEST(ColorSpace, ResultsAreClampedBeforeTruncation) {
  // Red = 1.2 x Y' + 0.5, green = Cb' + 0.5, blue = NaN.
  YCCFRecord r{};
  // Entries run row by row: 0 is red's Y weight, 5 green's Cb weight, 6 blue's Y weight. Without
  // the clamp 306 would wrap to 50 in a byte, and converting NaN to an integer is undefined in
  // C++.
  r.matrix[0] = 1.2f;
  r.matrix[5] = 1.0f;
  r.matrix[6] = std::nanf("");
  r.yoffset = 0;
  r.coffset = 128;
  SetCurYCrCbInvMatrix(&r);
  EXPECT_EQ(Convert(255, 128, 124).r, 255);  // 306.5
  EXPECT_EQ(Convert(212, 128, 124).r, 254);  // 254.9
  EXPECT_EQ(Convert(255, 128, 124).g, 0);    // -3.5, not -3
  EXPECT_EQ(Convert(255, 128, 124).b, 0);
  EXPECT_DOUBLE_EQ(bclip(255.4), 255.0);
  EXPECT_DOUBLE_EQ(bclip(-3.2), 0.0);
  EXPECT_DOUBLE_EQ(bclip(17.25), 17.25);
}

TEST(ColorSpace, InstalledMatrixRoundTrips) {
  YCCFRecord in{};
  const float m[9] = {1.5f, -0.25f, 0.1f, 2.0f, 0.0f, -1.75f, 0.3f, 0.59f, 0.11f};
  std::memcpy(in.matrix, m, sizeof m);
  in.yoffset = 16;
  in.coffset = 127;
  SetCurYCrCbInvMatrix(&in);
  EXPECT_EQ(_Yhead, 16);
  EXPECT_EQ(_Chead, 127);
  EXPECT_DOUBLE_EQ(backtrans[1][2], double(-1.75f));
  YCCFRecord out{};
  GetCurYCrCbInvMatrix(&out);
  // Comparing bytes demands that values such as 0.1f, which binary cannot hold exactly, come back
  // bit for bit.
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
  // SetYcrCbCoeff gives Y its offset back but leaves the chroma offset.
  SetYcrCbCoeff(0.299, 0.597, 0.104);
  EXPECT_EQ(_Yhead, 1);
  EXPECT_EQ(_Chead, 127);
}

TEST(ColorSpace, FlipSwapsEveryWord) {
  YCCFRecord r{};
  r.matrix[0] = 1.0f;  // 0x3F800000
  r.yoffset = 1;
  r.coffset = 0x11223344;
  FlipYCrCbCoeffs(&r);
  uint32_t words[11];
  // The words are copied out and compared as integers, since a byte-swapped float no longer holds
  // a meaningful number.
  std::memcpy(words, &r, sizeof words);
  EXPECT_EQ(words[0], 0x0000803Fu);
  EXPECT_EQ(words[1], 0u);
  EXPECT_EQ(words[9], 0x01000000u);
  EXPECT_EQ(words[10], 0x44332211u);
  FlipYCrCbCoeffs(&r);
  EXPECT_EQ(r.matrix[0], 1.0f);
  EXPECT_EQ(r.yoffset, 1);
  EXPECT_EQ(r.coffset, 0x11223344);
}

TEST(ColorSpace, RGBToMovieColours) {
  SetYcrCbCoeff(0.299, 0.597, 0.104);
  struct Case {
    int r, g, b, y, cr, cb;
  };
  // Pure red traced: Y is 0.299 x 255 / 1.007874 + 1 = 76.65, rounded to 77; Cr is 126.5 + 128 =
  // 254.5, rounded to 255; Cb is 128 - 42.2 = 85.8, rounded to 86.
  const Case cases[] = {
      {255, 255, 255, 254, 128, 128},
      {0, 0, 0, 1, 128, 128},
      {255, 0, 0, 77, 255, 86},
  };
  for (const Case& c : cases) {
    unsigned char b = static_cast<unsigned char>(c.b), g = static_cast<unsigned char>(c.g),
                  r = static_cast<unsigned char>(c.r);
    BGRtoYCrCb8Bit(&b, &g, &r, 1);
    EXPECT_EQ(b, c.y);
    EXPECT_EQ(g, c.cr);
    EXPECT_EQ(r, c.cb);
  }
  // No clamping: a chroma offset of 200 makes red's Cr 327, stored as 71.
  YCCFRecord rec{};
  GetCurYCrCbInvMatrix(&rec);
  rec.coffset = 200;
  SetCurYCrCbInvMatrix(&rec);
  unsigned char b = 0, g = 0, r = 255;
  BGRtoYCrCb8Bit(&b, &g, &r, 1);
  EXPECT_EQ(g, 71);
  EXPECT_EQ(r, 158);
}

TEST(ColorSpace, DiluteAveragesEachCell) {
  unsigned char cr[16], cb[16];
  for (int i = 0; i < 16; i++) {
    cr[i] = static_cast<unsigned char>(i);
    cb[i] = static_cast<unsigned char>(100 + i * 3);
  }
  // The Y plane is passed as null, so the averaging may only touch the two chroma planes.
  DiluteYCrCb8Bit(nullptr, cr, cb, 2, 2);
  // Cell bytes 0, 1, 8, 9: (0 + 1 + 8 + 9) / 4 = 4.5, truncated.
  for (int i : {0, 1, 8, 9}) {
    EXPECT_EQ(cr[i], 4) << i;
    EXPECT_EQ(cb[i], 113) << i;  // (100 + 103 + 124 + 127) / 4 = 113.5
  }
  EXPECT_EQ(cr[2], 2);  // outside the 2 x 2 area
}

TEST(ColorSpace, FifteenBitTable) {
  std::vector<uint8_t> heap(kHeapSize);
  GlobalMemoryInit(heap.data(), kHeapSize);
  SetYcrCbCoeff(0.299, 0.597, 0.104);
  // The index packs Y into the top five bits, then Cr, then Cb. Reducing to five bits scales by
  // 31/255 and truncates: 253 gives 30 and 130 gives 15, where a shift by three would give 31 and
  // 16.
  uint16_t* t = YCrCbToBGR15BitTableGen();
  ASSERT_NE(t, nullptr);
  // Y 31, Cr 16, Cb 16 expand (truncating) to 255, 131, 131: red 255,
  // green 253, blue 255, reduced to 31, 30, 31.
  EXPECT_EQ(t[(31 << 10) | (16 << 5) | 16], 0x7FDF);
  // All zero: red and blue 0, green 130, reduced to 15.
  EXPECT_EQ(t[0], 15 << 5);
  YCrCbToRGB15BitTableFree(t);
  YCrCbToRGB15BitTableFree(nullptr);
}

}  // namespace
