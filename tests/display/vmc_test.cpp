// VMC images and VMP palettes: hand-made files and the writers' files loaded
// into the expected texels and CLUT entries, relocated palette ids, a second
// load replacing CLUTs in place, and damaged files stopped or clipped with
// nothing written outside texture memory.
#include "display/vmc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/filesys.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"
#include "tools/vmcwriter.h"
#include "tools/vmpwriter.h"

namespace {

using tools::Bytes;

// Bytes of little-endian 16-bit values.
Bytes Words(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) tools::PutU16(&out, uint16_t(v));
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The byte of texel (u, v) of page p, from the texel view.
constexpr uint32_t Texel(int p, int u, int v) { return uint32_t(p) * 65536 + uint32_t(v) * 256 + uint32_t(u); }

// C: in a temporary folder, the data drive chosen there; fresh CLUT tables;
// a texture memory of its own with a guard page on either side.
class Files : public test::HeadlessTest {
 protected:
  static constexpr uint32_t kGuard = 65536;
  void SetUp() override {
    HeadlessTest::SetUp();
    plat::SetDriveMap(platform_->folder(), {});
    CDInit();
    InitClutData(&ClutIDTable, &ClutPointerTable);
    ASSERT_NE(setup_bitmap(), nullptr);  // texture memory, keeping these tables
    memory_.assign(kVramBytes + 2 * kGuard, 0);
  }
  void TearDown() override {
    DestroyCluts(ClutIDTable, ClutPointerTable);
    DestroyClutData(ClutIDTable, ClutPointerTable);
    ClutIDTable = nullptr;
    ClutPointerTable = nullptr;
    plat::ResetDriveMap();
    HeadlessTest::TearDown();
  }
  uint8_t* vram() { return memory_.data() + kGuard; }
  void Put(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(tools::WriteBytes(platform_->PathOf(name), bytes));
  }
  void LoadVmc(const Bytes& bytes) {
    Put("T.VMC", bytes);
    LoadVMC_bpaged("E:\\T.VMC", vram());
    EXPECT_EQ(disk_file, -1);
  }
  void LoadVmp(const Bytes& bytes, uint16_t cx = 0, uint16_t cy = 0) {
    Put("T.VMP", bytes);
    LoadClutsReloc(ClutIDTable, ClutPointerTable, "E:\\T.VMP", cx, cy);
    EXPECT_EQ(disk_file, -1);
  }
  // Bytes that differ from zero, outside the listed texture-memory offsets;
  // guard bytes count too.
  int StrayBytes(const std::vector<uint32_t>& expected) {
    std::vector<bool> allowed(memory_.size(), false);
    for (uint32_t at : expected) allowed[kGuard + at] = true;
    int stray = 0;
    for (size_t i = 0; i < memory_.size(); i++) stray += memory_[i] != 0 && !allowed[i];
    return stray;
  }
  std::vector<uint8_t> memory_;
};

TEST_F(Files, HandMadeVmcBlocksLandInTheirPagesRowsApart) {
  Bytes file = Cat({
      Words({130, 260, 2, 3}), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},  // page 17 from byte 1028
      Words({128, 0, 1, 1}), Bytes{0xAA, 0xBB},                               // first word of page 1
      Words({0, 256, 1, 1}), Bytes{0xCC, 0xDD},                               // first word of page 16
      Words({2047, 511, 1, 1}), Bytes{0xEE, 0xFF},                            // last word of page 31
      Words({9, 9, 9, 0}),                                                    // the end
  });
  LoadVmc(file);
  std::vector<uint32_t> expected;
  const uint32_t page17 = 17 * 65536;
  for (int r = 0; r < 3; r++)
    for (int b = 0; b < 4; b++) {
      EXPECT_EQ(vram()[page17 + 1028 + 256 * r + b], 1 + 4 * r + b) << r << " " << b;
      expected.push_back(page17 + 1028 + 256 * r + b);
    }
  // A word's low byte is the even texel.
  EXPECT_EQ(vram()[Texel(1, 0, 0)], 0xAA);
  EXPECT_EQ(vram()[Texel(1, 1, 0)], 0xBB);
  EXPECT_EQ(vram()[Texel(16, 0, 0)], 0xCC);
  EXPECT_EQ(vram()[Texel(16, 1, 0)], 0xDD);
  EXPECT_EQ(vram()[kVramBytes - 2], 0xEE);
  EXPECT_EQ(vram()[kVramBytes - 1], 0xFF);
  expected.insert(expected.end(),
                  {Texel(1, 0, 0), Texel(1, 1, 0), Texel(16, 0, 0), Texel(16, 1, 0), kVramBytes - 2, kVramBytes - 1});
  EXPECT_EQ(StrayBytes(expected), 0);
}

TEST_F(Files, AHeaderOnlyVmcLoadsNothing) {
  LoadVmc(Words({130, 260, 2, 0}));
  EXPECT_EQ(StrayBytes({}), 0);
}

TEST_F(Files, TheWritersPictureAcrossFourPagesLoadsTexelForTexel) {
  // 20 x 10 texels with the top-left at word column 120, row 250: texel
  // column 240, so the picture spans pages 0, 1, 16 and 17.
  Bytes texels;
  for (int j = 0; j < 10; j++)
    for (int i = 0; i < 20; i++) texels.push_back(uint8_t(1 + i + 20 * j));
  std::vector<tools::VmcBlock> blocks = tools::VmcBlocksFromTexels(120, 250, 20, 10, texels);
  EXPECT_EQ(blocks.size(), 4u);
  LoadVmc(tools::WriteVmc(blocks));
  std::vector<uint32_t> expected;
  for (int j = 0; j < 10; j++)
    for (int i = 0; i < 20; i++) {
      int u = 240 + i, v = 250 + j;
      uint32_t at = Texel((v / 256) * 16 + u / 256, u % 256, v % 256);
      EXPECT_EQ(vram()[at], 1 + i + 20 * j) << i << " " << j;
      expected.push_back(at);
    }
  EXPECT_EQ(StrayBytes(expected), 0);
}

// A damaged file: what it loads before it stops, or around what it clips.
struct DamagedVmc {
  const char* what;
  Bytes file;
  std::vector<std::pair<uint32_t, uint8_t>> texels;  // all that is written
};

TEST_F(Files, DamagedVmcFilesStopOrClipInsideTextureMemory) {
  const Bytes good = Cat({Words({64, 0, 1, 1}), Bytes{0x51, 0x52}});  // texels 128, 129 of page 0
  const std::pair<uint32_t, uint8_t> g1{128, 0x51}, g2{129, 0x52};
  const Bytes end = Words({0, 0, 0, 0});
  const DamagedVmc cases[] = {
      {"no terminator", good, {g1, g2}},
      {"cut in a header", Cat({good, Words({0, 0})}), {g1, g2}},
      // The short row keeps the bytes that were there.
      {"cut in a row", Cat({good, Words({0, 1, 4, 2}), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
       {g1, g2, {256, 1}, {257, 2}, {258, 3}, {259, 4}, {260, 5}, {261, 6}, {262, 7}, {263, 8}, {512, 9}, {513, 10}}},
      {"negative height", Cat({Words({0, 0, 1, -5}), Bytes{1, 2}, good, end}), {}},
      // Not damaged: three rows of 0 bytes, and the load goes on.
      {"zero width", Cat({Words({0, 0, 0, 3}), good, end}), {g1, g2}},
      {"negative width", Cat({Words({0, 0, -2, 1}), Bytes{1, 2, 3, 4}, good, end}), {}},
      {"x before memory", Cat({Words({-1, 0, 1, 1}), Bytes{1, 2}, good, end}), {g1, g2}},
      {"x past memory", Cat({Words({2048, 0, 1, 1}), Bytes{1, 2}, good, end}), {g1, g2}},
      {"y past memory", Cat({Words({0, 512, 1, 1}), Bytes{1, 2}, good, end}), {g1, g2}},
      {"y before memory", Cat({Words({0, -1, 1, 1}), Bytes{1, 2}, good, end}), {g1, g2}},
      // Clipped to its page: the part past the page's right edge is dropped.
      {"wider than its page", Cat({Words({127, 0, 2, 1}), Bytes{1, 2, 3, 4}, good, end}),
       {{254, 1}, {255, 2}, g1, g2}},
      // ... and the rows past its bottom edge, also at the end of memory.
      {"taller than its page", Cat({Words({0, 511, 1, 2}), Bytes{1, 2, 3, 4}, good, end}),
       {{Texel(16, 0, 255), 1}, {Texel(16, 1, 255), 2}, g1, g2}},
      {"past the last page", Cat({Words({2047, 511, 2, 2}), Bytes{1, 2, 3, 4, 5, 6, 7, 8}, good, end}),
       {{kVramBytes - 2, 1}, {kVramBytes - 1, 2}, g1, g2}},
  };
  for (const DamagedVmc& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(memory_.begin(), memory_.end(), 0);
    LoadVmc(c.file);
    std::vector<uint32_t> at;
    for (auto [offset, value] : c.texels) {
      EXPECT_EQ(vram()[offset], value) << offset;
      at.push_back(offset);
    }
    EXPECT_EQ(StrayBytes(at), 0);
  }
}

// A VMP record in hand-made bytes.
Bytes Record(int count, int id, std::initializer_list<int> colours, uint8_t carriedBase = 0) {
  Bytes out = Words({count, id});
  for (int i = 0; i < 12; i++) out.push_back(uint8_t(carriedBase + i));
  Bytes c = Words(colours);
  out.insert(out.end(), c.begin(), c.end());
  return out;
}

TEST_F(Files, HandMadeVmpRecordsAreRelocatedAndRegistered) {
  Bytes file = Cat({Record(3, 40, {0x1111, 0x2222, 0x8000}, 1), Record(1, 5, {0x7FFF}, 100), Record(0, 9, {})});
  LoadVmp(file, 0, 266);  // + (266 << 6) = 17,024
  EXPECT_EQ(ClutIDTable[17064], 2);
  EXPECT_EQ(ClutIDTable[17029], 3);
  EXPECT_EQ(ClutIDTable[40], 0);
  const Clut* c = ClutLookup(17064);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->count, 3);
  EXPECT_EQ(c->id, 17064);
  for (int i = 0; i < 12; i++) EXPECT_EQ(c->carried[i], 1 + i);
  EXPECT_EQ(c->colour[0], 0x1111);
  EXPECT_EQ(c->colour[1], 0x2222);
  EXPECT_EQ(c->colour[2], 0x8000);
  EXPECT_EQ(ClutColours(17029)[0], 0x7FFF);
  EXPECT_EQ(ClutLookup(17029)->carried[11], 111);

  // The same file again: no new slot; the new copies replace the old.
  const Clut* before = ClutLookup(17064);
  LoadVmp(file, 0, 266);
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 3);
  EXPECT_EQ(ClutIDTable[17064], 2);
  EXPECT_NE(ClutLookup(17064), before);
  EXPECT_EQ(ClutColours(17064)[1], 0x2222);

  // cx counts in sixteens of word columns: 32 -> + 2; (cy << 6) | (cx / 16).
  LoadVmp(Cat({Record(1, 40, {0x0123}), Record(0, 0, {})}), 32, 0);
  EXPECT_EQ(ClutColours(42)[0], 0x0123);
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
}

TEST_F(Files, DamagedVmpFilesStopAndRegisterOnlyWholeRecords) {
  struct Case {
    const char* what;
    Bytes file;
    std::vector<int> ids;  // registered, in slot order
    uint16_t cy = 0;
  };
  const Bytes a = Record(2, 10, {1, 2});
  const Bytes end = Record(0, 0, {});
  const Case cases[] = {
      {"count 0 first", Cat({end, a, end}), {}},
      {"negative count", Cat({Record(-1, 11, {}), a, end}), {}},
      {"no terminator", a, {10}},
      {"cut in a header", Cat({a, Bytes{3, 0, 20, 0, 0}}), {10}},
      {"cut in the colours", Cat({a, Record(4, 20, {1, 2, 3})}), {10}},
      // 32,000 + (266 << 6) leaves 0..32767: that record is skipped, not the rest.
      {"id out of range", Cat({Record(2, 32000, {1, 2}), a, end}), {17034}, 266},
      {"negative id", Cat({Record(2, -17100, {1, 2}), a, end}), {17034}, 266},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DestroyCluts(ClutIDTable, ClutPointerTable);
    LoadVmp(c.file, 0, c.cy);
    EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 1 + int(c.ids.size()));
    for (size_t i = 0; i < c.ids.size(); i++) {
      EXPECT_EQ(ClutIDTable[c.ids[i]], int16_t(2 + i));
      EXPECT_EQ(ClutColours(c.ids[i])[1], 2);
    }
  }
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
}

TEST_F(Files, ReadVramLoadsTheWritersImageAndPalettesOfOneBaseName) {
  std::filesystem::create_directory(platform_->PathOf("ART"));
  ASSERT_TRUE(tools::WriteVmcFile(platform_->PathOf("ART/PIC.VMC"), {{256, 0, 2, 2, Bytes{9, 8, 7, 6, 5, 4, 3, 2}}}));
  tools::VmpClut clut;
  clut.id = ClutIdOffset(640, 7);
  clut.carried[0] = 0x42;
  clut.colours = {PIXEL_TRANSPARENT, 0x001F, 0x03E0};
  ASSERT_TRUE(tools::WriteVmpFile(platform_->PathOf("ART/PIC.VMP"), {clut}));
  CDReadVRAM("E:\\ART\\PIC");
  // Word column 256 row 0: page 2.
  EXPECT_EQ(bitmap[Texel(2, 0, 0)], 9);
  EXPECT_EQ(bitmap[Texel(2, 3, 0)], 6);
  EXPECT_EQ(bitmap[Texel(2, 0, 1)], 5);
  EXPECT_EQ(bitmap[Texel(2, 3, 1)], 2);
  const Clut* c = ClutLookup(488);  // (7 << 6) + 40, as stored
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->carried[0], 0x42);
  EXPECT_EQ(c->colour[2], 0x03E0);

  // The palettes of a bank at its own place.
  CDReadCLUTXY("E:\\ART\\PIC.VMP", 0, 482);
  EXPECT_NE(ClutLookup(488 + 30848), nullptr);

  // The old readers take the name as it is (here drive C:, the folder).
  std::vector<uint8_t> own(kVramBytes, 0);
  OLDLoadVMC_bpaged("C:\\ART\\PIC.VMC", own.data());
  EXPECT_EQ(own[Texel(2, 1, 1)], 4);
  DestroyCluts(ClutIDTable, ClutPointerTable);
  OLDLoadCluts(ClutIDTable, ClutPointerTable, "C:\\ART\\PIC.VMP");
  EXPECT_EQ(ClutIDTable[488], 2);
  EXPECT_TRUE(plat::TakeShownBoxes().empty());
}

TEST_F(Files, AMissingFileIsReportedAndLoadsNothing) {
  CDReadVRAM("E:\\NONE");
  std::vector<plat::BoxRecord> boxes = plat::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "File not found - 'C:\\NONE.VMC'");
  EXPECT_EQ(boxes[1].text, "File not found - 'C:\\NONE.VMP'");
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 1);
}

}  // namespace
