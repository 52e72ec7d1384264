// The pixel table built from 5:6:5 and 5:5:5 back buffers, the colour
// mapping it rests on, its lock retries, and the frame conversions.
#include "display/ptranslate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "display/colorspace.h"
#include "display/display.h"
#include "display_fixture.h"
#include "platform/platform.h"

namespace {

using test::DisplayTest;

struct Entry {
  uint16_t pixel;
  uint32_t shown;
};

class PTranslateTest : public DisplayTest {
 protected:
  void Build(bool pixels555) {
    Start("", pixels555);
    ASSERT_TRUE(DDOpen());
    ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
    SetYcrCbCoeff(0.299, 0.597, 0.104);
    ASSERT_TRUE(CreatePTranslate(1));
  }
  void Expect(const std::vector<Entry>& entries) {
    for (const Entry& e : entries)
      EXPECT_EQ(PTranslate[e.pixel], e.shown) << std::hex << "FramePixel 0x" << e.pixel;
  }
};

// Movie colours: 0xFE10 is Y 31, Cr 16, Cb 16 (8-bit 255, 132, 132: red and
// blue clamp at 255, green 252); 0x8210 is Y 0, Cr 16, Cb 16 (red 5, green 0,
// blue 6).
TEST_F(PTranslateTest, RGB565Display) {
  Build(false);
  Expect({
      {0x0000, 0x0000},
      {0x7FFF, 0xFFFF},
      {0x001F, 0xF800},  // red
      {0x03E0, 0x07E0},  // green
      {0x7C00, 0x001F},  // blue
      {0x0001, 0x0800},  // red 1: 8 of 255 is 0.97 of 31
      {0x0020, 0x0040},  // green 1: 8 of 255 is 1.98 of 63
      {0x0200, 0x0420},  // green 16: 132 of 255 is 32.6 of 63
      {0xFE10, 0xFFDF},
      {0x8210, 0x0801},
      {0x8000, 0x0801},
  });
}

TEST_F(PTranslateTest, RGB555Display) {
  Build(true);
  Expect({
      {0x001F, 0x7C00},
      {0x7FFF, 0x7FFF},
      {0x7C00, 0x001F},
      {0x0020, 0x0020},
      {0xFE10, 0x7FFF},
      {0x8210, 0x0401},
      {0x8000, 0x0401},
  });
}

// Every RGB entry against a packer of its own: each 5-bit component taken to
// 8 bits and then to its field, both to the nearest (no half ever occurs).
TEST_F(PTranslateTest, TheWholeRGBHalfMatchesAnIndependentPacker) {
  struct Layout {
    bool pixels555;
    int redShift, greenShift, greenBits;
  };
  for (const Layout& l : {Layout{false, 11, 5, 6}, Layout{true, 10, 5, 5}}) {
    SCOPED_TRACE(l.pixels555 ? "5:5:5" : "5:6:5");
    Build(l.pixels555);
    auto field = [](int k5, int bits) {
      const double v8 = std::floor(k5 * 255.0 / 31.0 + 0.5);
      return uint32_t(std::floor(v8 * ((1 << bits) - 1) / 255.0 + 0.5));
    };
    int wrong = 0;
    for (uint32_t i = 0; i < 0x8000; i++) {
      const uint32_t want = field(i & 31, 5) << l.redShift | field((i >> 5) & 31, l.greenBits) << l.greenShift |
                            field((i >> 10) & 31, 5);
      if (PTranslate[i] != want && ++wrong <= 5)
        ADD_FAILURE() << std::hex << "FramePixel 0x" << i << ": 0x" << PTranslate[i] << ", not 0x" << want;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PTranslate, ComponentExpansion) {
  const int in[] = {0, 1, 2, 3, 4, 16, 30, 31};
  const int out[] = {0, 8, 16, 25, 33, 132, 247, 255};
  for (int i = 0; i < 8; i++) EXPECT_EQ(ExpandComponent5(in[i]), out[i]) << in[i];
}

TEST(PTranslate, MapColorScalesAndDepositsIntoTheMasks) {
  DDPIXELFORMAT rgb565{};
  rgb565.dwRGBBitCount = 16;
  rgb565.dwRBitMask = 0xF800;
  rgb565.dwGBitMask = 0x07E0;
  rgb565.dwBBitMask = 0x001F;
  DDPIXELFORMAT argb32{};
  argb32.dwRGBBitCount = 32;
  argb32.dwRBitMask = 0x00FF0000;
  argb32.dwGBitMask = 0x0000FF00;
  argb32.dwBBitMask = 0x000000FF;
  argb32.dwRGBAlphaBitMask = 0xFF000000;

  int bpp = 0;
  uint32_t pixel = 0;
  MapColor(255, 255, 255, &rgb565, &bpp, &pixel, 0);
  EXPECT_EQ(pixel, 0xFFFFu);
  EXPECT_EQ(bpp, 2);
  MapColor(4, 2, 3, &rgb565, &bpp, &pixel, 0);  // 4 of 255: 0.49 of 31 rounds to 0; 2: 0.49 of 63 to 0; 3 to 0
  EXPECT_EQ(pixel, 0x0000u);
  MapColor(5, 3, 5, &rgb565, &bpp, &pixel, 0);  // 0.61, 0.74, 0.61 round to 1
  EXPECT_EQ(pixel, 0x0821u);
  MapColor(8, 16, 25, &argb32, &bpp, &pixel, 0);
  EXPECT_EQ(pixel, 0xFF081019u);
  EXPECT_EQ(bpp, 4);

  // Cb, Cr, Y in: (128, 192, 64) as Y 128, Cr 192, Cb 64 is red 218, green
  // 103, blue 12.
  SetYcrCbCoeff(0.299, 0.597, 0.104);
  MapColor(64, 192, 128, &argb32, &bpp, &pixel, 1);
  EXPECT_EQ(pixel, 0xFFDA670Cu);
}

TEST(PTranslate, SpreadBitsAndCountBits) {
  EXPECT_EQ(SpreadBits(0x1F, 0x7C00, 5), 0x7C00u);
  EXPECT_EQ(SpreadBits(0x15, 0x07E0, 6), 0x02A0u);
  // Bit i of the value goes to the i-th set bit of the mask.
  EXPECT_EQ(SpreadBits(0xA5, 0x0F0F, 8), 0x0A05u);
  EXPECT_EQ(SpreadBits(0xFF, 0x0F0F, 4), 0x000Fu);  // only the n lowest set bits
  EXPECT_EQ(CountBits(0xF81F), 10);
  EXPECT_EQ(CountBits(0xFFFFFFFFu), 32);
  EXPECT_EQ(CountBits(0), 0);
  int a, b, c;
  ConvertRGB2YUV(1, 2, 3, &a, &b, &c);
  EXPECT_EQ(a * 100 + b * 10 + c, 123);
}

TEST_F(PTranslateTest, LockRetriesOncePerSecond) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  plat::DDFaults f;
  f.lock = {DDERR_SURFACEBUSY, 3};
  plat::SetDDFaults(f);
  const DWORD before = GetTickCount();
  EXPECT_TRUE(CreatePTranslate(1));
  EXPECT_EQ(GetTickCount() - before, 3000u);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(lpBackBuffer->IsLost(), DD_OK);
  EXPECT_NE(FirstPixel(lpBackBuffer), 0xDEAD);  // unlocked again, so it locks
}

TEST_F(PTranslateTest, LockThatNeverSucceedsIsReported) {
  ASSERT_TRUE(DDOpen());
  ASSERT_TRUE(DDSetMode(0, 320, 240, 16));
  plat::DDFaults f;
  f.lock = {DDERR_SURFACEBUSY, -1};
  plat::SetDDFaults(f);
  const DWORD before = GetTickCount();
  EXPECT_FALSE(CreatePTranslate(1));
  EXPECT_EQ(GetTickCount() - before, 100000u);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "DirectDraw Error : (DDERR_SURFACEBUSY).\n\nAccess to this surface is being refused because the surface is "
            "already locked by another thread.\n\nCode Location    : (999).\n\n");
  EXPECT_EQ(hwndApp, nullptr);
}

TEST_F(PTranslateTest, NoBackBufferNoTable) {
  PTranslate[0x7FFF] = 0x1234;
  EXPECT_FALSE(CreatePTranslate(1));
  EXPECT_EQ(PTranslate[0x7FFF], 0x1234u);
  EXPECT_TRUE(Boxes().empty());
}

// A back buffer whose lock succeeds but describes nothing.
struct SilentSurface final : IDirectDrawSurface {
  int locks = 0, unlocks = 0;
  DWORD AddRef() override { return 1; }
  DWORD Release() override { return 1; }
  HRESULT IsLost() override { return DD_OK; }
  HRESULT Restore() override { return DD_OK; }
  HRESULT GetCaps(DDSCAPS*) override { return DD_OK; }
  HRESULT GetSurfaceDesc(DDSURFACEDESC*) override { return DD_OK; }
  HRESULT GetPixelFormat(DDPIXELFORMAT*) override { return DD_OK; }
  HRESULT Blt(RECT*, IDirectDrawSurface*, RECT*, DWORD, DDBLTFX*) override { return DD_OK; }
  HRESULT Flip(IDirectDrawSurface*, DWORD) override { return DD_OK; }
  HRESULT GetAttachedSurface(DDSCAPS*, IDirectDrawSurface**) override { return DDERR_NOTFOUND; }
  HRESULT Lock(RECT*, DDSURFACEDESC* d, DWORD, void*) override {
    locks++;
    d->dwFlags = 0;
    return DD_OK;
  }
  HRESULT Unlock(void*) override {
    unlocks++;
    return DD_OK;
  }
  HRESULT SetClipper(IDirectDrawClipper*) override { return DD_OK; }
};

TEST_F(PTranslateTest, ALockWithoutAPixelFormatBuildsNothing) {
  SilentSurface back;
  lpBackBuffer = &back;
  PTranslate[0x7FFF] = 0x1234;
  EXPECT_FALSE(CreatePTranslate(1));
  lpBackBuffer = nullptr;
  EXPECT_EQ(back.locks, 1);
  EXPECT_EQ(back.unlocks, 1);
  EXPECT_EQ(PTranslate[0x7FFF], 0x1234u);
}

// ------------------------------------------------------------ conversion

// A table whose entries carry high bits that a 16-bit surface must not see.
std::vector<uint32_t> MarkedTable() {
  std::vector<uint32_t> t(65536);
  for (uint32_t i = 0; i < t.size(); i++) t[i] = 0xABCD0000u | (i ^ 0x5A5Au);
  return t;
}

// Widths of 12 and, converted safely, 6 (not a multiple of 4); rows have 4
// bytes of padding.
TEST(PTranslate, DumpSurface16KeepsRowsPaddingAndPixelOrder) {
  const std::vector<uint32_t> table = MarkedTable();
  for (int w : {12, 6}) {
  SCOPED_TRACE(w);
  const int h = 3, pitch = w * 2 + 4;
  std::vector<FramePixel> src(w * h);
  for (int i = 0; i < w * h; i++) src[i] = FramePixel(0x0100 * (i / w) + i % w + (i % 3 == 0 ? 0x8000 : 0));
  std::vector<uint8_t> dst(pitch * h, 0xEE);
  DumpSurface16(src.data(), dst.data(), table.data(), pitch, w, h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const uint16_t want = uint16_t(src[y * w + x] ^ 0x5A5A);
      const uint8_t* p = &dst[y * pitch + x * 2];
      EXPECT_EQ(p[0], want & 0xFF) << x << "," << y;  // little-endian: the left pixel at the lower address
      EXPECT_EQ(p[1], want >> 8) << x << "," << y;
    }
    for (int b = w * 2; b < pitch; b++) EXPECT_EQ(dst[y * pitch + b], 0xEE) << "padding " << y;
  }
  }
}

TEST(PTranslate, DumpSurfaceOtherDepths) {
  std::vector<uint32_t> table(65536, 0);
  table[7] = 0x44332211u;
  const FramePixel src[4] = {7, 0, 7, 7};
  struct Case {
    void (*dump)(const FramePixel*, void*, const uint32_t*, int, int, int);
    int bytes;
  };
  const Case cases[] = {{DUMPSURFACE8, 1}, {DUMPSURFACE24, 3}, {DUMPSURFACE32, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::vector<uint8_t> dst(4 * c.bytes + 2, 0xEE);
    c.dump(src, dst.data(), table.data(), 4 * c.bytes + 2, 4, 1);
    const uint8_t entry[4] = {0x11, 0x22, 0x33, 0x44};
    for (int x = 0; x < 4; x++)
      for (int b = 0; b < c.bytes; b++) EXPECT_EQ(dst[x * c.bytes + b], src[x] == 7 ? entry[b] : 0) << x;
    EXPECT_EQ(dst[4 * c.bytes], 0xEE);
  }
}

}  // namespace
