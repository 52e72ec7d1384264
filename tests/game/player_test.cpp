// The players: a first start beginning a new game, a second player joining,
// a start or continue taking over a movie held by a continue wait, a wait
// running out into the statistics, the resets of a game and a wave, the
// start switches gated to the first step of a batch, the helicopter loop
// and the play timers. The modules around the players are recording
// stand-ins (player_fakes.h).
#include "game/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scan.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/options.h"
#include "game/credits.h"
#include "game/fts.h"
#include "game/game.h"
#include "game/money.h"
#include "player_fakes.h"

namespace {

using playerfx::canPay;
using playerfx::segmentCalls;
using playerfx::sounds;
using playerfx::state;
using Strings = std::vector<std::string>;

constexpr int kIdle = 0, kActive = 1, kWaiting = 2;

// Gives the suite its own name. The inherited SetUp runs before each test, and tests with a table
// of cases call it again per case so that nothing recorded in one row reaches the next.
class Players : public playerfx::PlayerTest {};

// Every field of the record, for the resets' field-by-field checks.
constexpr int32_t PlayerRecord::*kFields[] = {
    &PlayerRecord::lives,           &PlayerRecord::invulnerability,   &PlayerRecord::lifeTime,
    &PlayerRecord::playTime,        &PlayerRecord::timesShot,         &PlayerRecord::hasPlayed,
    &PlayerRecord::shots,           &PlayerRecord::hits,              &PlayerRecord::kills,
    &PlayerRecord::breakablesHit,   &PlayerRecord::innocentsHit,      &PlayerRecord::hitPercent,
    &PlayerRecord::score,           &PlayerRecord::waveScore,         &PlayerRecord::waveKills,
    &PlayerRecord::killLeadAwards,  &PlayerRecord::waveBreakables,    &PlayerRecord::breakableAwards,
    &PlayerRecord::weapon,          &PlayerRecord::shells,            &PlayerRecord::retriggerTime,
    &PlayerRecord::pickupTime,      &PlayerRecord::crackFrame,        &PlayerRecord::crackTime,
    &PlayerRecord::bestStreak,      &PlayerRecord::streak,            &PlayerRecord::lastLongStreak,
    &PlayerRecord::streakAwardPending, &PlayerRecord::breakablesAwardPending,
    &PlayerRecord::killLeadAwardPending,
};
static_assert(sizeof kFields / sizeof kFields[0] == 30, "the record has 30 fields");

// A record whose every field holds 100 + its number (weapon 1 so that the
// magazine is 12).
PlayerRecord Filled() {
  // Distinct values that aren't zero make both a missed reset and a mixed-up field visible: lives
  // is 100, kills 108, score 112. The weapon would get 118, which is replaced by 1 so that it is a
  // usable weapon number.
  PlayerRecord r{};
  int n = 100;
  for (auto field : kFields) r.*field = n++;
  r.weapon = 1;
  return r;
}

// Player 0 is idle and can pay after Reset, and nobody else is playing, which is what makes this
// start a new game and not a join.
TEST_F(Players, TheFirstStartBeginsANewGameAtMissionSelect) {
  GameOptions.lives = 5;
  player[0] = Filled();
  start_hit[0] = 1;
  CreditsState = 4;
  // These three start away from their new-game values, so the checks below prove that they were
  // written: 3 becomes 1, -4 becomes 30 and 0 becomes 1.
  difficulty_level = 3;
  fts_factor = -4;
  force2 = 0;
  aud_put(AUD_LOOP_SELECT1);  // a loop running from attract mode: channel 0
  // Drops the "play" entry of the loop just started, so the log holds only what the start itself
  // causes: the stop of channel 0.
  sounds.clear();

  CheckForStartContinue();

  EXPECT_EQ(state[0], kActive);
  EXPECT_EQ(GameState, GS_MISSION_SELECT_START);
  const PlayerRecord& r = player[0];
  EXPECT_EQ(r.hasPlayed, 1);
  EXPECT_EQ(r.lives, 5);
  EXPECT_EQ(r.weapon, 0);
  EXPECT_EQ(r.shells, 8);
  EXPECT_EQ(r.invulnerability, 0);
  EXPECT_EQ(r.timesShot, 0);
  EXPECT_EQ(r.lifeTime, 0);
  EXPECT_EQ(r.score, 0);
  EXPECT_EQ(r.crackFrame, kNoCrackFrame);
  // The difficulty starts afresh, the credits screens are gone and the
  // attract music stops.
  EXPECT_EQ(difficulty_level, 1);
  EXPECT_EQ(fts_factor, 30);
  EXPECT_EQ(force2, 1);
  EXPECT_EQ(CreditsState, 0);
  EXPECT_EQ(playerfx::unloadCreditCalls, 1);
  EXPECT_EQ(playerfx::deleteCreditViewportCalls, 1);
  EXPECT_EQ(playerfx::hideAllCalls, 1);
  EXPECT_EQ(sounds, Strings{"stop 0"});
  // The new game begins through GameState alone; no segment is started yet.
  EXPECT_TRUE(segmentCalls.empty());
}

// Player 0 is already active, so this start must leave the state, the segment and the difficulty
// alone and set up only the newcomer, apart from the kill-lead counters that both players share
// in.
TEST_F(Players, ASecondPlayerJoinsTheRunningSegment) {
  GameOptions.lives = 4;
  state[0] = kActive;
  GameState = GS_PLAY;
  CurSegment = 5;
  // A lead built up before the join. It has to go from player 0's record as well, or the newcomer
  // would begin 7 kills behind.
  player[0].waveKills = 7;
  player[0].killLeadAwards = 2;
  player[1] = Filled();
  start_hit[1] = 1;
  difficulty_level = 3;

  CheckForStartContinue();

  EXPECT_EQ(state[1], kActive);
  EXPECT_EQ(GameState, GS_PLAY);
  EXPECT_TRUE(segmentCalls.empty());
  EXPECT_EQ(player[1].lives, 4);
  EXPECT_EQ(player[1].weapon, 0);
  EXPECT_EQ(player[1].shells, 8);
  EXPECT_EQ(player[1].invulnerability, 0);
  EXPECT_EQ(player[1].hasPlayed, 1);
  // The kill lead starts again for both.
  for (const PlayerRecord& r : player) {
    EXPECT_EQ(r.waveKills, 0);
    EXPECT_EQ(r.killLeadAwards, 0);
  }
  EXPECT_EQ(difficulty_level, 3);  // no new game
  EXPECT_EQ(playerfx::hideAllCalls, 0);
}

TEST_F(Players, AStartOrContinueTakesOverAMovieHeldForAContinue) {
  // Player 0 lost its last life at frame 1234 of segment 7 (645-1995).
  struct Case {
    const char* what;
    int state1;  // player 1 before: idle (a start) or waiting (a continue)
  } cases[] = {{"a start of the other player", kIdle}, {"a continue of the same wait", kWaiting}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed in each pass: the first one leaves player 1 active, ContinueState 0 and a recorded
    // segment call.
    SetUp();
    GameOptions.lives = 6;
    state[0] = kWaiting;
    state[1] = c.state1;
    GameState = GS_PLAY;
    CurSegment = 7;
    ContinueState = 1;
    // The frame after the one where the life was lost. The movie must go on from here, so the
    // expected call is 7, 1235, 1995: the saved frame replaces the segment's first frame 645, and
    // its last frame is kept.
    ContinueFrame = 1235;
    player[1] = Filled();
    start_hit[1] = 1;

    CheckForStartContinue();

    EXPECT_EQ(state[1], kActive);
    EXPECT_EQ(ContinueState, 0);
    EXPECT_EQ(GameState, GS_PLAY);
    EXPECT_EQ(segmentCalls, (std::vector<playerfx::SegmentCall>{{7, 1235, 1995}}));
    EXPECT_EQ(player[1].lives, 6);
    EXPECT_EQ(player[1].weapon, 0);
    EXPECT_EQ(player[1].shells, 8);
    EXPECT_EQ(player[1].lifeTime, 0);
  }
}

// Unlike a start, a continue resets only part of the record, so the filled record is copied first
// and the surviving fields are compared with the copy.
TEST_F(Players, AContinueKeepsTheScoreAndGivesThreeHundredStepsOfCover) {
  GameOptions.lives = 3;
  state[0] = kWaiting;
  state[1] = kActive;  // the other player plays on: no movie is held
  GameState = GS_PLAY;
  CurSegment = 0;
  player[0] = Filled();
  const PlayerRecord before = player[0];
  start_hit[0] = 1;

  CheckForStartContinue();

  const PlayerRecord& r = player[0];
  EXPECT_EQ(state[0], kActive);
  EXPECT_EQ(r.lives, 3);
  EXPECT_EQ(r.invulnerability, 300);
  EXPECT_EQ(r.weapon, 0);
  EXPECT_EQ(r.shells, 8);
  EXPECT_EQ(r.lifeTime, 0);
  EXPECT_EQ(r.score, before.score);
  EXPECT_EQ(r.kills, before.kills);
  EXPECT_EQ(r.playTime, before.playTime);
  // The filled value is 105, not 1, so this shows that a continue leaves the flag untouched and
  // doesn't set it again.
  EXPECT_EQ(r.hasPlayed, before.hasPlayed);
  EXPECT_TRUE(segmentCalls.empty());
}

// Each row blocks by one condition alone: the first can pay but the game is over, the second is
// still running but unpaid. Player 0 tries a start and player 1 a continue, so both routes are
// covered in one call.
TEST_F(Players, NoStartOrContinueWhenTheGameIsOverOrUnpaid) {
  struct Case {
    const char* what;
    int gameOver;
    bool pay;
  } cases[] = {{"game over", 1, true}, {"no credit", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    GameOver = c.gameOver;
    canPay[0] = canPay[1] = c.pay;
    state[1] = kWaiting;
    ContinueState = 1;  // held by player 1's wait
    CurSegment = 1;
    GameState = GS_PLAY;
    start_hit[0] = start_hit[1] = 1;
    // A start or continue that slipped through would raise these to the lives in the options.
    player[0].lives = player[1].lives = 0;

    CheckForStartContinue();

    EXPECT_EQ(state[0], kIdle);
    EXPECT_EQ(state[1], kWaiting);
    EXPECT_EQ(player[0].lives, 0);
    EXPECT_EQ(player[1].lives, 0);
    // Player 1 is still waiting, so the refused attempts must not release the held movie.
    EXPECT_EQ(ContinueState, 1);
    EXPECT_TRUE(segmentCalls.empty());
  }
}

// ContinueState is cleared in every row, but the move to GS_STATS_IN happens only from outside the
// statistics. From one of their four states, a second move would restart them and play the music
// again.
TEST_F(Players, AContinueWaitThatRunsOutGoesToTheStatisticsUnlessThere) {
  struct Case {
    int state;
    int after;
    Strings sounds;
  } cases[] = {
      {GS_PLAY, GS_STATS_IN, {"play 70", "play 39"}},
      {GS_ROOM_SHARK, GS_STATS_IN, {"play 70", "play 39"}},
      {GS_STATS_IN, GS_STATS_IN, {}},
      {GS_STATS_CALC, GS_STATS_CALC, {}},
      {GS_STATS_SHOW, GS_STATS_SHOW, {}},
      {GS_STATS_OUT, GS_STATS_OUT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SetUp();
    GameState = c.state;
    CurSegment = 4;  // its statistics music: 70
    ContinueState = 1;
    // A clock value that differs from the zeroed timer, so vbltimer[0] reading 5000 shows it was
    // stamped at the move.
    VBLcounter = 5000;
    // Both players idle: the count-down ran out.

    CheckForStartContinue();

    EXPECT_EQ(ContinueState, 0);
    EXPECT_EQ(GameState, c.after);
    EXPECT_EQ(sounds, c.sounds);
    // The rows that expect sounds are the ones that expect a move, so the same flag decides the
    // timer and the hiding of the special objects.
    const bool moved = !c.sounds.empty();
    EXPECT_EQ(vbltimer[0], moved ? 5000u : 0u);
    EXPECT_EQ(playerfx::hideAllCalls, moved ? 1 : 0);
  }
}

// The counterpart of the run-out: with one player still waiting, ContinueState stays 1 and nothing
// moves or sounds.
TEST_F(Players, AWaitStillRunningHoldsTheMovie) {
  state[0] = kWaiting;
  ContinueState = 1;
  GameState = GS_PLAY;
  CurSegment = 4;
  CheckForStartContinue();
  EXPECT_EQ(ContinueState, 1);
  EXPECT_EQ(GameState, GS_PLAY);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(Players, AGameResetKeepsOnlyTheFiveLongLivedFields) {
  player[0] = Filled();
  const PlayerRecord before = player[0];
  InitPlayer(0);
  const std::vector<int32_t PlayerRecord::*> kept = {&PlayerRecord::timesShot, &PlayerRecord::hitPercent,
                                                      &PlayerRecord::retriggerTime, &PlayerRecord::pickupTime,
                                                      &PlayerRecord::lastLongStreak};
  for (size_t i = 0; i < std::size(kFields); ++i) {
    // Traces the field's place counted from 1, so a failure at 13 means the score.
    SCOPED_TRACE(i + 1);
    const auto field = kFields[i];
    int32_t expected = 0;
    // Three outcomes are possible: a kept field holds its old value (timesShot stays 104),
    // crackFrame gets its own "none" value, and the others become 0 (score goes from 112 to 0).
    if (std::find(kept.begin(), kept.end(), field) != kept.end()) expected = before.*field;
    if (field == &PlayerRecord::crackFrame) expected = kNoCrackFrame;
    EXPECT_EQ(player[0].*field, expected);
  }
}

TEST_F(Players, ANewWaveClearsTheWaveAndRefillsButNeverCutsTheClip) {
  struct Case {
    int weapon, shells, after;
  } cases[] = {{1, 3, 12}, {0, 10, 10}, {2, 6, 6}, {2, 0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon * 100 + c.shells);
    player[1] = Filled();
    player[1].weapon = c.weapon;
    player[1].shells = c.shells;
    // Copied after the case's weapon and shells are set, so the weapon is compared with the case's
    // own and not with the filled one.
    const PlayerRecord before = player[1];
    InitPlayerWave(1);
    const PlayerRecord& r = player[1];
    EXPECT_EQ(r.shells, c.after);
    EXPECT_EQ(r.invulnerability, 120);
    for (auto field : {&PlayerRecord::hits, &PlayerRecord::kills, &PlayerRecord::breakablesHit,
                       &PlayerRecord::innocentsHit, &PlayerRecord::waveKills, &PlayerRecord::waveBreakables,
                       &PlayerRecord::killLeadAwards, &PlayerRecord::breakableAwards, &PlayerRecord::waveScore,
                       &PlayerRecord::shots, &PlayerRecord::streakAwardPending,
                       &PlayerRecord::breakablesAwardPending, &PlayerRecord::killLeadAwardPending}) {
      EXPECT_EQ(r.*field, 0);
    }
    for (auto field : {&PlayerRecord::score, &PlayerRecord::lives, &PlayerRecord::bestStreak, &PlayerRecord::streak,
                       &PlayerRecord::lifeTime, &PlayerRecord::playTime, &PlayerRecord::weapon}) {
      EXPECT_EQ(r.*field, before.*field);
    }
  }
}

TEST_F(Players, StartSwitchesAreTheFireControlsInTheFirstStepOnly) {
  // Player 0 on keyboard 1, player 1 on keyboard 2, each fire key its own.
  GameOptions.controller[0] = CONTROLLER_KEYBOARD;
  GameOptions.controller[1] = CONTROLLER_KEYBOARD + 1;
  const int fire0 = GameOptions.config[CONFIG_KEYBOARD1].fire;
  const int fire1 = GameOptions.config[CONFIG_KEYBOARD2].fire;
  // With a shared key the first two rows, where one player presses and the other doesn't, could
  // not be told apart.
  ASSERT_NE(fire0, fire1);
  struct Case {
    bool down0, down1;
    int inputValid;
    int hit0, hit1;
  } cases[] = {
      {false, true, 1, 0, 1},
      {true, false, 1, 1, 0},
      {true, true, 1, 1, 1},
      {true, true, 0, 0, 0},
      {false, false, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.down0 * 100 + c.down1 * 10 + c.inputValid);
    // Points both key tables at known halves of the buffer and clears them, so a key from the
    // previous row is neither held nor remembered as held.
    THE_KEYBOARD.current = THE_KEYBOARD.buffer[0];
    THE_KEYBOARD.previous = THE_KEYBOARD.buffer[1];
    std::memset(THE_KEYBOARD.buffer, 0, sizeof THE_KEYBOARD.buffer);
    if (c.down0) THE_KEYBOARD.current[fire0] = 0x80;
    if (c.down1) THE_KEYBOARD.current[fire1] = 0x80;
    bInputValid = c.inputValid;
    // Set beforehand so that a 0 afterwards proves ReadStartSwitches clears the flag. This matters
    // most in the fourth row, where both keys are down but bInputValid is 0.
    start_hit[0] = start_hit[1] = 1;
    ReadStartSwitches();
    EXPECT_EQ(start_hit[0], c.hit0);
    EXPECT_EQ(start_hit[1], c.hit1);
  }
}

// The steps run in order without a reset between them, as each depends on whether the loop was
// left on and on which channel. A repeated step must be silent, and the restart in attract mode
// gets channel 1, so the last stop has to name 1 and not 0.
TEST_F(Players, TheHelicopterLoopRunsOnlyInPlayAndAttract) {
  struct Step {
    int state;
    int present;
    Strings sounds;  // reaching the sound task in this step
    int on;
  } steps[] = {
      {GS_PLAY, 1, {"play 42"}, 1},  // channel 0
      {GS_PLAY, 1, {}, 1},
      {GS_PAUSE_START, 1, {"stop 0"}, 0},  // the pause panel opens
      {GS_PAUSE_START, 1, {}, 0},
      {GS_ATTRACT, 1, {"play 42"}, 1},  // channel 1
      {GS_ATTRACT, 0, {"stop 1"}, 0},
      {GS_ATTRACT, 0, {}, 0},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    sounds.clear();
    GameState = s.state;
    ChopperPresent = s.present;
    UpdateChopperSFX();
    EXPECT_EQ(sounds, s.sounds);
    EXPECT_EQ(ChopperSoundOn, s.on);
  }
}

// Both timers grow by DeltaVBL, not by one a call: 10 becomes 14 and 20 becomes 24. The waiting
// player's stays 0, and in the statistics even the active player's stands still.
TEST_F(Players, PlayTimersRunForActivePlayersInPlay) {
  state[0] = kActive;
  state[1] = kWaiting;
  player[0].lifeTime = 10;
  player[0].playTime = 20;
  DeltaVBL = 4;
  GameState = GS_PLAY;
  UpdatePlayerTimers();
  EXPECT_EQ(player[0].lifeTime, 14);
  EXPECT_EQ(player[0].playTime, 24);
  EXPECT_EQ(player[1].lifeTime, 0);
  GameState = GS_STATS_SHOW;
  UpdatePlayerTimers();
  EXPECT_EQ(player[0].lifeTime, 14);
}

// Only player 1 is marked, so asking for both also shows that each answer comes from that player's
// own record.
TEST_F(Players, HasPlayedIsTheRecordsFlag) {
  player[1].hasPlayed = 1;
  EXPECT_EQ(HasPlayed(0), 0);
  EXPECT_EQ(HasPlayed(1), 1);
}

}  // namespace
