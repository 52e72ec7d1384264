// Tile-mosaic sprite frames: a writer's bundle loaded and relocated to its
// bank's place, the sprite records of a two-tile frame (plain, mirrored,
// recoloured, scaled in 1/32 steps), tiles that would read outside texture
// memory or the CLUT tables left undrawn, and bundles whose frames do not fit
// their blocks refused.
#include "display/nxn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/texmem.h"
#include "display/viewport.h"
#include "engine/filesys.h"
#include "engine/heap.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"
#include "tools/nxnwriter.h"
#include "tools/rbhwriter.h"

namespace {

// The fields of a sprite record the tests compare.
struct Spr {
  int16_t x, y, w, h, xflip, yflip, clut, tpage;
  int32_t u, v, uspan, vspan;
  bool operator==(const Spr&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Spr& s) {
  return os << "{x " << s.x << " y " << s.y << " w " << s.w << " h " << s.h << " flips " << s.xflip << "," << s.yflip
            << " clut " << s.clut << " page " << s.tpage << " u " << s.u << " v " << s.v << " spans " << s.uspan
            << "," << s.vspan << "}";
}

// A heap, a headless layer with C: in a temporary folder as the data drive,
// a pool of records and a viewport's ordering table of 256 buckets.
class Frames : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    heap_ = std::make_unique<uint64_t[]>(kHeapSize / sizeof(uint64_t));
    GlobalMemoryInit(heap_.get(), kHeapSize);
    plat::SetDriveMap(platform_->folder(), {});
    CDInit();
    ASSERT_TRUE(AllocPrimPool(64));
    vp_.buckets = 256;
    vp_.ot = ot_;
  }
  void TearDown() override {
    if (bundle_ != nullptr) FreeRBHFile(bundle_);
    FreePrimPool();
    plat::ResetDriveMap();
    _GlobalMemoryPool = nullptr;
    heap_.reset();
    HeadlessTest::TearDown();
  }
  // Writes the frames as a bundle and loads it; returns its frame table.
  uint32_t* LoadBank(const std::vector<tools::NxnFrame>& frames, uint32_t tableOffset = 0) {
    EXPECT_TRUE(tools::WriteRbhFile(platform_->PathOf("BANK.RBH"), tools::NxnBundle(frames, tableOffset)));
    bundle_ = LoadRBHFile("E:\\BANK.RBH");
    EXPECT_NE(bundle_, nullptr);
    if (bundle_ == nullptr) return nullptr;
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(RBHPointer(bundle_->entry[0].data)) + tableOffset);
  }
  static NxNFrame* FrameOf(const uint32_t* table, int i) { return static_cast<NxNFrame*>(RBHPointer(table[i])); }
  // The records of bucket `depth`, in the order they were pushed.
  std::vector<Spr> Bucket(int depth) {
    std::vector<Spr> out;
    for (Prim* p = ot_[depth]; p != nullptr; p = p->next) {
      EXPECT_EQ(p->kind, PRIM_SPRITE);
      EXPECT_EQ(p->red, 255);
      EXPECT_EQ(p->green, 255);
      EXPECT_EQ(p->blue, 255);
      const PrimSpriteBody& s = p->spr;
      out.insert(out.begin(), Spr{s.x, s.y, s.w, s.h, s.xflip, s.yflip, s.clut, s.tpage, s.u, s.v, s.uspan, s.vspan});
    }
    ot_[depth] = nullptr;
    return out;
  }
  std::unique_ptr<uint64_t[]> heap_;
  RBHDirectory* bundle_ = nullptr;
  Viewport vp_{};
  Prim* ot_[256] = {};
};

// The two-tile frame of the bonus-room bank: box 0..40; tile A 16 x 16 at
// (0, 0) from bank texel (10, 3); tile B 16 x 16 at (16, 8) from bank texel
// (300, 20), both relative CLUT ids.
tools::NxnFrame TwoTiles() {
  tools::NxnFrame f;
  f.x0 = 0;
  f.y0 = 0;
  f.x1 = 40;
  f.y1 = 24;
  f.tiles.push_back({0, 0, 16, 16, 10, 3, 5, 0});
  f.tiles.push_back({16, 8, 32, 24, 300, 20, 6, 0});
  return f;
}

// After relocation to (1280, 256, 2, 0, 482):
// A: X = 2560 + 10 = 2570, Y = 259: u 10, v 3, page 1285 / 128 + 1 x 16 = 26,
//    CLUT 5 + 482 x 64 = 30,853.
// B: X = 2860 = 11 x 256 + 44, Y = 276: u 44, v 20, page 1430 / 128 + 16 = 27,
//    CLUT 30,854.
constexpr int32_t k16 = 16 << 16;

TEST_F(Frames, RelocationMovesEveryTileOnceToItsBanksPlace) {
  uint32_t* table = LoadBank({TwoTiles(), TwoTiles()}, 8);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(NxNFramesInBundle(bundle_, table));
  VramAddjustNxNSprFrames(table, 1280, 256, 2, 0, 482);
  for (int f = 0; f < 2; f++) {
    const NxNFrame* frame = FrameOf(table, f);
    ASSERT_EQ(frame->count, 2);
    const NxNTile& a = frame->tile[0];
    const NxNTile& b = frame->tile[1];
    EXPECT_EQ(a.u, 10);
    EXPECT_EQ(a.v, 3);
    EXPECT_EQ(a.tpage, 26);
    EXPECT_EQ(a.clut, 30853);
    EXPECT_EQ(a.flags & NXN_RELOCATED, NXN_RELOCATED);
    EXPECT_EQ(b.u, 44);
    EXPECT_EQ(b.v, 20);
    EXPECT_EQ(b.tpage, 27);
    EXPECT_EQ(b.clut, 30854);
  }
  // A second relocation changes nothing.
  std::vector<uint8_t> before(sizeof(NxNTile) * 2);
  std::memcpy(before.data(), FrameOf(table, 0)->tile, before.size());
  VramAddjustNxNSprFrames(table, 1280, 256, 2, 0, 482);
  EXPECT_EQ(std::memcmp(before.data(), FrameOf(table, 0)->tile, before.size()), 0);
}

TEST_F(Frames, PlottersMakeOneSpritePerTileWhereItBelongs) {
  uint32_t* table = LoadBank({TwoTiles()});
  ASSERT_NE(table, nullptr);
  VramAddjustNxNSprFrames(table, 1280, 256, 2, 0, 482);
  const NxNFrame* frame = FrameOf(table, 0);

  PlotNxNSprFrame(&vp_, frame, 100, 50, 5, 0, 0);
  EXPECT_EQ(Bucket(5), (std::vector<Spr>{
                           {100, 50, 16, 16, 0, 0, 30853, 26, 10 << 16, 3 << 16, k16, k16},
                           {116, 58, 16, 16, 0, 0, 30854, 27, 44 << 16, 20 << 16, k16, k16},
                       }));
  // Mirrored about the box's centre: A at x + 40 - 16, B at x + 40 - 32.
  PlotNxNSprFrame(&vp_, frame, 100, 50, 5, 0, 1);
  EXPECT_EQ(Bucket(5), (std::vector<Spr>{
                           {124, 50, 16, 16, 1, 0, 30853, 26, 10 << 16, 3 << 16, k16, k16},
                           {108, 58, 16, 16, 1, 0, 30854, 27, 44 << 16, 20 << 16, k16, k16},
                       }));
  // Recoloured: every tile through the given CLUT, no flips.
  PlotNxNSprFrameCLUT(&vp_, frame, -4, 7, 300, 0, RED_CLUT);  // depth past the last bucket: 255
  EXPECT_EQ(Bucket(255), (std::vector<Spr>{
                             {-4, 7, 16, 16, 0, 0, RED_CLUT, 26, 10 << 16, 3 << 16, k16, k16},
                             {12, 15, 16, 16, 0, 0, RED_CLUT, 27, 44 << 16, 20 << 16, k16, k16},
                         }));
}

TEST_F(Frames, ScaledFramesTakeSizesAndOffsetsInThirtySecondsWithUnscaledSpans) {
  uint32_t* table = LoadBank({TwoTiles()});
  ASSERT_NE(table, nullptr);
  VramAddjustNxNSprFrames(table, 1280, 256, 2, 0, 482);
  const NxNFrame* frame = FrameOf(table, 0);
  struct Case {
    int16_t hs, vs;
    std::vector<Spr> expected;
  };
  const Spr a{0, 0, 0, 0, 0, 0, 30853, 26, 10 << 16, 3 << 16, k16, k16};
  const Spr b{0, 0, 0, 0, 0, 0, 30854, 27, 44 << 16, 20 << 16, k16, k16};
  auto at = [](Spr s, int16_t x, int16_t y, int16_t w, int16_t h) {
    s.x = x;
    s.y = y;
    s.w = w;
    s.h = h;
    return s;
  };
  const Case cases[] = {
      // Full size: one pixel wider and taller than each tile.
      {32, 32, {at(a, 100, 50, 17, 17), at(b, 116, 58, 17, 17)}},
      // Half size: 9 x 9 at half the offsets.
      {16, 16, {at(a, 100, 50, 9, 9), at(b, 108, 54, 9, 9)}},
      // Across and down apart: 16 x 12 / 32 = 6 (truncated) + 1.
      {16, 12, {at(a, 100, 50, 9, 7), at(b, 108, 53, 9, 7)}},
      {0, 0, {at(a, 100, 50, 1, 1), at(b, 100, 50, 1, 1)}},
      // -2: 16 x -2 / 32 = -1, size 0: skipped.
      {-2, 32, {}},
      {32, -2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hs << " " << c.vs);
    scaleNxNSpriteFrame(&vp_, frame, 100, 50, 9, 0, c.hs, c.vs);
    EXPECT_EQ(Bucket(9), c.expected);
  }
}

TEST_F(Frames, TilesOutsideTextureMemoryOrTheClutTablesAreNotDrawn) {
  tools::NxnFrame f;
  f.x1 = 16;
  f.tiles = {
      {0, 0, 0, 8, 0, 0, 1, 0},        // no width
      {0, 8, 8, 0, 0, 0, 1, 0},        // negative height
      {0, 0, 8, 8, 0, 256, 1, 0},      // row 256 + 256: page 32
      {0, 0, 16, 8, 250, 0, 1, 0},     // columns 250..265: past the page's right edge
      {0, 0, 8, 16, 0, 250, 1, 0},     // rows 250..265 of page 16..: past its lower edge
      {0, 0, 8, 8, 0, 0, 2000, 0},     // 2000 + 30848: outside 0..32767
      {0, 0, 8, 8, 4, 4, 1, 0},        // the one good tile
      {0, 0, 8, 8, 240, 248, 1, 0},    // u 240 + 8, v 248 + 8: the last texels of a page
  };
  uint32_t* table = LoadBank({f});
  ASSERT_NE(table, nullptr);
  VramAddjustNxNSprFrames(table, 0, 256, 2, 0, 482);
  const NxNFrame* frame = FrameOf(table, 0);
  EXPECT_EQ(frame->tile[2].tpage, 32);
  EXPECT_LT(frame->tile[5].clut, 0);
  const Spr good{0, 0, 8, 8, 0, 0, 30849, 16, 4 << 16, 4 << 16, 8 << 16, 8 << 16};
  Spr corner = good;
  corner.u = 240 << 16;
  corner.v = 248 << 16;
  PlotNxNSprFrame(&vp_, frame, 0, 0, 0, 0, 0);
  EXPECT_EQ(Bucket(0), (std::vector<Spr>{good, corner}));
  PlotNxNSprFrameCLUT(&vp_, frame, 0, 0, 0, 0, -3);  // a negative CLUT id draws nothing
  EXPECT_TRUE(Bucket(0).empty());
  scaleNxNSpriteFrame(&vp_, frame, 0, 0, 0, 0, 32, 32);
  EXPECT_EQ(Bucket(0).size(), 2u);
  EXPECT_EQ(CurPrim - PrimPool, 4);
}

TEST_F(Frames, BundlesWhoseFramesLeaveTheirBlocksAreRefused) {
  uint32_t* table = LoadBank({TwoTiles(), TwoTiles()});
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(NxNFramesInBundle(bundle_, table));
  NxNFrame* last = FrameOf(table, 1);
  struct Case {
    const char* what;
    void (*damage)(uint32_t* table, NxNFrame* last);
  };
  const Case cases[] = {
      {"a tile count past the block", [](uint32_t*, NxNFrame* f) { f->count = 3; }},
      {"a negative tile count", [](uint32_t*, NxNFrame* f) { f->count = -1; }},
      {"a huge tile count", [](uint32_t*, NxNFrame* f) { f->count = 0x7FFFFFFF; }},
      {"a frame off its boundary", [](uint32_t* t, NxNFrame*) { t[1] += 2; }},
      {"a frame outside every block", [](uint32_t* t, NxNFrame*) { t[1] = 8; }},
      {"no terminator in the block", [](uint32_t* t, NxNFrame*) { t[2] = t[0]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> words(12), frame(sizeof(NxNFrame));
    std::memcpy(words.data(), table, 12);
    std::memcpy(frame.data(), last, frame.size());
    c.damage(table, last);
    EXPECT_FALSE(NxNFramesInBundle(bundle_, table));
    std::memcpy(table, words.data(), 12);
    std::memcpy(last, frame.data(), frame.size());
  }
  EXPECT_TRUE(NxNFramesInBundle(bundle_, table));
  EXPECT_FALSE(NxNFramesInBundle(nullptr, table));
  EXPECT_FALSE(NxNFramesInBundle(bundle_, nullptr));
}

}  // namespace
