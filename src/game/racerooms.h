// The race and balloon rooms: contests of the two players over 720 VBLs.
// Each player has a button at the bottom of the screen and only hits on
// the player's own button count. In the car and horse races each counted
// hit moves the player's steed 4 pixels right; in the clown room every
// fifth inflates the player's balloon by one frame. The first steed over
// the finish line, or the first balloon to burst, wins 5000 points.
#pragma once

#include <cstdint>

// One player's steed (car or horse) and button, by target slot.
struct SteedCtrl {
  int steed;
  int button;
  uint8_t finished;  // the steed has reached the finish line
};

// One player's balloon and button, by target slot.
struct BalloonCtrl {
  int balloon;
  int button;
  int hits;          // counted button hits since the last inflation, 0..4
  uint8_t finished;  // the balloon has burst
};

// Index 0 the left player.
extern SteedCtrl Steed[2];
extern BalloonCtrl Balloon[2];

// Points for the first steed home or the first balloon to burst.
constexpr int kRaceBonus = 5000;

// Constructors: the slot of the new target, -1 when every slot is in play.
int MakeRaceButton(int x, int y);
int MakeSteed(int x, int y, int firstFrame, int lastFrame);
int MakeClownButton(int x, int y);
int MakeBalloon(int x, int y, int firstFrame, int lastFrame);

// Moves the steed `step` pixels right and, unless timer is -1, sets its
// animation timer; true once it stands at or past finishX.
bool MoveSteed(int slot, int finishX, int step, int timer);
// Counts the balloon's timer down from `timer` (-1: leave it alone) and,
// when it runs out, inflates it by a frame; true when it has just burst.
bool BalloonUpdate(int slot, int timer);
