// The graphics banks: the frame descriptors against the sizes and offsets
// worked out from their runs, each bank loaded from a fixture and from the
// sample disc's own files with every frame at its size and relocated to the
// bank's place, damaged banks refused whole with the heap as it was, the
// credits and ROOM banks unloaded without leaks, and ob_set_GFX.
#include "game/gfx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bank_fixture.h"
#include "framework/ob.h"
#include "game/blit.h"
#include "platform/platform.h"
#include "tools/disc/banks.h"
#include "tools/disc/disc.h"

namespace {

using gametest::Damage;

TEST(FrameDescriptors, MainBankFollowsItsRuns) {
  ASSERT_EQ(gfx_frame_def.size(), 361u);
  struct Row {
    int frame;
    int32_t format, height, width;
  };
  for (const Row& r : {Row{0, 0, 128, 64}, Row{23, 0, 14, 12}, Row{24, 0, 15, 16}, Row{46, 0, 16, 48},
                       Row{47, 0, 12, 32}, Row{58, 0, 7, 8}, Row{84, 0, 8, 8}, Row{110, 0, 12, 84},
                       Row{111, 0, 8, 8}, Row{164, 0, 18, 16}, Row{165, 0, 18, 12}, Row{166, 0, 22, 16},
                       Row{180, 0, 33, 116}, Row{193, 0, 24, 100}, Row{205, 0, 15, 64}, Row{226, 1, 128, 104},
                       Row{232, 1, 240, 168}, Row{250, 1, 24, 32}, Row{257, 0, 89, 100}, Row{287, 0, 35, 24},
                       Row{288, 0, 130, 112}, Row{290, 0, 38, 116}, Row{299, 0, 40, 260}, Row{305, 0, 18, 8},
                       Row{306, 0, 128, 112}, Row{307, 0, 240, 160}, Row{327, 0, 240, 160}, Row{335, 0, 24, 24},
                       Row{336, 0, 16, 16}, Row{337, 0, 160, 128}, Row{339, 0, 24, 120}, Row{341, 0, 24, 104},
                       Row{348, 0, 24, 88}, Row{353, 0, 24, 24}, Row{360, 0, 24, 32}}) {
    const FrameDef& d = gfx_frame_def[size_t(r.frame)];
    EXPECT_EQ(d.format, r.format) << r.frame;
    EXPECT_EQ(d.height, r.height) << r.frame;
    EXPECT_EQ(d.width, r.width) << r.frame;
  }
  // 512, then 128 x 64 x 2 = 16,384 bytes per explosion frame.
  EXPECT_EQ(gfx_frame_def[0].offset, 512);
  EXPECT_EQ(gfx_frame_def[1].offset, 16896);
  EXPECT_EQ(gfx_frame_def[14].offset, 229888);
  // One byte per pixel in format 1: 128 x 104 = 13,312.
  EXPECT_EQ(gfx_frame_def[226].offset, 1419672);
  EXPECT_EQ(gfx_frame_def[227].offset, 1432984);
  const FrameDef& last = gfx_frame_def[305];
  EXPECT_EQ(last.offset + last.height * last.width * 2, 2123776);
  for (int f = 306; f <= 360; ++f) EXPECT_EQ(gfx_frame_def[size_t(f)].offset, 0) << f;
}

TEST(FrameDescriptors, RoomTablesAndTheViewsOfTheRoomBank) {
  for (size_t k = 0; k < heads_frame_def.size(); ++k) {
    EXPECT_EQ(heads_frame_def[k].offset, int32_t(512 + 8192 * k));
    EXPECT_EQ(heads_frame_def[k].height, 64);
  }
  // 28 sharks of 44 x 80 x 2 = 7,040 bytes, then swimmers of 36 x 92 x 2 = 6,624.
  EXPECT_EQ(shark_frame_def[0].offset, 512);
  EXPECT_EQ(shark_frame_def[28].offset, 197632);
  EXPECT_EQ(shark_frame_def[29].offset, 204256);
  EXPECT_EQ(shark_frame_def[45].offset, 310240);
  EXPECT_EQ(shark_frame_def[45].width, 92);
  EXPECT_EQ(clown_frame_def[0].width, 16);
  EXPECT_EQ(clown_frame_def[22].height, 88);
  EXPECT_EQ(ledge_frame_def[1].height, 48);
  EXPECT_EQ(ledge_frame_def[1].width, 36);
  EXPECT_EQ(compubrick_frame_def[2].width, 27);
  EXPECT_EQ(sub_frame_def[4].width, 78);
  EXPECT_EQ(rock_frame_def[15].height, 64);
  EXPECT_EQ(duck2_frame_def[1].offset, 0);
  EXPECT_EQ(carrace_frame_def[3].width, 120);
  EXPECT_EQ(horserace_frame_def[5].height, 60);

  // Each view starts where the one before it ends.
  struct View {
    const NxNFrame* const* frames;
    int first;
    size_t rows;
  };
  const View views[] = {
      {SharkFrames, 1, shark_frame_def.size()},           {HeadsFrames, 47, heads_frame_def.size()},
      {CardFrames, 53, size_t(kRoomCardFrames)},          {Duck2Frames, 78, duck2_frame_def.size()},
      {CarRaceFrames, 80, carrace_frame_def.size()},      {HorseRaceFrames, 84, horserace_frame_def.size()},
      {ClownFrames, 90, clown_frame_def.size()},          {LedgeFrames, 113, ledge_frame_def.size()},
      {CompuBrickFrames, 116, compubrick_frame_def.size()}, {BoardFrames, 119, board_frame_def.size()},
      {SubFrames, 120, sub_frame_def.size()},             {RockFrames, 125, rock_frame_def.size()},
  };
  int next = 1;
  for (const View& v : views) {
    EXPECT_EQ(v.frames - RoomFrames, v.first);
    EXPECT_EQ(v.first, next);
    next = v.first + int(v.rows);
  }
  EXPECT_EQ(next, kRoomFrames);
}

class Banks : public gametest::BankTest {};

struct BankCase {
  const char* name;
  void (*write)(const std::string& folder, Damage damage);
  void (*load)(void);
  const NxNFrame* const* frames;
  RBHDirectory** bundle;
  std::vector<gametest::Size> (*sizes)(void);
  int16_t firstPage;  // where frame 0's first tile lands
  int16_t clut;       // the fixture CLUT moved to the bank's row
};

// Frame 0's cell: main bank column 0 row 0, page 0; ROOM at word (1280,
// 256): page 10 + 16 = 26; CRED cells from column 1024, at texel 512 + 1024:
// word 768, page 6 + 16 = 22. The CLUT: 1 + 266 x 64, 1 + 482 x 64, 1 + 426 x 64.
const BankCase kBankCases[] = {
    {"GFX", gametest::WriteGfxBank, LoadGFX, gfx_frames, &rbhgfx, gametest::GfxSizes, 0, 17025},
    {"ROOM", gametest::WriteRoomBank, LoadRoomGFX, RoomFrames, &rbhRoom, gametest::RoomSizes, 26, 30849},
    {"CRED", gametest::WriteCreditBank, LoadCreditGFX, CreditFrames, &rbhCredit, gametest::CreditSizes, 22, 27265},
};

TEST_F(Banks, EachLoadsWithItsFramesAtTheirSizes) {
  for (const BankCase& c : kBankCases) {
    SCOPED_TRACE(c.name);
    c.write(folder(), Damage::kNone);
    c.load();
    ASSERT_NE(*c.bundle, nullptr);
    const std::vector<gametest::Size> sizes = c.sizes();
    for (size_t k = 0; k < sizes.size(); ++k) {
      const NxNFrame* f = c.frames[k];
      ASSERT_NE(f, nullptr) << k;
      EXPECT_EQ(f->x1 - f->x0, sizes[k].width) << k;
      EXPECT_EQ(f->y1 - f->y0, sizes[k].height) << k;
      for (int32_t i = 0; i < f->count; ++i) {
        EXPECT_EQ(f->tile[i].flags & NXN_RELOCATED, NXN_RELOCATED) << k;
        EXPECT_EQ(f->tile[i].clut, c.clut) << k;
      }
    }
    const NxNTile& t = c.frames[0]->tile[0];
    EXPECT_EQ(t.tpage, c.firstPage);
    EXPECT_EQ(t.u, 0);
    EXPECT_EQ(t.v, 0);
  }
  EXPECT_EQ(SharkFrames[0], RoomFrames[1]);
  EXPECT_EQ(CardFrames[0], RoomFrames[53]);
  EXPECT_EQ(RockFrames[15], RoomFrames[140]);
  // Frame 1 of the ROOM bank: cell column 16, page 26 still.
  EXPECT_EQ(RoomFrames[1]->tile[0].u, 16);
  EXPECT_EQ(RoomFrames[1]->tile[0].tpage, 26);
}

TEST_F(Banks, ADamagedBankIsRefusedWholeWithTheHeapAsItWas) {
  for (const BankCase& c : kBankCases) {
    for (Damage d : {Damage::kFrameOutside, Damage::kNoBundle, Damage::kTooFewFrames, Damage::kShortFirstBlock,
                     Damage::kOverlap}) {
      SCOPED_TRACE(std::string(c.name) + " damage " + std::to_string(int(d)));
      c.write(folder(), d);
      const uint32_t before = GlobalMemoryAvail();
      c.load();
      EXPECT_EQ(GlobalMemoryAvail(), before);
      EXPECT_EQ(*c.bundle, nullptr);
      const size_t n = c.sizes().size();
      for (size_t k = 0; k < n; ++k) ASSERT_EQ(c.frames[k], nullptr) << k;
      BlitGFX(&vp_, 0, 10, 10, c.frames[0], 0, 0, -1, 0);
      EXPECT_EQ(RecordCount(), 0);
      const std::vector<plat::BoxRecord> boxes = plat::TakeShownBoxes();
      if (d == Damage::kNoBundle) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string("File not found - 'C:\\QUELFIRE\\ART\\GFX\\") + c.name + ".RBH'");
      } else {
        EXPECT_TRUE(boxes.empty());
      }
    }
  }
}

TEST_F(Banks, ARefusedReloadLeavesTheBankUnloaded) {
  const uint32_t before = GlobalMemoryAvail();
  gametest::WriteGfxBank(folder());
  LoadGFX();
  ASSERT_NE(rbhgfx, nullptr);
  gametest::WriteGfxBank(folder(), Damage::kTooFewFrames);
  LoadGFX();
  EXPECT_EQ(rbhgfx, nullptr);
  EXPECT_EQ(gfx_frames[0], nullptr);
  EXPECT_EQ(GlobalMemoryAvail(), before);
}

TEST_F(Banks, CreditAndRoomBanksUnloadAndReloadWithoutLeaks) {
  gametest::WriteCreditBank(folder());
  gametest::WriteRoomBank(folder());
  const uint32_t before = GlobalMemoryAvail();
  LoadCreditGFX();
  const uint32_t loaded = GlobalMemoryAvail();
  ASSERT_LT(loaded, before);
  LoadCreditGFX();  // loading again frees the first copy
  EXPECT_EQ(GlobalMemoryAvail(), loaded);
  ASSERT_NE(CreditFrames[11], nullptr);
  UnloadCreditGFX();
  EXPECT_EQ(GlobalMemoryAvail(), before);
  EXPECT_EQ(rbhCredit, nullptr);
  for (const NxNFrame* f : CreditFrames) EXPECT_EQ(f, nullptr);
  UnloadCreditGFX();  // not loaded: nothing
  EXPECT_EQ(GlobalMemoryAvail(), before);

  LoadRoomGFX();
  ASSERT_NE(rbhRoom, nullptr);
  UnloadRoomGFX();
  EXPECT_EQ(rbhRoom, nullptr);
  EXPECT_EQ(SharkFrames[0], nullptr);
  EXPECT_EQ(GlobalMemoryAvail(), before);
}

TEST_F(Banks, ObSetGfxTakesTheSizeFromTheDescriptor) {
  gametest::WriteGfxBank(folder());
  LoadGFX();
  ob_mem_init();
  Ob* scaled = ob_add(OB_SCALED);
  Ob* plain = ob_add(OB_PLAIN);
  ASSERT_NE(scaled, nullptr);
  ASSERT_NE(plain, nullptr);
  ob_set_GFX(scaled, 111);  // 8 x 8
  EXPECT_EQ(scaled->img, gfx_frames[111]);
  EXPECT_EQ(scaled->pixh, 7);
  EXPECT_EQ(scaled->pixw, 8);
  ob_set_GFX(plain, 111);
  EXPECT_EQ(plain->pixh, 8);
  EXPECT_EQ(plain->pixw, 8);
  ob_set_GFX(plain, 307);  // 240 x 160
  EXPECT_EQ(plain->img, gfx_frames[307]);
  EXPECT_EQ(plain->pixh, 240);
  EXPECT_EQ(plain->pixw, 160);
  // Outside the bank, or no object: nothing changes.
  ob_set_GFX(plain, 361);
  ob_set_GFX(plain, -1);
  ob_set_GFX(nullptr, 5);
  EXPECT_EQ(plain->img, gfx_frames[307]);
  EXPECT_EQ(plain->pixh, 240);
  ob_mem_close();
}

// The sample disc's banks, as its bank module writes them.
class DiscBanks : public gametest::BankTest {};

TEST_F(DiscBanks, LoadWithEveryFrameAtItsSizeInTheirOwnPages) {
  ASSERT_TRUE(disc::WriteGraphicsBanks(disc::DiscTree{folder(), 2}));
  struct Bounds {
    int firstPage, lastPage;
  };
  // Main bank pages 0-17, CRED 22-23, ROOM 26-31: clear of the movie
  // sprites (18-21) and the still backgrounds (24-25).
  const Bounds bounds[] = {{0, 17}, {26, 31}, {22, 23}};
  for (size_t b = 0; b < std::size(kBankCases); ++b) {
    const BankCase& c = kBankCases[b];
    SCOPED_TRACE(c.name);
    c.load();
    ASSERT_NE(*c.bundle, nullptr);
    const std::vector<gametest::Size> sizes = c.sizes();
    for (size_t k = 0; k < sizes.size(); ++k) {
      const NxNFrame* f = c.frames[k];
      ASSERT_NE(f, nullptr) << k;
      // CRED's pictures have sizes of their own.
      if (c.frames != CreditFrames) {
        EXPECT_EQ(f->x1 - f->x0, sizes[k].width) << k;
        EXPECT_EQ(f->y1 - f->y0, sizes[k].height) << k;
      }
      int opaque = 0;
      for (int32_t i = 0; i < f->count; ++i) {
        const NxNTile& t = f->tile[i];
        const int w = t.x1 - t.x0, h = t.y1 - t.y0;
        ASSERT_GT(w, 0) << k;
        ASSERT_GT(h, 0) << k;
        EXPECT_GE(t.x0, f->x0) << k;
        EXPECT_GE(t.y0, f->y0) << k;
        EXPECT_LE(t.x1, f->x1) << k;
        EXPECT_LE(t.y1, f->y1) << k;
        ASSERT_GE(t.tpage, bounds[b].firstPage) << k;
        ASSERT_LE(t.tpage, bounds[b].lastPage) << k;
        ASSERT_LE(t.u + w, 256) << k;
        ASSERT_LE(t.v + h, 256) << k;
        const FramePixel* colours = ClutColours(t.clut);
        ASSERT_NE(colours, nullptr) << k << " clut " << t.clut;
        EXPECT_NE(t.clut % 64, 40) << k;  // the column of the fixed CLUTs
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (colours[bitmap[t.tpage * 65536 + (t.v + y) * 256 + t.u + x]] != PIXEL_TRANSPARENT) ++opaque;
      }
      // Every picture shows something but the blank glyph of the initials font.
      if (c.frames == gfx_frames && k == 164)
        EXPECT_EQ(opaque, 0);
      else
        EXPECT_GT(opaque, 0) << k;
    }
  }
}

}  // namespace
