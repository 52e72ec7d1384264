// The race and balloon rooms (racerooms.h): the car race, the horse race
// and the clown's balloons; their placements, constructors and steps.
#include "game/racerooms.h"

#include "framework/gameloop.h"
#include "framework/ob.h"
#include "game/anim.h"
#include "game/player.h"
#include "game/rooms.h"
#include "game/roomtargets.h"
#include "game/targets.h"

SteedCtrl Steed[2];
BalloonCtrl Balloon[2];

namespace {

// Where the buttons, steeds and balloons stand.
constexpr int kButtonY = 172;
constexpr int kRaceButtonX[2] = {52, 204};
constexpr int kClownButtonX[2] = {68, 228};
constexpr int kStepPixels = 4;
constexpr int kCarFinish = 186;
constexpr int kHorseFinish = 188;
// Counted button hits per inflation.
constexpr int kHitsPerInflation = 5;
// The burst: its sound, and the VBLs the burst picture stays.
constexpr int kBurstSound = 86;
constexpr int kBurstTime = 10;

bool ValidSlot(int slot) { return target != nullptr && slot >= 0 && slot < NumTargets; }

// Takes the first free slot for a still target of `kind` at (x, y).
Target* NewTarget(int kind, int x, int y) {
  const int slot = FreeTargetSlot();
  if (slot < 0) return nullptr;
  Target& t = target[slot];
  t.active = 1;
  t.kind = kind;
  ob_set_flags(t.ob, int16_t(ob_get_flags(t.ob) & ~OB_MIRROR));
  t.dx = t.dy = 0;
  t.x = x;
  t.y = y;
  return &t;
}

// A target that shows firstFrame and only changes when the room says so.
int MakeStill(int kind, int x, int y, int firstFrame, int lastFrame) {
  Target* t = NewTarget(kind, x, y);
  if (t == nullptr) return -1;
  t->firstFrame = t->frame = firstFrame;
  t->lastFrame = lastFrame;
  t->period = t->timer = kTargetNever;
  SetTargetGFX(t->index, t->frame);
  return t->index;
}

int MakeButton(int kind, int x, int y, int lastFrame) {
  Target* t = NewTarget(kind, x, y);
  if (t == nullptr) return -1;
  t->firstFrame = 0;
  t->lastFrame = lastFrame;
  t->period = 8;
  t->frame = 0;
  t->timer = kTargetNever;
  SetTargetGFX(t->index, 0);
  return t->index;
}

void PlaceRace(int leftFirst, int leftLast, int rightFirst, int rightLast, int x, int leftY, int rightY) {
  for (int p = 0; p < 2; ++p) Steed[p].button = MakeRaceButton(kRaceButtonX[p], kButtonY);
  Steed[0].steed = MakeSteed(x, leftY, leftFirst, leftLast);
  Steed[1].steed = MakeSteed(x, rightY, rightFirst, rightLast);
  Steed[0].finished = Steed[1].finished = 0;
}

// A counted hit of player p: only the player's own button moves the
// player's steed, and only until it has finished. `timer` 0 makes the
// horse show its next gallop frame on the next step; the car keeps its one.
void SteedHit(int p, int finishX, int timer) {
  SteedCtrl& s = Steed[p];
  if (s.finished != 0 || HitTargetIndex[p] != s.button) return;
  SecretHits[p] += 1;
  if (MoveSteed(s.steed, finishX, kStepPixels, timer)) s.finished = 1;
  // The left player, handled first, wins a finish in the same step.
  if (s.finished != 0 && Steed[1 - p].finished == 0) player[p].score += kRaceBonus;
}

void CarHit(int p) { SteedHit(p, kCarFinish, -1); }
void HorseHit(int p) { SteedHit(p, kHorseFinish, 0); }

void BalloonHit(int p) {
  BalloonCtrl& b = Balloon[p];
  if (b.finished != 0 || HitTargetIndex[p] != b.button) return;
  SecretHits[p] += 1;
  if (++b.hits < kHitsPerInflation) return;
  b.hits = 0;
  if (!BalloonUpdate(b.balloon, 0)) return;
  b.finished = 1;
  if (Balloon[1 - p].finished == 0) player[p].score += kRaceBonus;
}

}  // namespace

int MakeRaceButton(int x, int y) { return MakeButton(TARGET_RACE_BUTTON, x, y, 1); }
int MakeClownButton(int x, int y) { return MakeButton(TARGET_CLOWN_BUTTON, x, y, 0); }
int MakeSteed(int x, int y, int firstFrame, int lastFrame) {
  return MakeStill(TARGET_STEED, x, y, firstFrame, lastFrame);
}
int MakeBalloon(int x, int y, int firstFrame, int lastFrame) {
  return MakeStill(TARGET_BALLOON, x, y, firstFrame, lastFrame);
}

bool MoveSteed(int slot, int finishX, int step, int timer) {
  if (!ValidSlot(slot)) return false;
  Target& t = target[slot];
  t.x += step;
  if (timer != -1) t.timer = timer;
  return t.x >= finishX;
}

bool BalloonUpdate(int slot, int timer) {
  if (timer == -1 || !ValidSlot(slot)) return false;
  Target& t = target[slot];
  t.timer = timer - DeltaVBL;
  if (t.timer > 0) return false;
  t.timer = t.period;
  t.frame += 1;
  if (t.frame < t.lastFrame) {
    SetTargetGFX(slot, t.frame);
    return false;
  }
  StartCustomSFX(kBurstSound, 250, 0, 1088 - Random(129));
  SetTargetGFX(slot, t.frame);
  // HandleTargets retires a balloon whose timer runs out.
  t.timer = kBurstTime;
  return true;
}

void PlaceCarRace(void) { PlaceRace(2, 2, 3, 3, 18, 50, 138); }
void PlaceHorseRace(void) { PlaceRace(2, 3, 4, 5, 0, 25, 112); }

void PlaceClown(void) {
  for (int p = 0; p < 2; ++p) Balloon[p].button = MakeClownButton(kClownButtonX[p], kButtonY);
  Balloon[0].balloon = MakeBalloon(35, -4, 1, 11);
  Balloon[1].balloon = MakeBalloon(196, -4, 12, 22);
  for (BalloonCtrl& b : Balloon) b.hits = 0, b.finished = 0;
}

void CarRacePlay(void) { RoomShots(1, CarHit); }
void HorseRacePlay(void) { RoomShots(1, HorseHit); }
void ClownPlay(void) { RoomShots(1, BalloonHit); }
