// Pop-up numbers: nothing after InitPostits, a post drawn until the first
// expiry pass 60 ticks on, the eleventh post within a second replacing the
// first, text entries drawn as text, and expiry across the clock's wrap.
#include "game/postit.h"

#include <gtest/gtest.h>

#include <vector>

#include "bank_fixture.h"
#include "framework/gameloop.h"
#include "game/gfx.h"

namespace {

using gametest::Drawn;
constexpr int kOwnClut = 17025;

class Postits : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    gametest::WriteGfxBank(folder());
    LoadGFX();
    ASSERT_NE(rbhgfx, nullptr);
    InitPostits();
  }
  std::vector<Drawn> Shown() {
    BlitPostits(&vp_);
    return TakeDrawnGfx();
  }
  static Drawn D(int frame, int x, int y) { return {frame, x, y, kOwnClut, 0}; }
};

TEST_F(Postits, NothingIsDrawnAfterInit) {
  VBLcounter = 500;
  for (int i = 0; i < 3; ++i) PostNum(10, 10, 5, 1, 48, 0);
  InitPostits();
  EXPECT_EQ(curpost, 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(Postits, APostShowsUntilTheFirstExpiryPassSixtyTicksOn) {
  VBLcounter = 1000;
  PostNum(60, 45, 12, 4, 14, 99);
  EXPECT_EQ(curpost, 1);
  EXPECT_EQ(postit[0].kind, 1);
  EXPECT_EQ(postit[0].expiry, 1060u);
  EXPECT_EQ(postit[0].flags, 0);
  // Four positions, no flags: '1' and '2' of font 14 from x 60, 12 apart.
  const std::vector<Drawn> twelve{D(15, 60, 45), D(16, 72, 45)};
  EXPECT_EQ(Shown(), twelve);
  for (uint32_t t : {1001u, 1059u}) {
    VBLcounter = t;
    HandlePostits();
    EXPECT_EQ(Shown(), twelve) << t;
  }
  VBLcounter = 1060;
  HandlePostits();
  EXPECT_EQ(postit[0].kind, 0);
  EXPECT_TRUE(Shown().empty());

  // A pass that comes late still drops it.
  VBLcounter = 2000;
  PostNum(1, 2, 3, 1, 48, 0);
  VBLcounter = 2100;
  HandlePostits();
  EXPECT_TRUE(Shown().empty());
}

TEST_F(Postits, TheEleventhPostReplacesTheFirst) {
  VBLcounter = 1000;
  for (int i = 0; i < 11; ++i) PostNum(10 * i, 5, uint32_t(i), 1, 48, 0);
  EXPECT_EQ(curpost, 1);
  EXPECT_EQ(postit[0].value, 10u);
  EXPECT_EQ(postit[0].x, 100);
  // Index order: entry 0 holds the eleventh (the digit 0 of "10" at x 100),
  // entries 1..9 the second to the tenth.
  std::vector<Drawn> want{D(48, 100, 5)};
  for (int i = 1; i < 10; ++i) want.push_back(D(48 + i, 10 * i, 5));
  EXPECT_EQ(Shown(), want);
}

TEST_F(Postits, TextEntriesAreDrawnAsText) {
  postit[3] = Postit{2, 5000, 20, 30, 0, "A1", 0, 0, 48};
  EXPECT_EQ(Shown(), (std::vector<Drawn>{D(58, 20, 30), D(49, 28, 30)}));
}

TEST_F(Postits, ExpiryHoldsAcrossTheClocksWrap) {
  VBLcounter = 0xFFFFFFF0u;
  PostNum(0, 0, 1, 1, 48, 0);
  EXPECT_EQ(postit[0].expiry, 0x2Cu);
  VBLcounter = 0xFFFFFFF1u;
  HandlePostits();
  EXPECT_EQ(postit[0].kind, 1);
  VBLcounter = 0x2B;
  HandlePostits();
  EXPECT_EQ(postit[0].kind, 1);
  VBLcounter = 0x2C;
  HandlePostits();
  EXPECT_EQ(postit[0].kind, 0);
}

}  // namespace
