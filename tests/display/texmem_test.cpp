// Texture memory and the CLUT registry: setup_bitmap's memory and tables,
// CLUT allocation, registration under new and known ids, the full table, the
// fixed ids, lookups that find nothing, and releasing every CLUT.
#include "display/texmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/platform_fixture.h"

namespace {

// A headless layer for the boxes, and fresh global tables for each test.
class Registry : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    InitClutData(&ClutIDTable, &ClutPointerTable);
    ASSERT_NE(ClutIDTable, nullptr);
    ASSERT_NE(ClutPointerTable, nullptr);
  }
  void TearDown() override {
    DestroyCluts(ClutIDTable, ClutPointerTable);
    DestroyClutData(ClutIDTable, ClutPointerTable);
    ClutIDTable = nullptr;
    ClutPointerTable = nullptr;
    HeadlessTest::TearDown();
  }
  // A registered CLUT of `count` colours, colour i = base + i.
  static Clut* Register(int16_t id, int16_t count = 16, uint16_t base = 0) {
    Clut* c = AllocateClut(count, id);
    EXPECT_NE(c, nullptr);
    for (int i = 0; i < count; i++) c->colour[i] = uint16_t(base + i);
    EXPECT_TRUE(AddClut(ClutIDTable, ClutPointerTable, c));
    return c;
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const plat::BoxRecord& b : plat::TakeShownBoxes()) out.push_back(b.caption + ": " + b.text);
    return out;
  }
};

TEST(TextureMemory, SetupMakesAlignedZeroedPagesAndEmptyTablesOnce) {
  test::HeadlessPlatform platform;
  ClutIDTable = nullptr;
  ClutPointerTable = nullptr;
  uint8_t* vram = setup_bitmap();
  ASSERT_NE(vram, nullptr);
  EXPECT_EQ(vram, bitmap);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(vram) % 65536, 0u);
  // Every byte of the 32 pages is inside the allocation (the sanitizer would
  // stop a read outside) and zero.
  uint32_t nonzero = 0;
  for (uint32_t i = 0; i < kVramBytes; i++) nonzero += vram[i] != 0;
  EXPECT_EQ(nonzero, 0u);
  vram[kVramBytes - 1] = 7;
  ASSERT_NE(ClutIDTable, nullptr);
  ASSERT_NE(ClutPointerTable, nullptr);
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 1);
  for (int i = 1; i < kClutPointerSlots; i++) ASSERT_EQ(ClutPointerTable[i], nullptr) << i;
  for (int i = 0; i < kClutIds; i++) ASSERT_EQ(ClutIDTable[i], 0) << i;

  int16_t* ids = ClutIDTable;
  EXPECT_EQ(setup_bitmap(), vram);  // a second display start keeps them
  EXPECT_EQ(ClutIDTable, ids);
  EXPECT_EQ(vram[kVramBytes - 1], 7);
}

TEST_F(Registry, AllocateClutWritesTheHeaderAndShowsNothingPastTheColours) {
  Clut* c = AllocateClut(16, WHITE_CLUT);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->count, 16);
  EXPECT_EQ(c->id, 40);
  for (uint8_t b : c->carried) EXPECT_EQ(b, 0);
  for (int i = 0; i < 16; i++) EXPECT_EQ(c->colour[i], 0) << i;
  // Texels 16..255 reach padding that is see-through, not another block.
  for (int i = 16; i < 256; i++) EXPECT_EQ(c->colour[i], PIXEL_TRANSPARENT) << i;
  EXPECT_EQ(ClutIDTable[40], 0);  // not registered
  FreeClut(c);

  EXPECT_EQ(AllocateClut(-1, 77), nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: Failed to allocate memory for clut ID=77"});
}

TEST_F(Registry, NewIdsTakeSlotsInOrderAndKnownIdsAreReplacedInPlace) {
  Clut* first = Register(500, 16, 0x100);
  EXPECT_EQ(ClutIDTable[500], 2);
  EXPECT_EQ(ClutPointerTable[2], first);
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 2);
  Register(7, 4, 0x200);
  EXPECT_EQ(ClutIDTable[7], 3);
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 3);

  // The same id again: slot 2 kept, the first CLUT released (the sanitizer
  // reports a leak otherwise), the lookup finds the new colours.
  Clut* second = Register(500, 16, 0x300);
  EXPECT_EQ(ClutIDTable[500], 2);
  EXPECT_EQ(ClutPointerTable[2], second);
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 3);
  ASSERT_NE(ClutColours(500), nullptr);
  EXPECT_EQ(ClutColours(500)[5], 0x305);
  EXPECT_EQ(ClutLookup(500), second);

  // The very same CLUT registered again is kept, not released.
  EXPECT_TRUE(AddClut(ClutIDTable, ClutPointerTable, second));
  EXPECT_EQ(ClutColours(500)[5], 0x305);
  EXPECT_TRUE(BoxTexts().empty());

  // A known id whose slot was emptied: the box, then the slot holds the CLUT.
  FreeClut(ClutPointerTable[3]);
  ClutPointerTable[3] = nullptr;
  Clut* third = AllocateClut(4, 7);
  ASSERT_TRUE(AddClut(ClutIDTable, ClutPointerTable, third));
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Error: ++++++++++++++Bad clut pointer about to be freed ooh boy!!"});
  EXPECT_EQ(ClutPointerTable[3], third);
  EXPECT_EQ(ClutIDTable[7], 3);
}

TEST_F(Registry, AFullTableRefusesANewIdAndStillReplacesKnownOnes) {
  // 6,143 distinct ids fill slots 2..6144.
  for (int id = 0; id < 6143; id++) {
    Clut* c = AllocateClut(1, int16_t(id));
    ASSERT_TRUE(AddClut(ClutIDTable, ClutPointerTable, c)) << id;
  }
  EXPECT_EQ(ClutIDTable[0], 2);
  EXPECT_EQ(ClutIDTable[6142], 6144);
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 6144);
  EXPECT_TRUE(BoxTexts().empty());

  Clut* extra = AllocateClut(1, 6143);
  EXPECT_FALSE(AddClut(ClutIDTable, ClutPointerTable, extra));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: Clut Pointer table over-run"});
  EXPECT_EQ(ClutIDTable[6143], 0);
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 6144);
  EXPECT_EQ(ClutLookup(6143), nullptr);
  FreeClut(extra);  // still the caller's

  Clut* again = AllocateClut(1, 100);
  EXPECT_TRUE(AddClut(ClutIDTable, ClutPointerTable, again));
  EXPECT_EQ(ClutPointerTable[102], again);
}

TEST_F(Registry, FixedIdsAreTheirWordViewPlacesAndLookUp) {
  struct Place {
    ClutId id;
    int x, y;  // word column, row
  };
  const Place places[] = {
      {WHITE_CLUT, 640, 0},  {RED_CLUT, 640, 1},   {GREEN_CLUT, 640, 2}, {BLUE_CLUT, 640, 3},
      {YELLOW_CLUT, 640, 4}, {CREATURE_CLUT_BASE, 640, 5}, {BACKGROUND_CLUT, 0, 392},
  };
  const int16_t expected[] = {40, 104, 168, 232, 296, 360, 25088};
  for (size_t i = 0; i < std::size(places); i++) {
    EXPECT_EQ(places[i].id, expected[i]);
    EXPECT_EQ(ClutIdOffset(places[i].x, places[i].y), expected[i]);
  }
  // The last movie-frame sprite CLUT: 360 + 64 x 499, row 504.
  EXPECT_EQ(CREATURE_CLUT_BASE + 64 * (kCreatureCluts - 1), 32296);
  EXPECT_EQ(ClutIdOffset(640, 504), 32296);

  int16_t ids[] = {WHITE_CLUT, RED_CLUT, GREEN_CLUT, BLUE_CLUT, YELLOW_CLUT, 32296, BACKGROUND_CLUT};
  for (size_t i = 0; i < std::size(ids); i++) Register(ids[i], 16, uint16_t(0x1000 * i));
  for (size_t i = 0; i < std::size(ids); i++) {
    EXPECT_EQ(ClutIDTable[ids[i]], int16_t(2 + i));
    ASSERT_NE(ClutColours(ids[i]), nullptr);
    EXPECT_EQ(ClutColours(ids[i])[3], uint16_t(0x1000 * i + 3));
  }
}

TEST_F(Registry, LookupsOfUnregisteredOrOutOfRangeIdsFindNothing) {
  Register(41);
  for (int32_t id : {40, 42, 0, 32767, -1, -32768, 32768, 65535}) {
    EXPECT_EQ(ClutLookup(id), nullptr) << id;
    EXPECT_EQ(ClutColours(id), nullptr) << id;
  }
  // An id outside 0..32767 in a CLUT's header is refused, with no slot taken.
  Clut* bad = AllocateClut(4, -5);
  EXPECT_FALSE(AddClut(ClutIDTable, ClutPointerTable, bad));
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 2);
  FreeClut(bad);
}

TEST_F(Registry, DestroyCluts) {
  Register(10);
  Register(20);
  Register(30);
  FreeClut(ClutPointerTable[3]);
  ClutPointerTable[3] = nullptr;  // id 20's slot emptied
  DestroyCluts(ClutIDTable, ClutPointerTable);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: ++++++++++++++Bad clut pointer about to be freed"});
  EXPECT_EQ(ClutCursorSlot(ClutPointerTable), 1);
  for (int id : {10, 20, 30}) EXPECT_EQ(ClutIDTable[id], 0);
  for (int s = 2; s <= 4; s++) EXPECT_EQ(ClutPointerTable[s], nullptr);
  Register(30);
  EXPECT_EQ(ClutIDTable[30], 2);  // the table fills from slot 2 again
}

}  // namespace
