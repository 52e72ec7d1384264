// The money (credits display, continues and player states): whether each
// player is idle, active or waiting to continue, the paid start and continue,
// the continue count-down panels and the credit, free-play and start
// prompts. HandleMoney runs in the state machine's per-step bookkeeping; the
// count-down digits are drawn at render time by BlitContinueNum.
#pragma once

#include <cstdint>

struct Ob;
struct Viewport;

constexpr int PLAYER_IDLE = 0;
constexpr int PLAYER_ACTIVE = 1;
constexpr int PLAYER_CONTINUE_WAIT = 2;

extern int PlayerState[2];
extern int PlayerContinues[2];  // continues used in the game (0 at a start)
extern uint32_t StopPlayerVBL;  // VBLcounter when a player last began to wait
// Both players idle after a count-down: no start or continue is accepted.
extern int GameOver;
// (Its render switch ShowContinue is the render callback's, framework/render.h;
// blitCreds is the text drawing's, game/blit.h.)

// The continue panel of each player.
struct ContinueSlider {
  int32_t state;      // 0 idle or sliding back, 1 running
  int32_t slide;      // pixels the panel is out
  int32_t count;      // seconds left, 20 down to 0
  uint32_t lastTick;  // VBLcounter of the last count step
};
extern ContinueSlider cont_slider_ctl[2];

// The seconds a count-down starts from, the VBLs of one of them, and how far
// a panel comes out before it counts.
constexpr int kContinueSeconds = 20;
constexpr uint32_t kContinueTickVBLs = 60;
constexpr int kContinueSlideOut = 90;

// The labels and panels, all made hidden by InitMoney (null while not made):
// the credits and free-play labels, each player's start prompt and continue
// panel.
extern Ob* credit_obptr;
extern Ob* freeplay_obptr;
extern Ob* prompt_obptr[2];
extern Ob* continue_obptr[2];

// Once, by GameInit.
void InitMoney(void);
// Once per step in the bookkeeping.
void HandleMoney(void);
// 1 when player p is in that state (0 for a p other than 0 or 1).
int PlayerIdle(int p);
int PlayerActive(int p);
int PlayerContinueWait(int p);
// The players in that state.
int NumActive(void);
int NumContinueWait(void);
int NumIdle(void);
// 1 when an idle player was made active by paying one credit.
int AttemptToStart(int p);
// 1 when a waiting player was made active by paying; a refused payment makes
// the count-down take its next step at once.
int AttemptToContinue(int p);
// An active player begins to wait for a continue; 1 when it did.
int StopPlayer(int p);
// A player that is not idle becomes idle; 1 when it changed.
int EndGamePlayer(int p);
// Player p's count-down drops to 0.
void KillContinue(int p);
// Set or clear bit p of ShowContinue.
void BlitContinue(int p);
void ClearContinue(int p);
// Render time: player p's count-down digits on its panel (any p but 1 draws
// player 0's).
void BlitContinueNum(Viewport* vp, int p);
// Hides both start prompts.
void HidePrompt(void);
