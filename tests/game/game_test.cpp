// The game-state machine: whole games of one and two players from attract
// mode through mission select, play and the statistics to the game over,
// the state stack, input taken only in the first step of a batch, the
// Start that cannot be paid, the mission choice, the segment ends, the
// statistics, the bonus rooms' ends and tally, the segment start's target
// preparation, the tally panel and the start-up's refused data file.
//
// The whole game library runs (the modules not written yet as their
// stand-ins) on the real movie glue over a disc without movies: a started
// movie is done at once, and a test that wants one playing says so by
// setting the glue's state (Playing).
#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "bank_fixture.h"
#include "keys_fixture.h"
#include "engine/heap.h"
#include "engine/scan.h"
#include "engine/task.h"
#include "engine/ticks.h"
#include "framework/aud.h"
#include "framework/coin.h"
#include "framework/gameloop.h"
#include "framework/gametask.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "framework/render.h"
#include "game/anim.h"
#include "game/credits.h"
#include "game/doors.h"
#include "game/fts.h"
#include "game/money.h"
#include "game/player.h"
#include "game/targets.h"
#include "media/nmp.h"
#include "media/soundtask.h"
#include "platform/platform.h"
#include "tools/ftswriter.h"

namespace {

using gametest::Keys;
using gametest::NoKeys;

using States = std::vector<int>;

constexpr int kEscape = 27;
constexpr int kSpace = 0x20;
constexpr int kFireLeft = 17;    // Ctrl, keyboard record 1 (player 0)
constexpr int kFireRight = 'M';  // keyboard record 2 (player 1)

// Sound codes played, in order.
std::vector<int> played;
int nextChannel = 0;

int RecordingSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t) {
  if (msg != SOUND_PLAY) return 0;
  played.push_back(int(p1 & 0xFF));
  return nextChannel++;
}

bool Contains(const std::vector<int>& seq, std::initializer_list<int> sub) {
  return std::search(seq.begin(), seq.end(), sub.begin(), sub.end()) != seq.end();
}

class GameFlow : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    TResourceInit(kResourcePoolSize);
    gametest::WriteGfxBank(folder());
    gametest::WriteRoomBank(folder());
    gametest::WriteCreditBank(folder());
    std::filesystem::create_directories(folder() + "/QUELFIRE/MOVIES");
    if (writeTables_) {
      ASSERT_TRUE(tools::WriteBytes(folder() + "/QUELFIRE/MOVIES/FTS.DAT", tools::WriteFtsTables({})));
    }

    soundTask_ = ITask{};
    soundTask_.procedure = RecordingSoundTask;
    _SOUND_SoundTask = &soundTask_;
    aud_init(0);

    GameOptions = GameOptionsRecord{};
    SetDefaultGameOptions(&GameOptions);
    // Both players on the keyboard, each with a fire key of its own; one
    // coin in each slot.
    GameOptions.controller[0] = 0;
    GameOptions.controller[1] = 1;
    GameOptions.config[CONFIG_KEYBOARD2] = GameOptions.config[CONFIG_KEYBOARD1];
    GameOptions.config[CONFIG_KEYBOARD2].fire = kFireRight;
    GameOptions.coins[0] = GameOptions.coins[1] = 1;

    NoKeys();
    VBLcounter = 5000;
    DeltaVBL = 0;
    bInputValid = 0;
    MoviePlayerInit();
    GameInit();
    ResetNumberOfCoins();
    played.clear();
  }
  void TearDown() override {
    StopMovie(0);
    _SOUND_SoundTask = nullptr;
    plat::TakeShownBoxes();
    TResourceClose();
    BankTest::TearDown();
  }

  // One game step `vbls` ticks after the last; `first` is the first step of
  // a batch, the one that takes input.
  static void Step(bool first = true, uint32_t vbls = 1) {
    VBLcounter += vbls;
    DeltaVBL = int(vbls);
    bInputValid = first ? 1 : 0;
    GameMain();
    bInputValid = 0;
  }
  // Steps a tick apart, at least once, until the state is `state` (at most
  // `limit` steps); every state passed through is added to `seen`.
  static void StepUntil(int state, States* seen = nullptr, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      Step();
      if (seen != nullptr && seen->back() != GameState) seen->push_back(GameState);
      if (GameState == state) break;
    }
    ASSERT_EQ(GameState, state);
  }
  static void Playing(int frame) {
    bMovieDonePlaying = 0;
    CurFrameDisplayed = frame;
  }
  static void MovieEnds() { bMovieDonePlaying = 1; }

  static void Shoot(int p, int x, int y) {
    gun[p].flags |= GUN_SHOT_LATCHED;
    gun[p].shotx = int16_t(x);
    gun[p].shoty = int16_t(y);
  }

  // From attract mode to a mission's first segment, started by player 0 on
  // the title and chosen by its shot at (x, y).
  void StartGame(int x, int y, States* seen) {
    Keys({kSpace});
    Step();
    NoKeys();
    seen->push_back(GameState);
    StepUntil(GS_TITLE, seen);
    Shoot(0, 160, 150);  // inside the title's Start item
    StepUntil(GS_MISSION_SELECT, seen);
    Playing(20);
    Shoot(0, x, y);
    Step();
    seen->push_back(GameState);
    Playing(10);
  }
  // Takes every life of player p.
  static void LoseAllLives(int p) {
    while (player[p].lives > 0) TakeLife(p, 1);
  }

  bool writeTables_ = true;
  ITask soundTask_{};
};

// ------------------------------------------------------------ whole games

TEST_F(GameFlow, OnePlayerPlaysTwoSegmentsAndTheGameEndsInAttractMode) {
  States seen{GameState};
  StartGame(100, 200, &seen);  // lower left: mission 1
  EXPECT_EQ(NumberOfCoins[0], 0);  // the start took the slot's coin
  EXPECT_EQ(CurSegment, 0);
  EXPECT_EQ(MovieNum, 0);
  EXPECT_EQ(MovieStopFrame, 2840u);
  EXPECT_TRUE(Contains(played, {AUD_LOOP_SELECT1, AUD_SELECT_P1}));

  player[0].shots = 4;
  player[0].hits = 3;
  const int score = player[0].score;
  played.clear();
  MovieEnds();
  StepUntil(GS_PLAY, &seen);
  EXPECT_TRUE(Contains(played, {66, 39}));  // the row's statistics music, the panels
  EXPECT_EQ(player[0].score, score + 75 * 50);
  EXPECT_EQ(CurSegment, 1);
  EXPECT_EQ(MovieStopFrame, 2659u);
  EXPECT_EQ(player[0].invulnerability, kWaveInvulnerability - 1);  // a new wave, one step on

  Playing(100);
  LoseAllLives(0);
  StepUntil(GS_GAME_OVER, &seen);
  EXPECT_EQ(MovieStopFrame, 74u);  // the game-over movie
  StepUntil(GS_CREDITS, &seen);
  Step();
  EXPECT_EQ(CreditsState, 1);  // the first page scrolls
  EXPECT_EQ(bBlitCreditScreens, 1);
  Keys({kFireLeft});  // a start switch ends the credits
  StepUntil(GS_ATTRACT, &seen);
  NoKeys();
  EXPECT_EQ(CreditsState, 0);

  EXPECT_EQ(seen, (States{GS_ATTRACT, GS_TITLE_START, GS_TITLE, GS_START_HIT, GS_MISSION_SELECT_START,
                          GS_MISSION_SELECT, GS_PLAY, GS_STATS_IN, GS_STATS_CALC, GS_STATS_SHOW, GS_STATS_OUT,
                          GS_PLAY, GS_STATS_IN, GS_STATS_CALC, GS_STATS_SHOW, GS_STATS_OUT, GS_GAME_OVER,
                          GS_CREDITS, GS_ATTRACT}));
  EXPECT_TRUE(PlayerIdle(0));
  EXPECT_EQ(StateIndex, 0);
  EXPECT_EQ(NumberOfCoins[0], 1);  // attract mode fills the slots again
}

TEST_F(GameFlow, ASecondPlayerJoinsByItsStartSwitchAndTheGameEndsWithTheLastOne) {
  States seen{GameState};
  StartGame(100, 100, &seen);  // upper half: mission 2
  EXPECT_EQ(CurSegment, 5);

  // The switch counts only in the first step of a batch.
  Keys({kFireRight});
  Step(false);
  EXPECT_TRUE(PlayerIdle(1));
  Step(true);
  NoKeys();
  EXPECT_TRUE(PlayerActive(1));
  EXPECT_EQ(GameState, GS_PLAY);  // a join: the segment goes on
  EXPECT_EQ(player[1].lives, GameOptions.lives);
  EXPECT_EQ(player[1].shells, weapon_defs[0].magazine);

  MovieEnds();
  StepUntil(GS_PLAY, &seen);
  EXPECT_EQ(CurSegment, 6);
  EXPECT_EQ(player[0].invulnerability, kWaveInvulnerability - 1);
  EXPECT_EQ(player[1].invulnerability, kWaveInvulnerability - 1);

  // One player gone: the other plays on.
  Playing(50);
  LoseAllLives(0);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(GameState, GS_PLAY);
  EXPECT_TRUE(PlayerIdle(0));

  LoseAllLives(1);
  StepUntil(GS_CREDITS, &seen);
  Keys({kFireRight});
  StepUntil(GS_ATTRACT, &seen);
  NoKeys();
  EXPECT_EQ(seen, (States{GS_ATTRACT, GS_TITLE_START, GS_TITLE, GS_START_HIT, GS_MISSION_SELECT_START,
                          GS_MISSION_SELECT, GS_PLAY, GS_STATS_IN, GS_STATS_CALC, GS_STATS_SHOW, GS_STATS_OUT,
                          GS_PLAY, GS_STATS_IN, GS_STATS_CALC, GS_STATS_SHOW, GS_STATS_OUT, GS_GAME_OVER,
                          GS_CREDITS, GS_ATTRACT}));
}

// ------------------------------------------------------------ state stack

TEST_F(GameFlow, TheStateStackSavesAndRestoresAndStaysInItsBounds) {
  EXPECT_EQ(TopOfStateStack(), -1);
  GameState = GS_CREDITS;
  PushState();
  EXPECT_EQ(TopOfStateStack(), GS_CREDITS);
  GameState = GS_PAUSE;
  PopState();
  EXPECT_EQ(GameState, GS_CREDITS);
  EXPECT_EQ(StateIndex, 0);

  PopState();  // nothing saved: nothing changes
  EXPECT_EQ(GameState, GS_CREDITS);
  EXPECT_EQ(StateIndex, 0);
  for (int i = 0; i < kStateStackSize + 3; ++i) {
    GameState = i;
    PushState();
  }
  EXPECT_EQ(StateIndex, kStateStackSize);
  EXPECT_EQ(TopOfStateStack(), kStateStackSize - 1);
}

// ------------------------------------------------------------------ input

TEST_F(GameFlow, AttractModeTakesEscapeAndButtonsOnlyInTheFirstStep) {
  struct Case {
    std::initializer_list<int> keys;
    bool first;
    int continueState;
    int expected;
  };
  const Case cases[] = {
      {{kEscape}, true, 0, GS_QUERY_EXIT_START},
      {{kEscape}, false, 0, GS_ATTRACT},
      {{kEscape, 'A'}, true, 0, GS_ATTRACT},  // Escape, but not the key held highest
      {{kEscape}, true, 1, GS_ATTRACT},
      {{kSpace}, true, 0, GS_TITLE_START},
      {{kSpace}, false, 0, GS_ATTRACT},
      {{kSpace}, true, 1, GS_ATTRACT},
  };
  for (const Case& c : cases) {
    GameState = GS_ATTRACT;
    StateIndex = 0;
    // A movie held for a continue keeps attract mode where it is.
    ContinueState = c.continueState;
    PlayerState[0] = c.continueState ? PLAYER_CONTINUE_WAIT : PLAYER_IDLE;
    Keys(c.keys);
    Step(c.first);
    EXPECT_EQ(GameState, c.expected) << "first " << c.first << " continue " << c.continueState;
    if (c.expected == GS_QUERY_EXIT_START) {
      EXPECT_EQ(TopOfStateStack(), GS_ATTRACT);
    }
  }
}

TEST_F(GameFlow, EscapeOpensThePausePanelInAnyStepOfPlayCreditsAndRooms) {
  for (int state : {int(GS_PLAY), int(GS_CREDITS), int(GS_ROOM_SHARK)}) {
    GameState = state;
    StateIndex = 0;
    Playing(500);
    SecretTimer = 100;
    CreditsState = 1;
    Keys({kEscape});
    Step(false);
    EXPECT_EQ(GameState, GS_PAUSE_START) << state;
    EXPECT_EQ(TopOfStateStack(), state);
  }
}

TEST_F(GameFlow, EscapeDuringAContinueWaitCutsTheCountDownInsteadOfPausing) {
  GameOptions.coins[0] = 3;
  ResetNumberOfCoins();
  GameState = GS_PLAY;
  CurSegment = 6;
  MovieNum = segments[6].movieNum;
  ASSERT_TRUE(AttemptToStart(0));
  player[0].lives = 2;
  Playing(300);
  LoseAllLives(0);  // a credit is left: the player waits for a continue
  ASSERT_TRUE(PlayerContinueWait(0));
  ASSERT_EQ(ContinueState, 1);
  Step();  // the count-down begins at 20

  Keys({kEscape});
  Step(false);
  NoKeys();
  EXPECT_EQ(GameState, GS_PLAY);
  EXPECT_EQ(StateIndex, 0);
  // The next second ends the wait: the statistics follow.
  StepUntil(GS_STATS_IN, nullptr, 61);
  EXPECT_TRUE(PlayerIdle(0));
  EXPECT_EQ(ContinueState, 0);
}

TEST_F(GameFlow, AQueryStateRunsNoBookkeepingThePauseStatesDo) {
  InnocentVBL = int(VBLcounter);
  VBLcounter += 10000;  // far past the innocent delay
  GameState = GS_QUERY_EXIT_START;
  Step();
  Step();
  EXPECT_EQ(GameState, GS_QUERY_EXIT);
  EXPECT_NE(InnocentVBL, 0);
  GameState = GS_PAUSE_START;
  Step();
  EXPECT_EQ(InnocentVBL, 0);
}

TEST_F(GameFlow, TheInnocentDelayEndsAfterItsVBLs) {
  // The options' index 3 (the default): 2400 VBLs.
  EXPECT_EQ(innocent_delay_vbls, 2400);
  InnocentVBL = int(VBLcounter);
  Step(true, 2399);
  EXPECT_NE(InnocentVBL, 0);
  Step(true, 1);
  EXPECT_EQ(InnocentVBL, 0);
}

// ---------------------------------------------------- the title's Start

TEST_F(GameFlow, AStartThatCannotBePaidGoesBackToTheTitle) {
  NumberOfCoins[1] = 0;
  GameState = GS_START_HIT;
  TheStartPlayer = 1;
  Step();
  EXPECT_EQ(GameState, GS_TITLE_START);
  EXPECT_TRUE(PlayerIdle(1));
  EXPECT_EQ(start_hit[1], 0);

  NumberOfCoins[1] = 1;
  GameState = GS_START_HIT;
  Step();
  EXPECT_EQ(GameState, GS_MISSION_SELECT_START);
  EXPECT_TRUE(PlayerActive(1));
  EXPECT_EQ(NumberOfCoins[1], 0);
}

// --------------------------------------------------------- mission select

TEST_F(GameFlow, MissionSelectByWhereThePlayersShoot) {
  struct Shot {
    int player, x, y;
  };
  struct Case {
    std::vector<Shot> shots;
    bool missionsDone;
    int row;  // -1: nothing chosen
    std::vector<int> sounds;
  };
  const Case cases[] = {
      {{{0, 100, 119}}, false, 5, {12}},
      {{{0, 159, 120}}, false, 0, {12}},
      {{{0, 160, 120}}, false, -1, {}},  // the locked third mission
      {{{0, 160, 120}}, true, 9, {12}},
      {{{1, 100, 200}}, false, 0, {13}},
      {{{0, 100, 200}, {1, 100, 50}}, false, 5, {12, 13}},  // the later player's choice holds
  };
  ASSERT_TRUE(AttemptToStart(0));
  ASSERT_TRUE(AttemptToStart(1));
  for (const Case& c : cases) {
    Mission1Complete = Mission2Complete = c.missionsDone ? 1 : 0;
    SecretRoomState[7] = 1;
    player[0].shells = player[1].shells = 0;
    GameState = GS_MISSION_SELECT_START;
    Step();
    EXPECT_EQ(Classified, c.missionsDone ? 0 : 1);
    Playing(30);
    played.clear();
    for (const Shot& s : c.shots) Shoot(s.player, s.x, s.y);
    Step();
    std::vector<int> selects;
    for (int code : played)
      if (code == AUD_SELECT_P1 || code == AUD_SELECT_P2) selects.push_back(code);
    EXPECT_EQ(selects, c.sounds);
    if (c.row < 0) {
      EXPECT_EQ(GameState, GS_MISSION_SELECT);
      EXPECT_EQ(CurSegment, -1);
      continue;
    }
    EXPECT_EQ(GameState, GS_PLAY);
    EXPECT_EQ(CurSegment, c.row);
    EXPECT_EQ(MovieNum, segments[c.row].movieNum);
    EXPECT_EQ(MovieStopFrame, uint32_t(segments[c.row].lastFrame));
    EXPECT_EQ(SecretRoomState[7], 0);
    EXPECT_EQ(SecretTrigger, -1);
    EXPECT_EQ(player[0].shells, weapon_defs[0].magazine);
  }
}

TEST_F(GameFlow, TheSelectionMovieEndingUnchosenPlaysMissionTwo) {
  GameState = GS_MISSION_SELECT_START;
  Step();
  EXPECT_EQ(MovieStopFrame, 299u);
  Step();  // the movie (none on this disc) is done
  EXPECT_EQ(GameState, GS_PLAY);
  EXPECT_EQ(CurSegment, 5);
}

// ----------------------------------------------------------- segment ends

TEST_F(GameFlow, TheVaultRowPlaysOnlyWithItsGuardsDownAndItsKeeperAlive) {
  struct Case {
    int aliveGuard;  // 0: none
    uint8_t keeper;
    int next;
  };
  const Case cases[] = {
      {0, SHOOTABLE_ALIVE, 3},
      {0, SHOOTABLE_DEAD, 4},
      {1935, SHOOTABLE_ALIVE, 4},
  };
  for (const Case& c : cases) {
    for (int id = 1931; id <= 1939; ++id) Shootable[id].state = SHOOTABLE_DEAD;
    if (c.aliveGuard) Shootable[c.aliveGuard].state = SHOOTABLE_ALIVE;
    Shootable[1940].state = c.keeper;
    SecretHits[0] = SecretHits[1] = 4;
    player[0].shells = player[1].shells = 1;
    GameState = GS_PLAY;
    CurSegment = 2;
    MovieNum = 1;
    Playing(2900);
    MovieEnds();
    Step();
    EXPECT_EQ(GameState, GS_PLAY);
    EXPECT_EQ(CurSegment, c.next);
    EXPECT_EQ(MovieNum, segments[c.next].movieNum);
    const bool vault = c.next == 3;
    EXPECT_EQ(SecretHits[0], vault ? 0 : 4);
    EXPECT_EQ(player[1].shells, vault ? weapon_defs[0].magazine : 1);
  }
}

TEST_F(GameFlow, ARowThatEndsItsMissionGoesThroughTheStatisticsToMissionSelect) {
  ASSERT_TRUE(AttemptToStart(0));
  GameState = GS_PLAY;
  CurSegment = 4;
  MovieNum = 2;
  Playing(1425);
  // A trigger fired on the frame past the stop frame is dropped.
  SecretTrigger = ROOM_STAR;
  MovieEnds();
  Step();
  EXPECT_EQ(GameState, GS_STATS_IN);
  EXPECT_EQ(SecretTrigger, -1);
  EXPECT_EQ(Mission1Complete, 1);
  EXPECT_EQ(bMovieDonePlaying, 0);  // the last frame stays under the panels
  StepUntil(GS_MISSION_SELECT_START);
  StepUntil(GS_MISSION_SELECT);
  EXPECT_EQ(Classified, 1);  // mission 2 is not complete
}

TEST_F(GameFlow, TheOpeningAndClosingFramesByMovie) {
  struct Case {
    int movie, frame;
    int intro, exit;
  };
  const Case cases[] = {
      {0, 89, 1, 0},   {0, 90, 0, 0},     {4, 119, 1, 0},   {7, 120, 0, 0},   {2, 1156, 0, 0},
      {2, 1157, 0, 1}, {6, 2685, 0, 0},   {6, 2686, 0, 1},  {8, 2617, 0, 1},  {1, 10, 0, 0},
  };
  ASSERT_TRUE(AttemptToStart(0));
  for (const Case& c : cases) {
    GameState = GS_PLAY;
    CurSegment = 0;
    MovieNum = c.movie;
    IntroSequence = ExitSequence = 0;
    Playing(c.frame);
    Step(false);
    EXPECT_EQ(IntroSequence, c.intro) << c.movie << " " << c.frame;
    EXPECT_EQ(ExitSequence, c.exit) << c.movie << " " << c.frame;
  }
  // The closing flag holds until the segment ends.
  MovieNum = 8;
  Playing(2617);
  Step(false);
  Playing(100);
  Step(false);
  EXPECT_EQ(ExitSequence, 1);
}

TEST_F(GameFlow, AStartSwitchDuringTheClosingFramesEndsTheSegment) {
  ASSERT_TRUE(AttemptToStart(0));
  for (int frame : {1100, 1200}) {
    GameState = GS_PLAY;
    CurSegment = 4;
    MovieNum = 2;
    ExitSequence = 0;
    Playing(frame);
    Keys({kFireLeft});
    Step();
    NoKeys();
    EXPECT_EQ(GameState, frame > 1156 ? GS_STATS_IN : GS_PLAY) << frame;
  }
}

// -------------------------------------------------------------- statistics

TEST_F(GameFlow, TheStatisticsScoreFiftyPointsAPercentAndKeepTheBestStreak) {
  struct Case {
    int hits, shots, percent;
    int streak, best, bestAfter;
  };
  const Case cases[] = {
      {0, 0, 0, 3, 5, 5},
      {3, 4, 75, 7, 5, 7},
      {1, 3, 33, 0, 0, 0},
      {6, 4, 100, 2, 2, 2},  // room hits without shots: held to 100
  };
  for (const Case& c : cases) {
    for (PlayerRecord& r : player) {
      r = PlayerRecord{};
      r.hits = c.hits;
      r.shots = c.shots;
      r.score = 1000;
      r.streak = c.streak;
      r.bestStreak = c.best;
    }
    GameState = GS_STATS_CALC;
    Step();
    EXPECT_EQ(GameState, GS_STATS_SHOW);
    for (const PlayerRecord& r : player) {
      EXPECT_EQ(r.hitPercent, c.percent);
      EXPECT_EQ(r.score, 1000 + 50 * c.percent);
      EXPECT_EQ(r.bestStreak, c.bestAfter);
    }
  }
}

TEST_F(GameFlow, TheStatisticsShowFor360VBLsOrUntilAStartSwitchButNotOverAContinueWait) {
  ASSERT_TRUE(AttemptToStart(0));
  CurSegment = 0;
  GameState = GS_STATS_CALC;
  Step();
  const uint32_t shown = VBLcounter;
  blitStats = 0;
  Step(true, 359);
  EXPECT_EQ(GameState, GS_STATS_SHOW);
  EXPECT_EQ(blitStats, 3);
  Step(true, 1);
  EXPECT_EQ(GameState, GS_STATS_OUT);
  EXPECT_EQ(VBLcounter - shown, 360u);

  GameState = GS_STATS_SHOW;
  vbltimer[0] = VBLcounter;
  Keys({kFireLeft});
  Step(false);
  EXPECT_EQ(GameState, GS_STATS_SHOW);
  Step(true);
  EXPECT_EQ(GameState, GS_STATS_OUT);
  NoKeys();

  // A player waiting to continue holds the panels.
  ASSERT_TRUE(AttemptToStart(1));
  ASSERT_TRUE(StopPlayer(1));
  GameState = GS_STATS_SHOW;
  Step(true, 1000);
  EXPECT_EQ(GameState, GS_STATS_SHOW);
}

// ------------------------------------------------------------- bonus rooms

TEST_F(GameFlow, EachRoomEndsItsOwnWay) {
  struct Case {
    int state;
    bool movieDone;
    int timer;
    int expected;
  };
  const Case cases[] = {
      {GS_ROOM_BONE, false, 0, GS_ROOM_BONE},
      {GS_ROOM_BONE, true, 0, GS_ROOM_END},
      {GS_ROOM_SHARK, true, 1, GS_ROOM_SHARK},
      {GS_ROOM_SHARK, false, 0, GS_ROOM_END},
      {GS_ROOM_CARD, false, -3, GS_ROOM_END},
      {GS_ROOM_ROCK, false, 0, GS_ROOM_END},
      {GS_ROOM_STAR, false, 0, GS_ROOM_END},    // ends at its time
      {GS_ROOM_POOL, true, 0, GS_DOOR_CLOSE},   // straight back, no tally
  };
  for (const Case& c : cases) {
    GameState = c.state;
    SecretStateWas = 0;
    SecretTrigger = ROOM_POOL;
    SecretTimer = c.timer;
    bBlitStarTally = 1;
    if (c.movieDone)
      MovieEnds();
    else
      Playing(5);
    Step();
    EXPECT_EQ(GameState, c.expected) << c.state;
    if (c.expected == GS_ROOM_END) {
      EXPECT_EQ(SecretStateWas, c.state);
      if (c.state == GS_ROOM_STAR) {
        EXPECT_EQ(bBlitStarTally, 0);
      }
    }
    if (c.state == GS_ROOM_POOL) {
      EXPECT_EQ(SecretTrigger, -1);
      EXPECT_EQ(DoorIndex, -1);
    }
  }
}

TEST_F(GameFlow, TheTallyCountsAHundredAHitEveryFourVBLsThenWaitsForTheDoorBack) {
  GameState = GS_ROOM_END;
  SecretStateWas = GS_ROOM_BONE;
  SecretHits[0] = 3;
  SecretHits[1] = 1;
  Step(true, 0);
  ASSERT_EQ(GameState, GS_ROOM_TALLY);
  const uint32_t t0 = VBLcounter;
  played.clear();
  std::vector<uint32_t> ticks;
  int lastHits = 4;
  while (GameState == GS_ROOM_TALLY && VBLcounter - t0 < 400) {
    Step();
    EXPECT_EQ(bBuildTally, GameState == GS_ROOM_TALLY ? 1 : 0);
    if (SecretHits[0] + SecretHits[1] != lastHits) {
      lastHits = SecretHits[0] + SecretHits[1];
      ticks.push_back(VBLcounter - t0);
    }
  }
  EXPECT_EQ(ticks, (std::vector<uint32_t>{60, 64, 68}));
  EXPECT_EQ(SecretScore[0], 300);
  EXPECT_EQ(SecretScore[1], 100);
  EXPECT_EQ(played, (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(VBLcounter - t0, 68u + 180u);  // the door back
  EXPECT_EQ(GameState, GS_DOOR_OPEN);      // the door back opens
  EXPECT_EQ(DoorIndex, 1);                 // the next door of the cycle
  EXPECT_EQ(SecretTrigger, -1);
}

TEST_F(GameFlow, WithoutRoomHitsTheDoorBackFollowsTheFirstWaitAndTheCardRoomHasItsOwnDoor) {
  vbltimer[2] = VBLcounter;  // the room's start
  VBLcounter += 900;
  GameState = GS_ROOM_END;
  SecretStateWas = GS_ROOM_CARD;
  SecretHits[0] = SecretHits[1] = 0;
  Step(true, 0);
  const uint32_t t0 = VBLcounter;
  while (GameState == GS_ROOM_TALLY && VBLcounter - t0 < 400) {
    bBlitTheCards = 0;
    Step();
    if (GameState == GS_ROOM_TALLY) {
      EXPECT_EQ(bBlitTheCards, 1);
    }
  }
  EXPECT_EQ(VBLcounter - t0, 60u);
  EXPECT_EQ(DoorIndex, kCardRoomDoor);
}

// ---------------------------------------------------------- segment start

TEST_F(GameFlow, ASegmentStartReArmsTheTargetsOnlyFromItsFirstFrame) {
  struct Case {
    int state, row, start;
    bool rearmed;
  };
  const Case cases[] = {
      {GS_PLAY, 0, 0, true},
      {GS_PLAY, 0, 100, false},
      {GS_PLAY, 1, 0, false},  // a row that continues its movie
      {GS_ATTRACT, 2, 2660, true},
  };
  for (const Case& c : cases) {
    GameState = c.state;
    Shootable[1000].state = SHOOTABLE_DEAD;
    StartSegment(c.row, c.start, segments[c.row].lastFrame);
    EXPECT_EQ(Shootable[1000].state, c.rearmed ? SHOOTABLE_ALIVE : SHOOTABLE_DEAD) << c.row << " " << c.start;
    EXPECT_EQ(pfts, segments[c.row].fts);
    EXPECT_EQ(MovieNum, segments[c.row].movieNum);
    EXPECT_EQ(CurFrameDisplayed, c.start);
  }
}

TEST_F(GameFlow, TheWayBackFromABonusRoomKeepsTheMissionsTargets) {
  // Row 6 re-arms its targets when started from its first frame; the door
  // back resumes the parked mission movie there (a trigger fired before frame
  // 15) and must keep them.
  static NMPPlayer parked{};
  GameState = GS_DOOR_CLOSE;
  Shootable[1000].state = SHOOTABLE_DEAD;
  pNMPInterrupted = &parked;
  bStopInterruptMovie = 1;
  StartSegment(6, 0, 644);
  EXPECT_EQ(pNMP, &parked);  // the glue made the parked movie current again
  pNMP = nullptr;
  EXPECT_EQ(Shootable[1000].state, SHOOTABLE_DEAD);

  StartSegment(6, 0, 644);  // a start of the row itself
  EXPECT_EQ(Shootable[1000].state, SHOOTABLE_ALIVE);
}

TEST_F(GameFlow, ASegmentStartMarksItsMoviesTriggers) {
  GameState = GS_PLAY;
  for (int id : {1103, 79, 449, 24, 456, 1125}) Shootable[id].flags = 0;
  StartSegment(1, 0, 2659);  // movie 1: not re-armed
  EXPECT_EQ(Shootable[1125].flags & SHOOT_TRIGGER, SHOOT_TRIGGER);
  EXPECT_EQ(Shootable[1103].flags & SHOOT_TRIGGER, 0);
  StartSegment(0, 100, 2840);  // movie 0
  for (int id : {1103, 79, 449, 24, 456}) EXPECT_EQ(Shootable[id].flags & SHOOT_TRIGGER, SHOOT_TRIGGER) << id;
}

TEST_F(GameFlow, TheRoomRowsPrepareTheirTargets) {
  GameState = GS_ROOM_BONE;
  Shootable[2499].state = SHOOTABLE_ABSENT;
  Shootable[4043].state = SHOOTABLE_ABSENT;
  StartSegment(11, 0, 147);
  for (int id : {2500, 2591, 2594, 3198, 3691, 3701}) EXPECT_EQ(Shootable[id].state, SHOOTABLE_ALIVE) << id;
  for (int id : {2592, 2593, 3785, 3787, 4039, 4042, 4044, 4047}) EXPECT_EQ(Shootable[id].state, SHOOTABLE_DEAD) << id;
  EXPECT_EQ(Shootable[2499].state, SHOOTABLE_ABSENT);
  EXPECT_EQ(Shootable[4043].state, SHOOTABLE_ABSENT);

  // The DUCK room saves the states of 100..498 at 2600..2998.
  GameState = GS_ROOM_DUCK;
  Shootable[100] = ShootableState{11, 22, 33, SHOOTABLE_DEAD, 2, SHOOT_KILLED_P1, 5, 44};
  Shootable[498].state = SHOOTABLE_ABSENT;
  StartSegment(19, 0, 147);
  EXPECT_EQ(Shootable[2600].x, 11);
  EXPECT_EQ(Shootable[2600].w, 33);
  EXPECT_EQ(Shootable[2600].state, SHOOTABLE_DEAD);
  EXPECT_EQ(Shootable[2600].flags, SHOOT_KILLED_P1);
  EXPECT_EQ(Shootable[2600].h, 44);
  EXPECT_EQ(Shootable[2998].state, SHOOTABLE_ABSENT);
  EXPECT_EQ(Shootable[100].state, SHOOTABLE_ALIVE);
  EXPECT_EQ(Shootable[498].state, SHOOTABLE_ALIVE);

  // The vault row plays its music.
  played.clear();
  Shootable[3198].state = SHOOTABLE_DEAD;
  StartSegment(3, 0, 147);
  EXPECT_EQ(played, (std::vector<int>{67}));
  EXPECT_EQ(Shootable[3198].state, SHOOTABLE_ALIVE);
}

// ------------------------------------------------------------- tally panel

TEST_F(GameFlow, TheTallyPanelShowsEachActivePlayersHitsAndBonus) {
  PlayerState[0] = PlayerState[1] = PLAYER_ACTIVE;
  SecretHits[0] = 7;
  SecretScore[0] = 300;
  SecretHits[1] = 2;
  SecretScore[1] = 200;
  bBuildTally = 1;
  BuildTally(&vp_);
  EXPECT_EQ(bBuildTally, 0);
  // Plates 301 (40 wide) and 302 (60 wide) centred; player 0's numbers
  // right-aligned in the font from 258 (24 pixels a digit), player 1's
  // left-aligned in the font from 268.
  const std::vector<gametest::Drawn> expected = {
      {301, 140, 68, 0, 0},   {302, 130, 120, 0, 0},  {265, 128, 87, 0, 0},  {261, 80, 138, 0, 0},
      {258, 104, 138, 0, 0},  {258, 128, 138, 0, 0},  {270, 168, 87, 0, 0},  {270, 168, 138, 0, 0},
      {268, 192, 138, 0, 0},  {268, 216, 138, 0, 0},
  };
  std::vector<gametest::Drawn> drawn = TakeDrawnGfx();
  for (gametest::Drawn& d : drawn) d.clut = 0;  // the bank's own colours throughout
  EXPECT_EQ(drawn, expected);

  PlayerState[1] = PLAYER_IDLE;
  BuildTally(&vp_);
  EXPECT_EQ(TakeDrawnGfx().size(), 6u);
}

// ---------------------------------------------------------------- start-up

TEST_F(GameFlow, GameInitLeavesAttractModeAndAnswersTheGuns) {
  EXPECT_EQ(GameState, GS_ATTRACT);
  EXPECT_EQ(CurSegment, -1);
  EXPECT_STREQ(ExitErrorBuf, "");
  ASSERT_NE(gun_hooks.GameState, nullptr);
  GameState = GS_TITLE;
  EXPECT_EQ(gun_hooks.GameState(), GS_TITLE);
  TheStartPlayer = 1;
  EXPECT_EQ(gun_hooks.TheStartPlayer(), 1);
  int w = 0, h = 0;
  EXPECT_EQ(gun_hooks.gfx_frame(328, &w, &h), gfx_frames[328]);
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 24);
  EXPECT_EQ(gun_hooks.gfx_frame(kGfxFrames, &w, &h), nullptr);
  EXPECT_EQ(GfxFrameWidth(341), 104);
}

// The game-loop task as the start-up chain sees it: a task that records the
// messages it is given, owning the type-1 input device.
struct LoopTask {
  ITask task;
  uint8_t data[48];
};
std::vector<int> loopMessages;
int LoopProcedure(ITask*, void*, int msg, intptr_t, intptr_t) {
  loopMessages.push_back(msg);
  return 0;
}

class GameStartUp : public GameFlow {
 protected:
  void SetUp() override {
    writeTables_ = false;
    loop_.task.procedure = LoopProcedure;
    device_.node.owner = &loop_.task.node;
    QLData.device1 = &device_;
    ExitErrorBuf[0] = 0;
    loopMessages.clear();
    GameFlow::SetUp();
  }
  void TearDown() override {
    QLData.device1 = nullptr;
    GameFlow::TearDown();
  }
  LoopTask loop_{};
  InputDevice device_{};
};

TEST_F(GameStartUp, AMissingFrameToShootFileEndsTheStartUpWithItsReason) {
  EXPECT_STREQ(ExitErrorBuf, "File not found - 'C:\\QUELFIRE\\MOVIES\\FTS.DAT'");
  ProcessBackgroundMessages();
  EXPECT_EQ(loopMessages, (std::vector<int>{IMSG_DESTROY}));
  EXPECT_EQ(GameState, GS_ATTRACT);
}

}  // namespace
