// The players' panels and heads-up display (playerstuff module): lives,
// shells and the shell plate by state, the kill-lead meter and the awards
// granted while it is drawn, the message slider's whole run and the order
// of pending awards, the reload panel and its own refill, the crack, and the
// two query panels drawn at their places for languages with and without a
// layout of their own, with the choice under a sight blinking only inside
// its band.
#include "game/playerstuff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "panels_fixture.h"

namespace {

using gametest::Drawn;
using panelfx::D;

class Panels : public panelfx::PanelTest {
 protected:
  std::vector<Drawn> Misc() {
    BlitMisc(&vp_);
    return TakeDrawnGfx();
  }
  // Runs of equal values: {value, length}.
  static std::vector<std::pair<int, int>> Runs(const std::vector<int>& v) {
    std::vector<std::pair<int, int>> runs;
    for (int x : v) {
      if (runs.empty() || runs.back().first != x) runs.push_back({x, 0});
      ++runs.back().second;
    }
    return runs;
  }
};

// ----------------------------------------------------------- lives, shells

TEST_F(Panels, LivesShowAnIconEachUpToFiveAndACountBeyond) {
  struct Case {
    int p, lives, language;
    std::vector<Drawn> drawn;
  };
  const Case cases[] = {
      {0, 5, 0, {D(181, 4, 223), D(181, 16, 223), D(181, 28, 223), D(181, 40, 223), D(181, 52, 223)}},
      // One icon, the times sign at the second place (the left player's 4
      // right) and the count at the third (2 right), both 4 down.
      {0, 7, 0, {D(181, 4, 223), D(336, 20, 227), D(55, 30, 227)}},
      {1, 7, 0, {D(182, 300, 223), D(336, 288, 227), D(55, 276, 227)}},
      {1, 3, 1, {D(294, 300, 4), D(294, 288, 4), D(294, 276, 4)}},
      {0, 6, 1, {D(293, 4, 4), D(336, 20, 8), D(54, 30, 8)}},
      {0, 0, 0, {}},
  };
  GameState = GS_ATTRACT;  // lives only: no shells, no meter
  for (const Case& c : cases) {
    GameOptions.language = c.language;
    PlayerState[0] = PlayerState[1] = PLAYER_IDLE;
    Activate(c.p, c.lives);
    EXPECT_EQ(Misc(), c.drawn) << "player " << c.p << " lives " << c.lives << " language " << c.language;
  }
}

TEST_F(Panels, ShellsAndTheirPlateShowInAMissionOnly) {
  struct Case {
    int p, shells, state, saved, movie;
    std::vector<Drawn> drawn;
  };
  std::vector<Drawn> fourteen;
  const int rightX[] = {204, 212, 220, 228, 236, 244, 252, 260, 268, 276, 284, 292, 300, 308};
  const int rightY[] = {216, 218, 218, 214, 206, 204, 204, 204, 204, 204, 204, 204, 204, 204};
  for (int i = 0; i < 14; ++i) fourteen.push_back(D(177, rightX[i], rightY[i]));
  fourteen.push_back(D(180, 203, 203, 1));  // the plate, mirrored
  const Case cases[] = {
      {0, 3, GS_PLAY, -1, 0, {D(177, 108, 216), D(177, 100, 218), D(177, 92, 218), D(180, 0, 203)}},
      {1, 20, GS_PLAY, -1, 0, fourteen},  // at most 14
      {0, 1, GS_PAUSE, GS_PLAY, 0, {D(177, 108, 216), D(180, 0, 203)}},
      {0, 1, GS_PAUSE, GS_CREDITS, 0, {}},
      {0, 1, GS_PLAY, -1, 3, {}},  // the vault
      {0, 1, GS_STATS_SHOW, -1, 0, {}},
  };
  for (const Case& c : cases) {
    PlayerState[0] = PlayerState[1] = PLAYER_IDLE;
    Activate(c.p, 0);
    player[c.p].shells = c.shells;
    GameState = c.state;
    StateIndex = 0;
    if (c.saved >= 0) StateStack[StateIndex++] = c.saved;
    MovieNum = c.movie;
    EXPECT_EQ(Misc(), c.drawn) << "player " << c.p << " state " << c.state << " movie " << c.movie;
  }
}

// ------------------------------------------------------ kill lead, breakables

TEST_F(Panels, TheKillLeadMeterWinsAnAwardBeyondTwelveKills) {
  struct Case {
    int lead;  // right player's wave kills minus the left player's
    int marker, x;
    int winner;  // -1 none
  };
  const Case cases[] = {
      {12, 107, 192, -1},  // 36 pixels: not yet
      {13, 108, 156, 1},   // 39: the right player's award, the meter back to 0
      {-12, 109, 120, -1},
      {-13, 108, 156, 0},
      {0, 108, 156, -1},
  };
  Activate(0, 0);
  Activate(1, 0);
  for (const Case& c : cases) {
    for (int p = 0; p < 2; ++p) player[p].killLeadAwards = player[p].killLeadAwardPending = 0;
    player[0].waveKills = 20;
    player[1].waveKills = 20 + c.lead;
    std::vector<Drawn> meter;
    for (const Drawn& d : Misc())
      if (d.frame >= 107 && d.frame <= 110) meter.push_back(d);
    EXPECT_EQ(meter, (std::vector<Drawn>{D(c.marker, c.x, 4), D(110, 116, 4)})) << "lead " << c.lead;
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(player[p].killLeadAwards, p == c.winner ? 1 : 0) << "lead " << c.lead;
      EXPECT_EQ(player[p].killLeadAwardPending, p == c.winner ? 1 : 0) << "lead " << c.lead;
    }
    EXPECT_EQ(player[0].waveKills, c.winner < 0 ? 20 : 0) << "lead " << c.lead;
  }

  // No meter for one player, out of play or in the vault.
  auto meterShown = [&] {
    const std::vector<Drawn> drawn = Misc();
    return std::any_of(drawn.begin(), drawn.end(), [](const Drawn& d) { return d.frame == 110; });
  };
  EXPECT_TRUE(meterShown());
  MovieNum = 3;
  EXPECT_FALSE(meterShown());
  MovieNum = 0;
  GameState = GS_STATS_SHOW;
  EXPECT_FALSE(meterShown());
  GameState = GS_PLAY;
  PlayerState[1] = PLAYER_CONTINUE_WAIT;
  EXPECT_FALSE(meterShown());
}

TEST_F(Panels, MoreThanFortyBreakablesInAWaveWinTheirAward) {
  Activate(0);
  Activate(1);
  player[0].waveBreakables = 41;
  player[1].waveBreakables = 40;
  BlitMisc(&vp_);
  EXPECT_EQ(player[0].breakablesAwardPending, 1);
  EXPECT_EQ(player[0].waveBreakables, 0);
  EXPECT_EQ(player[0].breakableAwards, 1);
  EXPECT_EQ(player[1].breakablesAwardPending, 0);
  EXPECT_EQ(player[1].waveBreakables, 40);
  GameState = GS_ATTRACT;  // only in a mission
  player[1].waveBreakables = 41;
  BlitMisc(&vp_);
  EXPECT_EQ(player[1].breakablesAwardPending, 0);
}

// ------------------------------------------------------- the message slider

TEST_F(Panels, AStreakAwardSlidesInHoldsASecondAndSlidesOut) {
  struct Case {
    int p, language;
    int pictureA, pictureB;
    int panelFrom, panelTo, textX;
    int postX, postFont;
  };
  const Case cases[] = {
      {0, 0, 204, 198, -96, 0, 6, 60, 14},
      {1, 0, 205, 199, 320, 224, 34 + 224, 270, 25},
      {1, 1, 298, 296, 320, 224, 34 + 224, 270, 25},
  };
  for (const Case& c : cases) {
    GameOptions.language = c.language;
    PlayerState[0] = PlayerState[1] = PLAYER_IDLE;
    InitPlayer(c.p);
    InitPostits();
    panelfx::played.clear();
    Activate(c.p);
    PlayerRecord& pl = player[c.p];
    pl.lastLongStreak = 12;
    pl.streakAwardPending = 1;
    const int score = pl.score;
    const Ob* panel = slider_obptr[c.p];
    const Ob* text = slider_text_obptr[c.p];

    PanelStep();
    EXPECT_EQ(pl.score, score + 120);
    EXPECT_EQ(pl.waveScore, 120);
    EXPECT_EQ(pl.streakAwardPending, 0);
    EXPECT_TRUE(Shown(panel) && Shown(text));
    EXPECT_EQ(panel->x, 399);
    EXPECT_EQ(text->x, 399);
    EXPECT_EQ(FrameOf(text), c.pictureA);
    EXPECT_EQ(panelfx::played, std::vector<int>{19});

    std::vector<int> states{slider_ctl[c.p].state};
    for (int i = 0; i < 110; ++i) {
      const int was = slider_ctl[c.p].state;
      PanelStep();
      states.push_back(slider_ctl[c.p].state);
      if (was == 2 && slider_ctl[c.p].state == 3) {
        // The text has arrived on the panel: the held picture and the
        // streak's pop-up number.
        EXPECT_EQ(panel->x, c.panelTo);
        EXPECT_EQ(text->x, c.textX);
        EXPECT_EQ(FrameOf(text), c.pictureB);
        EXPECT_EQ(panelfx::played, (std::vector<int>{19, 19}));
        const Postit& post = postit[0];
        EXPECT_EQ(post.kind, 1);
        EXPECT_EQ(post.x, c.postX);
        EXPECT_EQ(post.y, 45);
        EXPECT_EQ(post.value, 12u);
        EXPECT_EQ(post.digits, 4);
        EXPECT_EQ(post.firstFrame, c.postFont);
      }
      if (was == 3 && slider_ctl[c.p].state == 4) {
        EXPECT_EQ(FrameOf(text), c.pictureA);
      }
    }
    // 12 panel steps in, 8 text steps in, 60 VBLs held, 8 out and 12 out.
    EXPECT_EQ(Runs(states), (std::vector<std::pair<int, int>>{{1, 12}, {2, 8}, {3, 60}, {4, 8}, {5, 12}, {0, 11}}))
        << "player " << c.p;
    EXPECT_EQ(panel->x, c.panelFrom);
    EXPECT_FALSE(Shown(panel) || Shown(text));
    EXPECT_EQ(panelfx::played, (std::vector<int>{19, 19}));
  }
}

TEST_F(Panels, PendingAwardsAreAnnouncedOneAfterAnotherStreakFirst) {
  Activate(0);
  PlayerRecord& pl = player[0];
  pl.lastLongStreak = 7;
  pl.streakAwardPending = pl.breakablesAwardPending = pl.killLeadAwardPending = 1;
  std::vector<int> kinds, held;
  for (int i = 0; i < 3 * 101; ++i) {
    const int was = slider_ctl[0].state;
    PanelStep();
    if (was == 0 && slider_ctl[0].state == 1) kinds.push_back(slider_ctl[0].kind);
    if (was == 2 && slider_ctl[0].state == 3) held.push_back(FrameOf(slider_text_obptr[0]));
    if (i == 0) {
      // The others wait for the slider to be idle again.
      EXPECT_EQ(pl.breakablesAwardPending, 1);
      EXPECT_EQ(pl.killLeadAwardPending, 1);
    }
  }
  EXPECT_EQ(kinds, (std::vector<int>{SLIDER_STREAK, SLIDER_BREAKABLES, SLIDER_KILL_LEAD}));
  EXPECT_EQ(held, (std::vector<int>{198, 194, 196}));
  EXPECT_EQ(pl.waveScore, 70 + 1000 + 1000);
  EXPECT_EQ(slider_ctl[0].state, 0);
  EXPECT_EQ(panelfx::played, std::vector<int>(6, 19));
}

// -------------------------------------------------------- the reload panel

TEST_F(Panels, AnEmptyClipAsksForAReloadAndRefillsItselfAfter300VBLs) {
  Activate(0);
  Activate(1);
  player[0].shells = 0;
  player[0].retriggerTime = 5;
  const Ob* panel = reload_obptr[0];
  PanelStep();  // the request
  EXPECT_EQ(reload_slider_ctl[0].state, 1);
  EXPECT_EQ(panelfx::played, std::vector<int>{22});
  PanelStep();
  EXPECT_TRUE(Shown(panel));
  EXPECT_EQ(panel->x, 4);
  for (int i = 0; i < 22; ++i) PanelStep();
  EXPECT_EQ(panel->x, 92);  // in while at most 90, 4 a VBL
  PanelStep();
  EXPECT_EQ(panel->x, 92);

  while (VBLcounter < 1001 + 299) PanelStep();
  EXPECT_EQ(player[0].shells, 0);
  PanelStep();  // 300 VBLs after the request
  EXPECT_EQ(player[0].shells, weapon_defs[0].magazine);
  EXPECT_EQ(player[0].retriggerTime, 0);
  EXPECT_EQ(panelfx::played, std::vector<int>(5, 22));

  // A full clip: out again, 8 a VBL, hidden once out.
  PanelStep();
  EXPECT_EQ(reload_slider_ctl[0].state, 0);
  for (int i = 0; i < 12; ++i) PanelStep();
  EXPECT_EQ(panel->x, 0);
  EXPECT_TRUE(Shown(panel));
  PanelStep();
  EXPECT_FALSE(Shown(panel));
  EXPECT_FALSE(Shown(reload_obptr[1]));  // the other player's clip was full
}

TEST_F(Panels, TheReloadPanelLeavesWhenTheMissionsOpeningFramesPlay) {
  Activate(1);
  player[1].shells = 0;
  for (int i = 0; i < 10; ++i) PanelStep();
  EXPECT_EQ(reload_obptr[1]->x, 319 - 36);  // the right player's comes in from the right
  IntroSequence = 1;
  PanelStep();
  PanelStep(2);
  EXPECT_EQ(reload_slider_ctl[1].state, 0);
  EXPECT_EQ(reload_obptr[1]->x, 319 - 20);
  IntroSequence = 0;
  GameState = GS_STATS_SHOW;  // not in play: no request either
  for (int i = 0; i < 3; ++i) PanelStep();
  EXPECT_EQ(reload_slider_ctl[1].offset, 0);
  EXPECT_EQ(panelfx::played, std::vector<int>{22});
}

// ---------------------------------------------------------------- the crack

TEST_F(Panels, TheCrackCoversTheShotPlayersSideAndBreaksFrameByFrame) {
  Activate(0);
  Activate(1);
  StartCrack(0);
  StartCrack(1);
  EXPECT_EQ(crack_obptr[0]->x, 20);
  EXPECT_EQ(crack_obptr[1]->x, 140);
  EXPECT_EQ(FrameOf(crack_obptr[0]), 232);
  EXPECT_TRUE(Shown(crack_obptr[0]));
  PlayerState[1] = PLAYER_IDLE;
  StartCrack(0);
  EXPECT_EQ(crack_obptr[0]->x, 80);  // one player: centred

  player[0].invulnerability = 2;
  PanelStep(3);
  EXPECT_EQ(FrameOf(crack_obptr[0]), 232);
  EXPECT_EQ(player[0].invulnerability, 1);
  PanelStep(1);
  EXPECT_EQ(FrameOf(crack_obptr[0]), 233);
  for (int i = 0; i < 7; ++i) PanelStep(4);
  EXPECT_EQ(FrameOf(crack_obptr[0]), 240);
  EXPECT_TRUE(Shown(crack_obptr[0]));
  EXPECT_EQ(player[0].invulnerability, 0);
  PanelStep(4);
  EXPECT_FALSE(Shown(crack_obptr[0]));

  // Hidden at once, with the statistics panels, by the reset.
  StartCrack(1);
  ob_set_flags(stat_obptr[1], 0);
  HideAllSpecialObjects();
  EXPECT_FALSE(Shown(crack_obptr[1]));
  EXPECT_FALSE(Shown(stat_obptr[1]));
}

// ---------------------------------------------------------- the query panels

TEST_F(Panels, TheQueryPanelsStandWhereTheLanguagesLayoutPutsThem) {
  struct Case {
    int language;
    std::vector<Drawn> exit, pause;
  };
  // Every panel is 128 wide: x (320 - 128) / 2. A choice is centred from its
  // width and shifted: YES 104 wide +1, NO 88 wide +3, CONTINUE and QUIT 120
  // wide +4 and +3 in language 0; languages 1 and 2 have no layout of their
  // own and take language 0's.
  const std::vector<Drawn> exit0{D(341, 109, 65), D(342, 119, 92), D(340, 96, 0)};
  const std::vector<Drawn> pause0{D(338, 104, 66), D(339, 103, 92), D(337, 96, 0)};
  const Case cases[] = {
      {0, exit0, pause0},
      {5, exit0, pause0},
      {4, {D(347, 138, 64), D(348, 136, 91), D(346, 96, 0)}, {D(344, 101, 64), D(345, 114, 91), D(343, 96, 0)}},
      {3, {D(353, 146, 64), D(354, 144, 91), D(352, 96, 0)}, {D(350, 103, 64), D(351, 107, 91), D(349, 96, 0)}},
      {2, exit0, pause0},
      {1, exit0, pause0},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language);
    Activate(0);
    Activate(1);
    Aim(0, 160, 70);   // on the upper choice
    Aim(1, 160, 100);  // on the lower one
    RealTimerTickOver = 0x10;
    bQueryExit = 1;
    QueryExitState = QUERY_EXIT_WAIT;
    QueryExitY = 0;
    BlitQueryExit(&vp_);
    EXPECT_EQ(TakeDrawnGfx(), c.exit) << "language " << c.language;
    bQueryQuit = 1;
    QueryQuitState = QUERY_QUIT_WAIT;
    QueryQuitY = 0;
    BlitQueryQuit(&vp_);
    EXPECT_EQ(TakeDrawnGfx(), c.pause) << "language " << c.language;
  }
}

TEST_F(Panels, AChoiceBlinksOnlyUnderASightInItsBandOnceThePanelIsIn) {
  struct Case {
    int x, y;
    int blink;  // the frame drawn over the exit panel, 0 none
  };
  // YES is 104 wide (52 either side of 160), NO 88 (44).
  const Case cases[] = {
      {160, 64, 0},    {160, 65, 341},  {160, 86, 341},  {160, 87, 0},   {160, 91, 0},
      {160, 92, 342},  {160, 112, 342}, {160, 113, 0},   {108, 70, 341}, {107, 70, 0},
      {212, 70, 341},  {213, 70, 0},    {116, 100, 342}, {115, 100, 0},  {204, 100, 342},
      {205, 100, 0},
  };
  bQueryExit = 1;
  QueryExitY = 0;
  QueryExitState = QUERY_EXIT_WAIT;
  RealTimerTickOver = 0x10;
  for (const Case& c : cases) {
    Aim(0, c.x, c.y);
    BlitQueryExit(&vp_);
    std::vector<Drawn> expected;
    if (c.blink == 341) expected.push_back(D(341, 109, 65));
    if (c.blink == 342) expected.push_back(D(342, 119, 92));
    expected.push_back(D(340, 96, 0));
    EXPECT_EQ(TakeDrawnGfx(), expected) << c.x << "," << c.y;
  }

  // Nothing blinks while the panel slides in, or in the blink's off half;
  // nothing at all is drawn during a continue wait.
  Aim(0, 160, 70);
  QueryExitState = QUERY_EXIT_SLIDE_IN;
  BlitQueryExit(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), std::vector<Drawn>{D(340, 96, 0)});
  QueryExitState = QUERY_EXIT_WAIT;
  RealTimerTickOver = 0x2F;
  BlitQueryExit(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), std::vector<Drawn>{D(340, 96, 0)});
  ContinueState = 1;
  BlitQueryExit(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), std::vector<Drawn>{});
  ContinueState = 0;
  bQueryExit = 0;
  BlitQueryExit(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), std::vector<Drawn>{});

  // The pause panel: CONTINUE's band starts at 66, and only a player who
  // has played makes a choice blink.
  RealTimerTickOver = 0x10;
  bQueryQuit = 1;
  QueryQuitY = 0;
  QueryQuitState = QUERY_QUIT_WAIT;
  player[0].hasPlayed = 1;
  Aim(0, 160, 65);
  BlitQueryQuit(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), std::vector<Drawn>{D(337, 96, 0)});
  Aim(0, 160, 66);
  BlitQueryQuit(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), (std::vector<Drawn>{D(338, 104, 66), D(337, 96, 0)}));
  player[0].hasPlayed = 0;
  BlitQueryQuit(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), std::vector<Drawn>{D(337, 96, 0)});
}

}  // namespace
