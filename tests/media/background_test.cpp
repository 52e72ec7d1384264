// Background pictures and the merge: the installation path value read
// bounded and terminated, full-screen pictures loaded from the data drive or
// the installation folder, the colour ramps, grabbing the picture shown last,
// and the merge of transparent and opaque movie frames through the table.
#include "media/background.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/filesys.h"
#include "framework/prefs.h"
#include "platform/files.h"
#include "support/platform_fixture.h"
#include "tools/frmwriter.h"

namespace fs = std::filesystem;

namespace {

FramePixel* Pic(int k) { return BackgroundImage + k * kBackgroundPixels; }

// C: the program's folder, D: the data disc; the data drive is D:.
class Background : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    base_ = fs::path(platform_->folder());
    fs::create_directories(base_ / "prog");
    fs::create_directories(base_ / "disc");
    plat::SetDriveMap((base_ / "prog").string(), {(base_ / "disc").string()});
    _drive = 'D';
    pGetRegEntry = GetRegEntry;  // as the program wires it
  }
  void TearDown() override {
    plat::ResetDriveMap();
    test::HeadlessTest::TearDown();
  }
  // Sets the product key's value (REG_SZ, with its terminator unless told).
  void SetProductValue(const char* name, const std::string& text, bool terminated = true) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD(text.size() + (terminated ? 1 : 0))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void WritePicture(const fs::path& path, const std::vector<uint16_t>& pixels) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(tools::WriteFrmFile(path.string(), pixels));
  }
  static void FillPicture1(FramePixel v) {
    for (int i = 0; i < kBackgroundPixels; ++i) Pic(1)[i] = v;
  }
  fs::path base_;
};

TEST_F(Background, GetRegEntryIsBoundedAndAlwaysTerminated) {
  SetProductValue("short", "abcde", false);
  SetProductValue("fills", std::string(16, 'x'), false);
  SetProductValue("fillsWithItsEnd", std::string(15, 'y'));  // 16 bytes with the terminator
  SetProductValue("long", std::string(40, 'z'));
  struct Case {
    const char* name;
    int result;
    const char* text;
  };
  for (Case c : {Case{"short", 5, "abcde"}, Case{"fills", 0, ""}, Case{"fillsWithItsEnd", 16, "yyyyyyyyyyyyyyy"},
                 Case{"long", 0, ""}, Case{"missing", 0, ""}}) {
    SCOPED_TRACE(c.name);
    char buf[17];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetRegEntry(c.name, buf, 16), c.result);
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(buf[16], '#');  // nothing written past the size given
  }
}

TEST_F(Background, WithoutThePathValueTheFileIsReadFromTheDataDrive) {
  std::vector<uint16_t> pixels(kBackgroundPixels);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(i * 3);
  WritePicture(base_ / "disc/QUELFIRE/ART/GFX/KORA.FRM", pixels);
  char name[] = "E:\\QUELFIRE\\ART\\GFX\\KORA.FRM";
  EXPECT_EQ(LoadFirstFrame(name), Pic(1));
  EXPECT_STREQ(name, "D:\\QUELFIRE\\ART\\GFX\\KORA.FRM");
  EXPECT_EQ(std::memcmp(Pic(1), pixels.data(), kFrameBytes), 0);
}

TEST_F(Background, WithThePathValueTheFileIsInItsArtFolder) {
  // A picture of another colour on the data drive shows the wrong file read.
  WritePicture(base_ / "disc/QUELFIRE/ART/GFX/KORA.FRM", std::vector<uint16_t>(kBackgroundPixels, 0x1111));
  WritePicture(base_ / "prog/GAME/quelfire/art/gfx/KORA.FRM", std::vector<uint16_t>(kBackgroundPixels, 0x2222));
  for (const char* value : {"C:\\GAME", "C:\\GAME\\"}) {
    SCOPED_TRACE(value);
    FillPicture1(0);
    SetProductValue("path", value);
    char name[] = "E:\\QUELFIRE\\ART\\GFX\\KORA.FRM";
    EXPECT_EQ(LoadFirstFrame(name), Pic(1));
    EXPECT_STREQ(name, "E:\\QUELFIRE\\ART\\GFX\\KORA.FRM");  // untouched
    EXPECT_EQ(Pic(1)[0], 0x2222);
    EXPECT_EQ(Pic(1)[kBackgroundPixels - 1], 0x2222);
  }
  // A value whose path would not fit 1,024 bytes names no file, though the
  // file is there.
  std::string deep = "C:\\GAME\\";
  fs::path host = base_ / "prog/GAME";
  for (int i = 0; i < 338; ++i) {
    deep += "aa\\";
    host /= "aa";
  }
  ASSERT_EQ(deep.size(), 1022u);  // 1,023 bytes with its terminator: the value fits
  WritePicture(host / "quelfire/art/gfx/KORA.FRM", std::vector<uint16_t>(kBackgroundPixels, 0x2222));
  FillPicture1(0x0777);
  SetProductValue("path", deep);
  char name[] = "E:\\QUELFIRE\\ART\\GFX\\KORA.FRM";
  LoadFirstFrame(name);
  EXPECT_EQ(Pic(1)[0], 0x0777);
}

TEST_F(Background, WithoutTheRegistryHookThereIsNoPathValue) {
  WritePicture(base_ / "disc/QUELFIRE/ART/GFX/KORA.FRM", std::vector<uint16_t>(kBackgroundPixels, 0x1111));
  WritePicture(base_ / "prog/GAME/quelfire/art/gfx/KORA.FRM", std::vector<uint16_t>(kBackgroundPixels, 0x2222));
  SetProductValue("path", "C:\\GAME");
  pGetRegEntry = nullptr;
  char name[] = "E:\\QUELFIRE\\ART\\GFX\\KORA.FRM";
  EXPECT_EQ(LoadFirstFrame(name), Pic(1));
  EXPECT_STREQ(name, "D:\\QUELFIRE\\ART\\GFX\\KORA.FRM");
  EXPECT_EQ(Pic(1)[0], 0x1111);
}

TEST_F(Background, MissingShortAndLongFilesChangeOnlyWhatTheyHold) {
  FillPicture1(0x1234);
  for (int i = 0; i < kBackgroundPixels; ++i) Pic(0)[i] = 0x0ABC;
  char missing[] = "E:\\QUELFIRE\\ART\\GFX\\NONE.FRM";
  EXPECT_EQ(LoadFirstFrame(missing), Pic(1));
  EXPECT_EQ(Pic(1)[0], 0x1234);

  // 101 hand-made bytes: 50 pixels 0x0B0A, then the low byte of pixel 50.
  fs::create_directories(base_ / "disc/QUELFIRE/ART/GFX");
  tools::Bytes bytes;
  for (int i = 0; i < 50; ++i) bytes.insert(bytes.end(), {0x0A, 0x0B});
  bytes.push_back(0x77);
  ASSERT_TRUE(tools::WriteBytes((base_ / "disc/QUELFIRE/ART/GFX/SHORT.FRM").string(), bytes));
  char shortName[] = "E:\\QUELFIRE\\ART\\GFX\\SHORT.FRM";
  LoadFirstFrame(shortName);
  EXPECT_EQ(Pic(1)[0], 0x0B0A);
  EXPECT_EQ(Pic(1)[49], 0x0B0A);
  EXPECT_EQ(Pic(1)[50], 0x1277);
  EXPECT_EQ(Pic(1)[51], 0x1234);
  EXPECT_EQ(Pic(1)[kBackgroundPixels - 1], 0x1234);

  // A file longer than a picture fills the picture and no more.
  WritePicture(base_ / "disc/QUELFIRE/ART/GFX/LONG.FRM", std::vector<uint16_t>(kBackgroundPixels + 500, 0x4321));
  char longName[] = "E:\\QUELFIRE\\ART\\GFX\\LONG.FRM";
  LoadFirstFrame(longName);
  EXPECT_EQ(Pic(1)[kBackgroundPixels - 1], 0x4321);
  EXPECT_EQ(Pic(0)[0], 0x0ABC);
}

TEST_F(Background, CreateBackgroundFillsBothPicturesWithRamps) {
  NMPCreateBackground();
  struct Case {
    int row, col;
    FramePixel pic0, pic1;
  };
  // A = 2 r / 15; worked by hand from the ramp formulas.
  for (Case c : {Case{0, 0, 0x7C00, 0x0000}, Case{0, 319, 0x0400, 0x7800}, Case{7, 0, 0x7C00, 0x0000},
                 Case{8, 0, 0x7801, 0x0020}, Case{100, 50, 0x404B, 0x0962}, Case{120, 160, 0x2108, 0x1D08},
                 Case{239, 0, 0x001F, 0x03E0}, Case{239, 319, 0x03C1, 0x003E}}) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
    EXPECT_EQ(Pic(0)[c.row * kFrameWidth + c.col], c.pic0);
    EXPECT_EQ(Pic(1)[c.row * kFrameWidth + c.col], c.pic1);
  }
}

TEST_F(Background, GrabFrameCopiesThePictureShownLast) {
  std::vector<FramePixel> shown(kBackgroundPixels);
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = FramePixel(i ^ 0x5555);
  FramePixel* saved = oldoutput;
  oldoutput = shown.data();
  FillPicture1(0x0101);
  EXPECT_EQ(NMPGrabFrame(0), Pic(0));
  EXPECT_EQ(GrabFrame, 1);
  EXPECT_EQ(std::memcmp(Pic(0), shown.data(), kFrameBytes), 0);
  EXPECT_EQ(Pic(1)[0], 0x0101);
  // Only pictures 0 and 1 exist.
  EXPECT_EQ(NMPGrabFrame(2), nullptr);
  EXPECT_EQ(GrabFrame, 1);
  oldoutput = saved;
}

// The merge through a table whose entries are recognisable: the low half is
// the pixel XOR 0x5A5A, the high half junk that must not reach the surface.
class Merge : public ::testing::Test {
 protected:
  static constexpr int kPitch = 1280;  // bytes; wider than the picture's 640
  void SetUp() override {
    for (uint32_t i = 0; i < 65536; ++i) table_[i] = 0xABCD0000u | (i ^ 0x5A5A);
    frame_.assign(kBackgroundPixels, 0x1234);
    surface_.assign(kPitch / 2 * kFrameHeight, 0xEEEE);
    for (int i = 0; i < kBackgroundPixels; ++i) {
      Pic(0)[i] = 0x0111;
      Pic(1)[i] = 0x0222;
    }
    Pic(0)[0] = 0x0333;
    At(0, 0) = PIXEL_TRANSPARENT;
    At(0, 1) = PIXEL_MOVIE_BLACK;
    At(0, 2) = 0x8001;  // a movie colour like any other
    At(239, 319) = PIXEL_TRANSPARENT;
    At(100, 8) = PIXEL_MOVIE_BLACK;  // first pixel of an 8-pixel group
  }
  FramePixel& At(int r, int c) { return frame_[r * kFrameWidth + c]; }
  uint16_t Out(int r, int c) const { return surface_[r * (kPitch / 2) + c]; }
  void Run(int n) {
    nTransparentMovie = n;
    NMPMerge(frame_.data(), surface_.data(), kPitch, table_.data(), 0x8000);
  }
  std::vector<uint32_t> table_ = std::vector<uint32_t>(65536);
  std::vector<FramePixel> frame_;
  std::vector<uint16_t> surface_;
};

TEST_F(Merge, ATransparentMovieShowsTheBackgroundThroughBothKeyColours) {
  struct Case {
    int n;
    uint16_t keyAt00, keyAt01, keyAtEnd, keyAt100_8;
  };
  // Picture 0: 0x0333 at (0,0), else 0x0111; picture 1: 0x0222.
  for (Case c : {Case{1, 0x5969, 0x5B4B, 0x5B4B, 0x5B4B}, Case{2, 0x5878, 0x5878, 0x5878, 0x5878}}) {
    SCOPED_TRACE(c.n);
    Run(c.n);
    EXPECT_EQ(Out(0, 0), c.keyAt00);
    EXPECT_EQ(Out(0, 1), c.keyAt01);
    EXPECT_EQ(Out(239, 319), c.keyAtEnd);
    EXPECT_EQ(Out(100, 8), c.keyAt100_8);
    EXPECT_EQ(Out(0, 2), 0xDA5B);   // 0x8001 through the table
    EXPECT_EQ(Out(0, 3), 0x486E);   // 0x1234
    EXPECT_EQ(Out(100, 7), 0x486E);
    EXPECT_EQ(Out(0, 320), 0xEEEE);  // the row's padding is left alone
    EXPECT_EQ(Out(239, 639), 0xEEEE);
  }
}

TEST_F(Merge, AnOpaqueMovieConvertsEveryPixelThroughTheTable) {
  for (int n : {0, 3}) {  // 3: no such picture, taken as opaque
    SCOPED_TRACE(n);
    Run(n);
    EXPECT_EQ(Out(0, 0), 0xDA5A);  // 0x8000
    EXPECT_EQ(Out(0, 1), 0xD84A);  // 0x8210
    EXPECT_EQ(Out(100, 8), 0xD84A);
    EXPECT_EQ(Out(0, 2), 0xDA5B);
    EXPECT_EQ(Out(120, 200), 0x486E);
    EXPECT_EQ(Out(239, 319), 0xDA5A);
    EXPECT_EQ(Out(0, 320), 0xEEEE);
  }
}

TEST_F(Merge, TheDoubleSizeVariantStoresWholeEntriesOnTwoRows) {
  // One group of 8 pixels by 8 rows; destination rows 128 bytes apart, the
  // second copy 64 bytes below the first.
  std::vector<uint32_t> dst(8 * 32, 0xEEEEEEEEu);
  At(0, 0) = 0x0005;
  At(1, 7) = 0x8210;
  DDCNVIMGFORMATP2(frame_.data(), dst.data(), 1, 1, 128, table_.data());
  EXPECT_EQ(dst[0], 0xABCD5A5Fu);
  EXPECT_EQ(dst[16], 0xABCD5A5Fu);
  EXPECT_EQ(dst[1], 0xABCDD84Au);  // 0x8210 (set up), converted like any pixel
  EXPECT_EQ(dst[3], 0xABCD486Eu);  // 0x1234
  EXPECT_EQ(dst[32 + 7], 0xABCDD84Au);
  EXPECT_EQ(dst[32 + 16 + 7], 0xABCDD84Au);
  EXPECT_EQ(dst[8], 0xEEEEEEEEu);  // between the two copies
}

}  // namespace
