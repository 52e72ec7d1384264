// The statistics panels: the 21 frames of a panel opening and closing, its
// place for one player or two, the panel of a player who has not played;
// the moves stepped by the state machine on its 4-VBL clock; the figures
// drawn on the panels (columns, fonts, colours, caps); and the read-outs
// nothing calls.
#include "game/stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bank_fixture.h"
#include "display/texmem.h"
#include "engine/heap.h"
#include "framework/gameloop.h"
#include "framework/movieglue.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "framework/render.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/money.h"
#include "game/player.h"
#include "tools/ftswriter.h"

namespace {

using gametest::Drawn;

constexpr int kOwnClut = 17025;  // the fixture CLUT on the main bank's row

class Stats : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    gametest::WriteGfxBank(folder());
    LoadGFX();
    ASSERT_NE(rbhgfx, nullptr);
    ob_mem_init();
    for (int p = 0; p < 2; ++p) {
      player[p] = PlayerRecord{};
      stat_index[p] = -1;
      stat_obptr[p] = ob_add(OB_PLAIN);
      ASSERT_NE(stat_obptr[p], nullptr);
      ob_set_flags(stat_obptr[p], OB_HIDDEN);
    }
  }
  void TearDown() override {
    ob_mem_close();
    BankTest::TearDown();
  }

  static bool Hidden(int p) { return (ob_get_flags(stat_obptr[p]) & OB_HIDDEN) != 0; }
  static const NxNFrame* Frame(int f) { return gfx_frames[f]; }
};

// ------------------------------------------------------------- the moves

TEST_F(Stats, PanelsOpenInTwentyOneMovesAndCloseBackwards) {
  struct Case {
    int played0, played1;
    int x0, x1;  // where each played panel stands
  };
  for (Case c : {Case{1, 0, 160, 0}, Case{0, 1, 0, 160}, Case{1, 1, 80, 240}}) {
    SCOPED_TRACE(::testing::Message() << "played " << c.played0 << c.played1);
    player[0].hasPlayed = c.played0;
    player[1].hasPlayed = c.played1;
    for (int p = 0; p < 2; ++p) {
      stat_index[p] = -1;
      ob_set_img(stat_obptr[p], nullptr);
      ob_set_flags(stat_obptr[p], OB_HIDDEN);
    }
    for (int p = 0; p < 2; ++p) {
      SCOPED_TRACE(p);
      const bool played = p == 0 ? c.played0 : c.played1;
      if (!played) {
        // No panel: nothing moves, whatever the direction.
        EXPECT_EQ(StatsTransition(0, p), 0);
        EXPECT_EQ(StatsTransition(1, p), 0);
        EXPECT_EQ(stat_obptr[p]->img, nullptr);
        EXPECT_TRUE(Hidden(p));
        EXPECT_EQ(stat_index[p], -1);
        continue;
      }
      for (int i = 0; i < 21; ++i) {
        ASSERT_EQ(StatsTransition(0, p), 1) << "opening move " << i;
        EXPECT_EQ(stat_obptr[p]->img, Frame(307 + i));
        EXPECT_FALSE(Hidden(p));
        EXPECT_EQ(stat_obptr[p]->x, p == 0 ? c.x0 : c.x1);
      }
      // Open: it stays at its last frame.
      EXPECT_EQ(StatsTransition(0, p), 0);
      EXPECT_EQ(StatsTransition(0, p), 0);
      EXPECT_EQ(stat_obptr[p]->img, Frame(327));
      EXPECT_FALSE(Hidden(p));

      for (int i = 0; i < 21; ++i) {
        ASSERT_EQ(StatsTransition(1, p), 1) << "closing move " << i;
        EXPECT_EQ(stat_obptr[p]->img, Frame(327 - i));
        EXPECT_FALSE(Hidden(p));
      }
      EXPECT_EQ(StatsTransition(1, p), 0);
      EXPECT_TRUE(Hidden(p));
      EXPECT_EQ(StatsTransition(1, p), 0);
      EXPECT_EQ(stat_index[p], -1);
    }
  }
}

TEST_F(Stats, AnotherDirectionOnlyShowsTheCurrentFrameAgain) {
  player[0].hasPlayed = 1;
  // Closed or fully open there is no frame of the animation to show: the
  // frame table is not read past either end.
  EXPECT_EQ(StatsTransition(2, 0), 0);
  EXPECT_EQ(stat_obptr[0]->img, nullptr);
  stat_index[0] = 21;
  EXPECT_EQ(StatsTransition(-1, 0), 0);
  EXPECT_EQ(stat_obptr[0]->img, nullptr);
  // Half open: frame 5 again, nothing moved, nothing shown or placed.
  stat_index[0] = 5;
  ob_set_x(stat_obptr[0], 33);
  EXPECT_EQ(StatsTransition(7, 0), 1);
  EXPECT_EQ(stat_obptr[0]->img, Frame(312));
  EXPECT_EQ(stat_index[0], 5);
  EXPECT_EQ(stat_obptr[0]->x, 33);
  EXPECT_TRUE(Hidden(0));
}

// --------------------------------------------------- the state machine

class StatsFlow : public Stats {
 protected:
  void SetUp() override {
    Stats::SetUp();
    TResourceInit(kResourcePoolSize);
    gametest::WriteRoomBank(folder());
    gametest::WriteCreditBank(folder());
    std::filesystem::create_directories(folder() + "/QUELFIRE/MOVIES");
    ASSERT_TRUE(tools::WriteBytes(folder() + "/QUELFIRE/MOVIES/FTS.DAT", tools::WriteFtsTables({})));
    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    VBLcounter = 5000;
    MoviePlayerInit();
    // The panels made here stay the panels, whether GameInit makes its own
    // or not.
    Ob* const made[2] = {stat_obptr[0], stat_obptr[1]};
    GameInit();
    stat_obptr[0] = made[0];
    stat_obptr[1] = made[1];
    stat_index[0] = stat_index[1] = -1;
  }
  void TearDown() override {
    StopMovie(0);
    TResourceClose();
    Stats::TearDown();
  }
  static void Step() {
    VBLcounter += 1;
    DeltaVBL = 1;
    bInputValid = 1;
    GameMain();
    bInputValid = 0;
  }
};

TEST_F(StatsFlow, PanelsMoveOneFrameEveryFourVblsInAndOut) {
  // One player at the end of the first segment: the panel comes in.
  player[0].hasPlayed = 1;
  PlayerState[0] = PLAYER_ACTIVE;
  CurSegment = 0;
  GameState = GS_STATS_IN;
  vbltimer[0] = VBLcounter;
  const uint32_t start = VBLcounter;

  // The VBLs (after the start) at which the picture changed.
  std::vector<uint32_t> changes;
  std::vector<const NxNFrame*> frames;
  const NxNFrame* picture = stat_obptr[0]->img;
  while (GameState == GS_STATS_IN && VBLcounter - start < 200) {
    Step();
    if (stat_obptr[0]->img != picture) {
      picture = stat_obptr[0]->img;
      changes.push_back(VBLcounter - start);
      frames.push_back(picture);
    }
  }
  std::vector<uint32_t> every4;
  std::vector<const NxNFrame*> opening;
  for (int i = 0; i < 21; ++i) {
    every4.push_back(4u * uint32_t(i + 1));
    opening.push_back(Frame(307 + i));
  }
  EXPECT_EQ(changes, every4);
  EXPECT_EQ(frames, opening);
  // The 22nd tick finds it open and the figures are computed.
  EXPECT_EQ(VBLcounter - start, 88u);
  EXPECT_NE(GameState, GS_STATS_IN);

  // Shown for 360 VBLs, both panels' figures asked for in every step.
  int shown = 0;
  while (GameState != GS_STATS_OUT && VBLcounter - start < 1000) {
    const int before = GameState;
    Step();
    if (before == GS_STATS_SHOW && GameState == GS_STATS_SHOW) {
      EXPECT_EQ(blitStats, 3);
      ++shown;
    }
  }
  ASSERT_EQ(GameState, GS_STATS_OUT);
  // From the step after the figures were computed until 360 VBLs after it.
  EXPECT_EQ(shown, 359);

  const uint32_t out = VBLcounter;
  changes.clear();
  frames.clear();
  while (GameState == GS_STATS_OUT && VBLcounter - out < 200) {
    Step();
    if (stat_obptr[0]->img != picture) {
      picture = stat_obptr[0]->img;
      changes.push_back(VBLcounter - out);
      frames.push_back(picture);
    }
  }
  // Frames 326 down to 307 every 4 VBLs (327 is already up); the 22nd tick
  // hides the panel and the next segment plays.
  std::vector<const NxNFrame*> closing;
  for (int i = 1; i < 21; ++i) closing.push_back(Frame(327 - i));
  EXPECT_EQ(frames, closing);
  ASSERT_EQ(changes.size(), 20u);
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], 4u);
  EXPECT_TRUE(Hidden(0));
  EXPECT_EQ(GameState, GS_PLAY);
  EXPECT_EQ(CurSegment, 1);
}

// --------------------------------------------------------- the figures

// Text of the small mixed font: 'A' is frame 58, each letter 8 on.
std::vector<Drawn> Text(int x, int y, const char* text, int clut) {
  std::vector<Drawn> out;
  for (const char* c = text; *c != 0; ++c, x += 8) out.push_back({58 + (*c - 'A'), x, y, clut, 0});
  return out;
}
void Add(std::vector<Drawn>* to, const std::vector<Drawn>& more) { to->insert(to->end(), more.begin(), more.end()); }

TEST_F(Stats, OnePlayersFiguresStandCentredWithTheirCaps) {
  player[0].hasPlayed = 1;
  player[0].hitPercent = 75;
  player[0].kills = 1000;       // shown as 999
  player[0].bestStreak = 12;
  player[0].shots = 40;
  player[0].breakablesHit = 3;
  player[0].score = 12345678;  // shown as 9999999
  blitStats = 3;
  BlitStats(&vp_, 0);
  EXPECT_EQ(blitStats, 2);

  // Labels green at column 112; values yellow, right-aligned in the small
  // digits (frame 48 + d, 8 apart), the score in the large ones (14 + d,
  // 12 apart).
  const int y = YELLOW_CLUT;
  std::vector<Drawn> want;
  Add(&want, Text(112, 58, "ACCURACY", GREEN_CLUT));
  Add(&want, {{55, 188, 58, y, 0}, {53, 196, 58, y, 0}});
  Add(&want, Text(112, 72, "KILLS", GREEN_CLUT));
  Add(&want, {{57, 180, 72, y, 0}, {57, 188, 72, y, 0}, {57, 196, 72, y, 0}});
  Add(&want, Text(112, 86, "STREAK", GREEN_CLUT));
  Add(&want, {{49, 188, 86, y, 0}, {50, 196, 86, y, 0}});
  Add(&want, Text(112, 100, "SHOTS", GREEN_CLUT));
  Add(&want, {{52, 188, 100, y, 0}, {48, 196, 100, y, 0}});
  Add(&want, Text(112, 114, "DAMAGE", GREEN_CLUT));
  Add(&want, {{51, 196, 114, y, 0}});
  Add(&want, Text(112, 132, "SCORE", GREEN_CLUT));
  for (int i = 0; i < 7; ++i) want.push_back({23, 120 + 12 * i, 146, y, 0});
  EXPECT_EQ(TakeDrawnGfx(), want);
}

TEST_F(Stats, TwoPlayersPanelsStandSideBySideInTheirColours) {
  struct Case {
    int played0, played1, p;
    int column;  // of the labels; -1 draws nothing
    int clut;    // of the values
  };
  const Case cases[] = {
      {1, 1, 0, 32, YELLOW_CLUT}, {1, 1, 1, 192, BLUE_CLUT},  // side by side
      {0, 1, 1, 112, BLUE_CLUT},                               // the right player alone: centred
      {0, 1, 0, -1, 0},                                        // no panel for who has not played
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "played " << c.played0 << c.played1 << " player " << c.p);
    player[0].hasPlayed = c.played0;
    player[1].hasPlayed = c.played1;
    player[c.p].kills = 5;
    blitStats = 3;
    BlitStats(&vp_, c.p);
    EXPECT_EQ(blitStats, 3 & ~(1 << c.p));
    const std::vector<Drawn> drawn = TakeDrawnGfx();
    if (c.column < 0) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    // The first label's first letter, and the kills: one digit 5 at the
    // column + 68 + 16.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0], (Drawn{58, c.column, 58, GREEN_CLUT, 0}));
    const Drawn five{53, c.column + 84, 72, c.clut, 0};
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), five), drawn.end());
  }
}

TEST_F(Stats, TheReadOutsNothingCallsDrawWhereTold) {
  VBLcounter = 0x20;
  BlitDemo(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), (std::vector<Drawn>{{61, 144, 0, kOwnClut, 0},
                                                {62, 152, 0, kOwnClut, 0},
                                                {70, 160, 0, kOwnClut, 0},
                                                {72, 168, 0, kOwnClut, 0}}));
  VBLcounter = 0x1F;
  BlitDemo(&vp_);
  EXPECT_TRUE(TakeDrawnGfx().empty());

  // 7 of 8: 87 percent; with no second count, no percentage.
  BlitTmInput(&vp_, 7, 8);
  std::vector<Drawn> drawn = TakeDrawnGfx();
  EXPECT_EQ(drawn, (std::vector<Drawn>{{55, 0, 14, kOwnClut, 0},
                                       {56, 80, 14, kOwnClut, 0},
                                       {56, 160, 14, kOwnClut, 0},
                                       {55, 168, 14, kOwnClut, 0}}));
  BlitTmInput(&vp_, 7, 0);
  EXPECT_EQ(TakeDrawnGfx().size(), 2u);
}

}  // namespace
