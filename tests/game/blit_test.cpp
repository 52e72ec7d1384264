// The picture, number and text drawing: which font frames BlitNum and
// BlitString draw where (leading zeros, alignment, advances, colour codes,
// characters without a glyph), a number drawn through the frame pipeline at
// the pixels worked out by hand, the credit counts, the star room's
// counters, the credits pages' layers and scrolling, and BlitWidth.
#include "game/blit.h"

#include <gtest/gtest.h>

#include <vector>

#include "bank_fixture.h"
#include "framework/coin.h"
#include "framework/movsprite.h"
#include "game/credits.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/rooms.h"

namespace {

using gametest::Drawn;
constexpr int kOwnClut = 17025;  // the fixture CLUT moved to the main bank's row 266
constexpr uint32_t kNoColour = uint32_t(-1);

class Blit : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    gametest::WriteGfxBank(folder());
    LoadGFX();
    ASSERT_NE(rbhgfx, nullptr);
  }
};

TEST_F(Blit, NumbersDrawTheirLastDigitsWithLeadingZerosAsAsked) {
  struct Case {
    uint32_t value;
    int digits, flags, font;
    std::vector<std::pair<int, int>> frames;  // frame, x
    int end;
  };
  const Case cases[] = {
      // 7 in three positions: alone at x, right-aligned two advances on, or
      // with its leading zeros.
      {7, 3, 0, 48, {{55, 100}}, 108},
      {7, 3, 1, 48, {{55, 116}}, 124},
      {7, 3, 2, 48, {{48, 100}, {48, 108}, {55, 116}}, 124},
      {7, 3, 3, 48, {{48, 100}, {48, 108}, {55, 116}}, 124},
      // The last two digits of 1234.
      {1234, 2, 0, 48, {{51, 100}, {52, 108}}, 116},
      // 0 always shows one digit, in the last position.
      {0, 3, 0, 48, {{48, 100}}, 108},
      {0, 3, 1, 48, {{48, 116}}, 124},
      // A zero inside the number is drawn.
      {105, 3, 0, 48, {{49, 100}, {48, 108}, {53, 116}}, 124},
      // No digits: nothing, x unchanged.
      {7, 0, 2, 48, {}, 100},
      {7, -3, 2, 48, {}, 100},
      // Advances by font: 24 for the big digits, 12, 8 for the letter font.
      {12, 3, 1, 258, {{259, 124}, {260, 148}}, 172},
      {12, 2, 0, 268, {{269, 100}, {270, 124}}, 148},
      {12, 2, 0, 278, {{279, 100}, {280, 124}}, 148},
      {12, 2, 0, 14, {{15, 100}, {16, 112}}, 124},
      {12, 2, 0, 25, {{26, 100}, {27, 112}}, 124},
      {12, 2, 0, 36, {{37, 100}, {38, 112}}, 124},
      {12, 2, 0, 136, {{137, 100}, {138, 108}}, 116},
      // Twelve positions: the two beyond 32 bits are zeros.
      {4294967295u, 12, 2, 48,
       {{48, 100}, {48, 108}, {52, 116}, {50, 124}, {57, 132}, {52, 140}, {57, 148}, {54, 156}, {55, 164},
        {50, 172}, {57, 180}, {53, 188}},
       196},
      {4294967295u, 12, 0, 48,
       {{52, 100}, {50, 108}, {57, 116}, {52, 124}, {57, 132}, {54, 140}, {55, 148}, {50, 156}, {57, 164},
        {53, 172}},
       180},
      // A digit past the end of the bank draws nothing but still advances.
      {59, 2, 0, 355, {{360, 100}}, 116},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " in " << c.digits << " flags " << c.flags << " font " << c.font);
    EXPECT_EQ(BlitNum(&vp_, 0, 100, 40, c.value, c.digits, c.flags, c.font, kNoColour), c.end);
    std::vector<Drawn> want;
    for (auto [frame, x] : c.frames) want.push_back({frame, x, 40, kOwnClut, 0});
    EXPECT_EQ(TakeDrawnGfx(), want);
  }
}

TEST_F(Blit, ColourCodesChooseTheSingleColourCluts) {
  struct Case {
    uint32_t colour;
    int clut;
  };
  for (Case c : {Case{0x003F, 168}, Case{0x07C1, 232}, Case{0xF801, 104}, Case{0xF83F, 296}, Case{kNoColour, kOwnClut},
                 Case{10, kOwnClut}, Case{0x7C1F, kOwnClut}}) {
    SCOPED_TRACE(c.colour);
    BlitNum(&vp_, 0, 10, 20, 3, 1, 0, 48, c.colour);
    EXPECT_EQ(TakeDrawnGfx(), (std::vector<Drawn>{{51, 10, 20, c.clut, 0}}));
    BlitString(&vp_, 0, 10, 20, "B", 48, c.colour);
    EXPECT_EQ(TakeDrawnGfx(), (std::vector<Drawn>{{59, 10, 20, c.clut, 0}}));
  }
}

TEST_F(Blit, TextDrawsDigitsAndCapitalsAndSkipsTheRest) {
  struct Case {
    const char* text;
    int font;
    std::vector<std::pair<int, int>> frames;
  };
  const Case cases[] = {
      // 'A' is index 10: frame 24; the space draws nothing; '1' is frame 15.
      {"A 1", 14, {{24, 50}, {15, 74}}},
      // The letters-only font starts at 'A'.
      {"CAB", 136, {{138, 50}, {136, 66}, {137, 82}}},
      // Lower case and punctuation only advance.
      {"a-Z.9", 48, {{83, 66}, {57, 82}}},
      {"Z9", 258, {{293, 50}, {267, 58}}},
      // Letters that would reach past the bank draw nothing.
      {"ZA", 355, {}},
      {"", 48, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BlitString(&vp_, 0, 50, 30, c.text, c.font, kNoColour);
    std::vector<Drawn> want;
    for (auto [frame, x] : c.frames) want.push_back({frame, x, 30, kOwnClut, 0});
    EXPECT_EQ(TakeDrawnGfx(), want);
  }
  BlitString(&vp_, 0, 50, 30, nullptr, 48, kNoColour);
  EXPECT_EQ(RecordCount(), 0);
}

TEST_F(Blit, PicturesMirrorOnBitZeroOnly) {
  BlitGFX(&vp_, 0, 30, 40, gfx_frames[180], 0, 0, -1, 0);
  BlitGFX(&vp_, 0, 30, 40, gfx_frames[180], 0, 0, -1, 1);
  BlitGFX(&vp_, 0, 30, 40, gfx_frames[180], 0, 0, -1, 2);
  BlitGFX(&vp_, 0, 30, 40, nullptr, 0, 0, -1, 1);
  EXPECT_EQ(TakeDrawnGfx(), (std::vector<Drawn>{
                                {180, 30, 40, kOwnClut, 0}, {180, 30, 40, kOwnClut, 1}, {180, 30, 40, kOwnClut, 0}}));
}

// 42 in font 48 at (100, 50): '4' is frame 52, whose cell has ink in column
// 52 mod 8 = 4, so x 104, rows 50..57; '2' (frame 50) at x 108 has its ink in
// column 2: x 110. Through the blue code the ink is 0x7C00.
TEST_F(Blit, ATwoDigitNumberLandsOnItsPixels) {
  InitCreatureCluts();
  for (uint32_t colour : {kNoColour, 0x07C1u}) {
    SCOPED_TRACE(colour);
    const FramePixel ink = colour == kNoColour ? gametest::kInk : FramePixel(0x7C00);
    picture_.assign(picture_.size(), gametest::kPaper);
    EXPECT_EQ(BlitNum(&vp_, 0, 100, 50, 42, 2, 0, 48, colour), 116);
    Render();
    for (int y = 48; y < 60; ++y) {
      for (int x = 96; x < 120; ++x) {
        const bool lit = y >= 50 && y < 58 && (x == 104 || x == 110);
        EXPECT_EQ(At(x, y), lit ? ink : gametest::kPaper) << x << "," << y;
      }
    }
  }
}

TEST_F(Blit, CreditCountsSitEitherSideOfTheLabel) {
  NumberOfCoins[0] = 3;
  NumberOfCoins[1] = 12;
  blitCreds = 1;
  BlitCredits(&vp_);
  EXPECT_EQ(blitCreds, 0);
  // Label 48 x 16: slot 0 at ((320 - 48) / 2, 240 - 8) = (136, 232), left
  // aligned; slot 1 at (184 - 16, 232) = (168, 232), right aligned.
  EXPECT_EQ(TakeDrawnGfx(),
            (std::vector<Drawn>{{51, 136, 232, kOwnClut, 0}, {49, 168, 232, kOwnClut, 0}, {50, 176, 232, kOwnClut, 0}}));
  NumberOfCoins[0] = 0;
  NumberOfCoins[1] = 5;
  BlitCredits(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), (std::vector<Drawn>{{48, 136, 232, kOwnClut, 0}, {53, 176, 232, kOwnClut, 0}}));
}

TEST_F(Blit, StarTallyShowsBothCountersInTheirFonts) {
  Starleftcount = 7;
  Starrightcount = 42;
  BlitStarTally(&vp_);
  // Left: three positions of 24 from x 68, right-aligned: 7 at 116.
  // Right: from 180, left-aligned: 4 at 180, 2 at 204.
  EXPECT_EQ(TakeDrawnGfx(),
            (std::vector<Drawn>{{265, 116, 23, kOwnClut, 0}, {272, 180, 23, kOwnClut, 0}, {270, 204, 23, kOwnClut, 0}}));
}

TEST(BlitWidthTest, KnownWidthsAndTheRest) {
  for (int n : {4, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320,
                384, 448, 512, 640, 768, 896, 1024, 1280, 1536, 1792, 2048, 2560, 3072, 3584})
    EXPECT_EQ(BlitWidth(n), n);
  EXPECT_EQ(BlitWidth(100), 112);
  EXPECT_EQ(BlitWidth(104), 112);
  for (int n : {0, 2, 5, 100 + 1, 3000, 4096, -4}) EXPECT_EQ(BlitWidth(n), 2) << n;
}

class CreditScreens : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    gametest::WriteCreditBank(folder());
    LoadCreditGFX();
    ASSERT_NE(rbhCredit, nullptr);
  }
  std::vector<Drawn> Take() { return TakeDrawn(CreditFrames, kCreditFrames); }
  static Drawn At(int frame, int x, int y) { return {frame, x, y, 27265, 0}; }
};

TEST_F(CreditScreens, EachPageDrawsItsLayersFrontToBack) {
  GameState = GS_CREDITS;
  maxScrollPos = -688;
  struct Case {
    int state;
    std::vector<Drawn> want;
  };
  // Scrolled by one before drawing: the text is at 99.
  const Case cases[] = {
      {1, {At(3, 0, 0), At(2, 94, 12), At(4, 0, 0), At(6, 36, 99), At(0, 36, 460), At(5, 0, 0)}},
      {3, {At(11, 0, 0), At(10, 108, 12), At(4, 0, 0), At(7, 36, 99), At(5, 0, 0)}},
      {5, {At(9, 0, 0), At(8, 94, 12), At(4, 0, 0), At(1, 36, 99), At(5, 0, 0)}},
      {0, {At(4, 0, 0), At(5, 0, 0)}},
      {2, {At(4, 0, 0), At(5, 0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    CreditsState = c.state;
    curScrollPos = 100;
    blitCreditScreens(&vp_);
    EXPECT_EQ(curScrollPos, 99);
    EXPECT_EQ(CreditsState, c.state);
    EXPECT_EQ(Take(), c.want);
  }
}

TEST_F(CreditScreens, ScrollOnlyInTheCreditsStateAndEndAPageAtItsLimit) {
  // What the page set-up makes of the state after page 1, whichever set-up
  // the game links.
  CreditsState = 4;
  initCreditScreen();
  const int prepared = CreditsState;

  CreditsState = 3;
  maxScrollPos = -399;
  curScrollPos = -398;
  GameState = GS_ATTRACT;  // drawn, not scrolled
  blitCreditScreens(&vp_);
  EXPECT_EQ(curScrollPos, -398);
  EXPECT_EQ(CreditsState, 3);
  Take();
  GameState = GS_CREDITS;
  blitCreditScreens(&vp_);  // -399: the page has ended; 3 becomes 4, then the set-up runs
  EXPECT_EQ(CreditsState, prepared);
  EXPECT_EQ(Take().size(), 5u);  // the page was still drawn whole
}

TEST_F(CreditScreens, NothingIsDrawnWithoutTheBank) {
  UnloadCreditGFX();
  GameState = GS_CREDITS;
  CreditsState = 1;
  curScrollPos = 10;
  maxScrollPos = -688;
  blitCreditScreens(&vp_);
  EXPECT_EQ(RecordCount(), 0);
  EXPECT_EQ(curScrollPos, 9);
}

}  // namespace
