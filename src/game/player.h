// The two players, 0 (left) and 1 (right): their records, the resets at a
// new game, a new wave and a continue, the start or continue of a player
// whose start switch was seen and whose start was paid, the start switches,
// the helicopter loop and the play timers. Whether a player is idle, active
// or waiting to continue is the money module's.
#pragma once

#include <cstdint>

struct PlayerRecord {
  int32_t lives;
  int32_t invulnerability;  // game steps left in which the player cannot be shot
  int32_t lifeTime;         // VBLs in play since the last life was lost
  int32_t playTime;         // VBLs in play since the game started
  int32_t timesShot;        // times hit by enemy fire
  int32_t hasPlayed;        // 1 once the player has started in this game
  int32_t shots;            // shells fired in the wave
  int32_t hits;             // shots that hit something in the wave
  int32_t kills;            // enemies killed in the wave
  int32_t breakablesHit;    // in the wave
  int32_t innocentsHit;     // in the wave
  int32_t hitPercent;       // computed by the statistics
  int32_t score;
  int32_t waveScore;
  int32_t waveKills;        // counted for the kill-lead award
  int32_t killLeadAwards;
  int32_t waveBreakables;   // counted for the breakables award
  int32_t breakableAwards;
  int32_t weapon;           // 0..2
  int32_t shells;           // shells left in the clip
  int32_t retriggerTime;    // VBLcounter at which an auto-fire weapon fires again
  int32_t pickupTime;       // VBLcounter of the last weapon pick-up
  int32_t crackFrame;       // broken-glass picture: 232..240, 241 none
  int32_t crackTime;        // VBLcounter of the last crack step
  int32_t bestStreak;
  int32_t streak;           // current run of hitting shots
  int32_t lastLongStreak;   // a streak above 6 that has just ended
  int32_t streakAwardPending;
  int32_t breakablesAwardPending;
  int32_t killLeadAwardPending;
};

constexpr int kPlayers = 2;
constexpr int kNoCrackFrame = 241;
constexpr int kWaveInvulnerability = 120;      // game steps after a new wave
constexpr int kContinueInvulnerability = 300;  // after a continue or a lost life

extern PlayerRecord player[kPlayers];
// A start switch seen for player 0 and 1 in this step.
extern int start_hit[kPlayers];
// A living helicopter is in the current movie frame (written by the target
// processing). The loop's own flag, ChopperSoundOn, is the sound codes'.
extern int ChopperPresent;

// Game reset (a new game, and both players whenever attract mode is entered).
void InitPlayer(int p);
// Between two segments of a mission: the wave's counts, a short
// invulnerability, the clip refilled (never cut down).
void InitPlayerWave(int p);
// Player p has just been made active by a paid start.
void StartPlayer(int p);
// Player p, waiting to continue, has paid.
void ContinuePlayer(int p);
// The has-played field of player p.
int HasPlayed(int p);
// The first of the state machine's per-step bookkeeping: starts and
// continues, and the end of a continue wait that ran out.
void CheckForStartContinue(void);
// Refreshes start_hit; the switches count only in the first step of a batch.
void ReadStartSwitches(void);
// Starts or stops the helicopter loop as a helicopter is in the frame, in
// play and attract; in any other state a running loop is stopped.
void UpdateChopperSFX(void);
// Adds DeltaVBL to the life and play times of each active player in play.
// (The state machine's bookkeeping does the same itself.)
void UpdatePlayerTimers(void);
