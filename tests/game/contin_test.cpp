// The money (money module): paid starts and continues and the players'
// states, the continue count-down from 20 to 0 ending the player, its panel
// sliding out and back, the count-down digits drawn on the panel, the guard
// against a continue paid by the shot that lost the last life, the restart
// of the other player's second when a second player begins to wait, and the
// start prompts and credit labels by state, coins and time.
#include "game/money.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "panels_fixture.h"

namespace {

using gametest::Drawn;
using panelfx::D;

class Money : public panelfx::PanelTest {
 protected:
  // One step of the money `vbls` ticks after the last.
  static void MoneyStep(uint32_t vbls = 1) {
    VBLcounter += vbls;
    DeltaVBL = int(vbls);
    HandleMoney();
  }
  // Steps until player p's panel is out far enough to count.
  static void SlideOut(int p) {
    for (int i = 0; i < 100 && cont_slider_ctl[p].slide <= kContinueSlideOut; ++i) MoneyStep();
    ASSERT_GT(cont_slider_ctl[p].slide, kContinueSlideOut);
  }
};

TEST_F(Money, StartsAndTheEndOfAGamePayAndChangeStates) {
  NumberOfCoins[0] = 1;
  NumberOfCoins[1] = 0;
  EXPECT_EQ(AttemptToStart(1), 0);  // no coin
  EXPECT_TRUE(PlayerIdle(1));
  PlayerContinues[0] = 4;
  EXPECT_EQ(AttemptToStart(0), 1);
  EXPECT_TRUE(PlayerActive(0));
  EXPECT_EQ(PlayerContinues[0], 0);
  EXPECT_EQ(NumberOfCoins[0], 0);
  EXPECT_EQ(AttemptToStart(0), 0);  // already active
  EXPECT_EQ(NumActive(), 1);
  EXPECT_EQ(NumIdle(), 1);

  EXPECT_EQ(StopPlayer(1), 0);  // idle: nothing to stop
  EXPECT_EQ(StopPlayer(0), 1);
  EXPECT_TRUE(PlayerContinueWait(0));
  EXPECT_EQ(StopPlayerVBL, VBLcounter);
  EXPECT_EQ(NumContinueWait(), 1);
  EXPECT_EQ(EndGamePlayer(0), 1);
  EXPECT_TRUE(PlayerIdle(0));
  EXPECT_EQ(EndGamePlayer(0), 0);

  // Free play takes no coin.
  bFreePlayMode = 1;
  EXPECT_EQ(AttemptToStart(1), 1);
  EXPECT_EQ(NumberOfCoins[1], 0);

  // Players other than 0 and 1 are in no state.
  EXPECT_EQ(PlayerIdle(2) + PlayerActive(-1) + PlayerContinueWait(2) + AttemptToStart(2), 0);
}

TEST_F(Money, TheCountDownRunsFromTwentyToZeroAndThenEndsThePlayer) {
  Activate(1);
  ASSERT_EQ(StopPlayer(1), 1);  // at VBL 1000
  MoneyStep();                  // 1001: the count-down begins
  EXPECT_EQ(cont_slider_ctl[1].state, 1);
  EXPECT_EQ(cont_slider_ctl[1].count, 20);
  EXPECT_EQ(ShowContinue, 2);
  EXPECT_EQ(panelfx::played, std::vector<int>{20});

  // The panel comes out 4 pixels a VBL, right of the screen: out at 92 after
  // 23 more steps, and counts only from then on.
  for (int i = 0; i < 23; ++i) MoneyStep();
  EXPECT_EQ(cont_slider_ctl[1].slide, 92);
  EXPECT_EQ(continue_obptr[1]->x, 319 - 92);
  EXPECT_TRUE(Shown(continue_obptr[1]));

  // A second every 60 VBLs from the start (1061, 1121, ...): 19 down to 0,
  // then one more second and the player is out; with the other player idle
  // the game is over.
  std::vector<std::pair<uint32_t, int>> counts;
  int last = 20;
  while (PlayerContinueWait(1) && VBLcounter < 5000) {
    MoneyStep();
    if (cont_slider_ctl[1].count != last) counts.push_back({VBLcounter, last = cont_slider_ctl[1].count});
  }
  std::vector<std::pair<uint32_t, int>> expected;
  for (int k = 0; k < 20; ++k) expected.push_back({1061u + 60u * uint32_t(k), 19 - k});
  EXPECT_EQ(counts, expected);
  EXPECT_TRUE(PlayerIdle(1));
  EXPECT_EQ(VBLcounter, 2261u);
  EXPECT_EQ(GameOver, 1);
  EXPECT_EQ(panelfx::played, std::vector<int>(22, 20));  // the start and 21 seconds

  // Then the panel slides back 8 a VBL and is hidden once in.
  MoneyStep();
  EXPECT_EQ(ShowContinue, 0);
  EXPECT_EQ(cont_slider_ctl[1].state, 0);
  for (int i = 0; i < 12; ++i) MoneyStep();
  EXPECT_EQ(cont_slider_ctl[1].slide, 0);
  EXPECT_EQ(continue_obptr[1]->x, 319);
  EXPECT_TRUE(Shown(continue_obptr[1]));
  MoneyStep();
  EXPECT_FALSE(Shown(continue_obptr[1]));
}

TEST_F(Money, TheGameIsOverOnlyWhenBothPlayersAreIdle) {
  Activate(0);
  Activate(1);
  StopPlayer(1);
  MoneyStep();      // 1001: the count-down begins at 20
  KillContinue(1);  // Escape: the count drops to 0 ...
  SlideOut(1);
  for (int i = 0; i < 60 && PlayerContinueWait(1); ++i) MoneyStep();
  EXPECT_TRUE(PlayerIdle(1));  // ... and the player is out at the next second
  EXPECT_EQ(VBLcounter, 1061u);
  EXPECT_EQ(GameOver, 0);
}

TEST_F(Money, TheDigitsStandOnThePanelWhereverItIs) {
  Activate(0);
  Activate(1);
  StopPlayer(0);
  StopPlayer(1);
  MoneyStep();
  SlideOut(0);  // both panels are out 92 pixels
  ASSERT_EQ(cont_slider_ctl[1].slide, 92);
  struct Case {
    int p, count;
    std::vector<Drawn> drawn;
  };
  // Player 0's panel (112 wide, hot spot at its right edge) has its left
  // edge at 92 - 112 and its top at 140 - 65: digits from 258, two places,
  // right-aligned, at (-20 + 24, 75 + 42). Player 1's left edge is at
  // 319 - 92: digits from 268 at x + 44, not right-aligned.
  const Case cases[] = {
      {0, 19, {D(259, 4, 117), D(267, 28, 117)}},
      {0, 5, {D(263, 28, 117)}},
      {1, 19, {D(269, 271, 117), D(277, 295, 117)}},
      {1, 5, {D(273, 271, 117)}},
      {7, 5, {D(263, 28, 117)}},  // any other player: player 0's
  };
  for (const Case& c : cases) {
    cont_slider_ctl[c.p == 1 ? 1 : 0].count = c.count;
    BlitContinueNum(&vp_, c.p);
    EXPECT_EQ(TakeDrawnGfx(), c.drawn) << "player " << c.p << " count " << c.count;
  }
}

TEST_F(Money, AContinueIsRefusedSoonAfterEitherPlayerBeganToWait) {
  struct Case {
    uint32_t since;  // VBLs since the last player began to wait
    int coins;
    int paid;
  };
  const Case cases[] = {
      {16, 1, 0},  // the shot that lost the life does not pay
      {17, 1, 1},
      {17, 0, 0},  // nothing to pay with
  };
  for (const Case& c : cases) {
    Activate(0);
    PlayerContinues[0] = 0;
    VBLcounter = 1000;
    StopPlayer(0);
    NumberOfCoins[0] = c.coins;
    VBLcounter += c.since;
    EXPECT_EQ(AttemptToContinue(0), c.paid) << c.since << " " << c.coins;
    EXPECT_EQ(PlayerActive(0), c.paid);
    EXPECT_EQ(PlayerContinues[0], c.paid);
    EXPECT_EQ(NumberOfCoins[0], c.coins - c.paid);
  }

  // The guard is one stamp for both players: player 1 beginning to wait
  // holds player 0's continue back too.
  Activate(0);
  Activate(1);
  StopPlayer(0);
  NumberOfCoins[0] = 1;
  VBLcounter += 100;
  StopPlayer(1);
  VBLcounter += 10;
  EXPECT_EQ(AttemptToContinue(0), 0);
  EXPECT_EQ(NumberOfCoins[0], 1);
  VBLcounter += 7;
  EXPECT_EQ(AttemptToContinue(0), 1);
}

TEST_F(Money, ARefusedContinueStepsTheCountAtOnce) {
  Activate(0);
  StopPlayer(0);
  MoneyStep();
  SlideOut(0);
  NumberOfCoins[0] = 0;
  MoneyStep(20);
  ASSERT_EQ(cont_slider_ctl[0].count, 20);  // 43 VBLs into the first second
  EXPECT_EQ(AttemptToContinue(0), 0);
  MoneyStep();
  EXPECT_EQ(cont_slider_ctl[0].count, 19);
  MoneyStep(59);
  EXPECT_EQ(cont_slider_ctl[0].count, 19);  // then a second from there
  MoneyStep();
  EXPECT_EQ(cont_slider_ctl[0].count, 18);
}

TEST_F(Money, ASecondPlayerBeginningToWaitRestartsTheOthersSecond) {
  Activate(0);
  Activate(1);
  StopPlayer(0);
  MoneyStep();  // 1001
  SlideOut(0);
  while (VBLcounter < 1061) MoneyStep();
  ASSERT_EQ(cont_slider_ctl[0].count, 19);
  VBLcounter = 1079;
  StopPlayer(1);
  MoneyStep();  // 1080: player 1's count-down begins, both seconds restart
  while (VBLcounter < 1139) MoneyStep();
  EXPECT_EQ(cont_slider_ctl[0].count, 19);  // not at 1121
  MoneyStep();
  EXPECT_EQ(cont_slider_ctl[0].count, 18);
}

TEST_F(Money, ThePromptsAskForAStartOrACreditAndBlinkWhileNobodyPlays) {
  struct Case {
    const char* what;
    uint32_t vbl;  // 1056 has bit 5 set, 1088 not
    int coins0;
    int state0, state1;
    int gameOver, intro, gameState, freePlay;
    int frame0, shown0, frame1, shown1;  // frame -1: an active player's, not looked at
  };
  const Case cases[] = {
      {"nobody plays, blink on", 1056, 6, PLAYER_IDLE, PLAYER_IDLE, 0, 0, GS_ATTRACT, 0, 210, 1, 211, 1},
      {"nobody plays, blink off", 1088, 6, PLAYER_IDLE, PLAYER_IDLE, 0, 0, GS_ATTRACT, 0, 210, 0, 211, 0},
      {"no credit", 1056, 0, PLAYER_IDLE, PLAYER_IDLE, 0, 0, GS_ATTRACT, 0, 208, 1, 211, 1},
      {"the other plays", 1088, 6, PLAYER_IDLE, PLAYER_ACTIVE, 0, 0, GS_PLAY, 0, 210, 1, -1, 0},
      {"waiting to continue", 1088, 6, PLAYER_CONTINUE_WAIT, PLAYER_ACTIVE, 0, 0, GS_PLAY, 0, 210, 1, -1, 0},
      {"game over", 1088, 6, PLAYER_IDLE, PLAYER_IDLE, 1, 0, GS_PLAY, 0, 208, 1, 209, 1},
      {"opening frames", 1056, 6, PLAYER_IDLE, PLAYER_ACTIVE, 0, 1, GS_PLAY, 0, 210, 0, -1, 0},
      {"title menu", 1056, 6, PLAYER_IDLE, PLAYER_IDLE, 0, 0, GS_TITLE, 0, 210, 0, 211, 0},
      {"free play", 1056, 0, PLAYER_IDLE, PLAYER_IDLE, 0, 0, GS_ATTRACT, 1, 210, 1, 211, 1},
  };
  for (const Case& c : cases) {
    VBLcounter = c.vbl;
    NumberOfCoins[0] = c.coins0;
    PlayerState[0] = c.state0;
    PlayerState[1] = c.state1;
    GameOver = c.gameOver;
    IntroSequence = c.intro;
    GameState = c.gameState;
    bFreePlayMode = c.freePlay;
    HandleMoney();
    EXPECT_EQ(FrameOf(prompt_obptr[0]), c.frame0) << c.what;
    EXPECT_EQ(Shown(prompt_obptr[0]), c.shown0 != 0) << c.what;
    if (c.frame1 >= 0) {
      EXPECT_EQ(FrameOf(prompt_obptr[1]), c.frame1) << c.what;
    }
    EXPECT_EQ(Shown(prompt_obptr[1]), c.shown1 != 0) << c.what;
  }
}

TEST_F(Money, TheCreditLabelIsShownInPlayAndMissionSelect) {
  struct Case {
    int state, saved, freePlay;
    int blitCreds, credit, freeplay;
  };
  const Case cases[] = {
      {GS_PLAY, -1, 0, 1, 1, 0},
      {GS_MISSION_SELECT, -1, 0, 1, 1, 0},
      {GS_PAUSE, GS_PLAY, 0, 1, 1, 0},
      {GS_PAUSE, GS_CREDITS, 0, 0, 0, 0},
      {GS_ATTRACT, -1, 0, 0, 0, 0},
      {GS_PLAY, -1, 1, 0, 0, 1},
      {GS_ATTRACT, -1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    GameState = c.state;
    StateIndex = 0;
    if (c.saved >= 0) StateStack[StateIndex++] = c.saved;
    bFreePlayMode = c.freePlay;
    blitCreds = 0;
    HandleMoney();
    EXPECT_EQ(blitCreds, c.blitCreds) << c.state << " over " << c.saved << " free " << c.freePlay;
    EXPECT_EQ(Shown(credit_obptr), c.credit != 0) << c.state << " over " << c.saved;
    EXPECT_EQ(Shown(freeplay_obptr), c.freeplay != 0) << c.state << " over " << c.saved;
  }

  // Where they stand: the label centred on the bottom edge (48 x 16), the
  // right player's prompt (108 x 16) centred on x 250 with its foot at 235.
  GameState = GS_PLAY;
  StateIndex = 0;
  bFreePlayMode = 0;
  Activate(0);
  HandleMoney();
  ob_plot(&vp_);
  EXPECT_EQ(TakeDrawnGfx(), (std::vector<Drawn>{D(46, 136, 224), D(211, 196, 219)}));
}

}  // namespace
