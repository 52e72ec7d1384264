// The players (player.h).
#include "game/player.h"

#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "framework/render.h"
#include "framework/startsw.h"
#include "game/credits.h"
#include "game/fts.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/money.h"
#include "game/playerstuff.h"
#include "game/tables.h"

// Holds the two players' records and turns start-switch presses into starts and continues.
// ReadStartSwitches fills start_hit; CheckForStartContinue reads it and, once the money module
// accepts the payment, calls StartPlayer or ContinuePlayer. While ContinueState is not 0 a segment
// is held for a payer: either call resumes it, and when nobody is left waiting the statistics
// begin instead.
PlayerRecord player[kPlayers];
int start_hit[kPlayers];
int ChopperPresent;

namespace {

constexpr int kSoundStatsIn = 39;

// No range check: weapon must be a valid index into weapon_defs.
int Magazine(int weapon) { return weapon_defs[weapon].magazine; }

// Restarts the segment that a continue wait holds, from the frame after the
// lost life.
void ResumeAfterContinueWait(void) {
  ContinueState = 0;
  StartSegment(CurSegment, ContinueFrame, segments[CurSegment].lastFrame);
}

bool InStatistics(int state) {
  return state == GS_STATS_CALC || state == GS_STATS_SHOW || state == GS_STATS_IN || state == GS_STATS_OUT;
}

}  // namespace

void InitPlayer(int p) {
  PlayerRecord& r = player[p];
  // Times shot, hit percentage, retrigger and pick-up times and the last long
  // streak are kept.
  r.crackFrame = kNoCrackFrame;
  r.hasPlayed = 0;
  r.lives = 0;
  r.invulnerability = 0;
  r.lifeTime = 0;
  r.playTime = 0;
  r.shots = 0;
  r.hits = 0;
  r.kills = 0;
  r.breakablesHit = 0;
  r.innocentsHit = 0;
  r.score = 0;
  r.waveScore = 0;
  r.shells = 0;
  r.weapon = 0;
  r.crackTime = 0;
  r.bestStreak = 0;
  r.streak = 0;
  r.waveKills = 0;
  r.waveBreakables = 0;
  r.killLeadAwards = 0;
  r.breakableAwards = 0;
  r.streakAwardPending = 0;
  r.breakablesAwardPending = 0;
  r.killLeadAwardPending = 0;
}

// Lives, score, weapon and the current streak are left alone, so a streak can run on into the next
// segment.
void InitPlayerWave(int p) {
  PlayerRecord& r = player[p];
  r.hits = 0;
  r.kills = 0;
  r.breakablesHit = 0;
  r.innocentsHit = 0;
  r.waveKills = 0;
  r.waveBreakables = 0;
  r.killLeadAwards = 0;
  r.breakableAwards = 0;
  r.waveScore = 0;
  r.shots = 0;
  r.invulnerability = kWaveInvulnerability;
  if (r.shells < Magazine(r.weapon)) r.shells = Magazine(r.weapon);
  r.streakAwardPending = 0;
  r.breakablesAwardPending = 0;
  r.killLeadAwardPending = 0;
}

void StartPlayer(int p) {
  InitPlayer(p);
  PlayerRecord& r = player[p];
  // Has to follow InitPlayer, which clears this field along with lives and shells.
  r.hasPlayed = 1;
  r.invulnerability = 0;
  // InitPlayer keeps this count, so a new start clears it here.
  r.timesShot = 0;
  r.lifeTime = 0;
  r.weapon = 0;
  r.shells = Magazine(0);
  r.lives = GameOptions.lives;

  if (ContinueState == 0) {
    // AttemptToStart has already made p active, so a count of 1 means p is alone and 2 means a
    // partner is playing.
    if (NumActive() == 1) {
      // The only player: a new game.
      StopMovie(0);
      aud_put(AUD_STOP_LOOPS);
      UnloadCreditGFX();
      CreditsState = 0;
      DeleteCreditViewport();
      ContinueState = 0;
      InitFTS();
      HideAllSpecialObjects();
      GameState = GS_MISSION_SELECT_START;
    }
    // Otherwise p joins the running game.
  } else {
    // The other player lost its last life and the movie waits: p takes over.
    ResumeAfterContinueWait();
  }
  // Both players' lead counts restart so that the meter begins even. A partner with 10 kills would
  // otherwise lead by 30 pixels and take the award, beyond 36, at the 13th.
  for (PlayerRecord& q : player) {
    q.waveKills = 0;
    q.killLeadAwards = 0;
  }
}

// Score and wave counts survive a continue.
void ContinuePlayer(int p) {
  PlayerRecord& r = player[p];
  r.weapon = 0;
  r.lifeTime = 0;
  r.lives = GameOptions.lives;
  r.invulnerability = kContinueInvulnerability;
  r.shells = Magazine(0);
  if (ContinueState != 0) ResumeAfterContinueWait();
}

int HasPlayed(int p) { return player[p].hasPlayed; }

void CheckForStartContinue(void) {
  if (GameOver == 0) {
    for (int p = 0; p < kPlayers; ++p) {
      if (start_hit[p] == 0) continue;
      if (PlayerIdle(p)) {
        if (AttemptToStart(p)) StartPlayer(p);
      } else if (PlayerContinueWait(p)) {
        if (AttemptToContinue(p)) ContinuePlayer(p);
      }
    }
  }
  // Tested after the switches, so a payment in this same step still rescues the game, and outside
  // the GameOver test, so the wait ends even when no more payments are taken.
  if (ContinueState != 0 && NumContinueWait() == 0) {
    // Every count-down ran out without a continue.
    ContinueState = 0;
    // Statistics already under way are not started again.
    if (!InStatistics(GameState)) {
      HideAllSpecialObjects();
      vbltimer[0] = VBLcounter;
      aud_put(segments[CurSegment].endSound);
      aud_put(kSoundStatsIn);
      GameState = GS_STATS_IN;
    }
  }
}

void ReadStartSwitches(void) {
  // start_hit keeps its values between steps, so an old press would be acted on again if not
  // cleared.
  if (bInputValid == 0) {
    start_hit[0] = 0;
    start_hit[1] = 0;
    return;
  }
  start_hit[0] = (ctl_read_sw(START_SWITCH_LEFT) & START_SWITCH_LEFT) != 0 ? 1 : 0;
  start_hit[1] = (ctl_read_sw(START_SWITCH_RIGHT) & START_SWITCH_RIGHT) != 0 ? 1 : 0;
}

// ChopperSoundOn remembers the last command, so a sound code goes out only on a change: pausing
// sends one OFF, returning to play one ON.
void UpdateChopperSFX(void) {
  const bool loopWanted = (GameState == GS_PLAY || GameState == GS_ATTRACT) && ChopperPresent != 0;
  if (loopWanted && ChopperSoundOn == 0) {
    ChopperSoundOn = 1;
    aud_put(AUD_HELICOPTER_ON);
  } else if (!loopWanted && ChopperSoundOn != 0) {
    ChopperSoundOn = 0;
    aud_put(AUD_HELICOPTER_OFF);
  }
}

// Calling this in a step whose bookkeeping already adds DeltaVBL would count the time twice.
void UpdatePlayerTimers(void) {
  if (GameState != GS_PLAY) return;
  for (int p = 0; p < kPlayers; ++p) {
    if (!PlayerActive(p)) continue;
    player[p].lifeTime += DeltaVBL;
    player[p].playTime += DeltaVBL;
  }
}
