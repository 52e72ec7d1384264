// The launched-target rooms (launchrooms.h): the steps of the shark, duck,
// submarine, head and rock rooms and their launch operations. Side rooms
// launch every 180 VBLs and twice on each counted hit; the drop rooms every
// 15 VBLs. No room launches in its last 120 VBLs.
#include "game/launchrooms.h"

#include <cstdint>

#include "framework/gameloop.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "game/framedefs.h"
#include "game/game.h"
#include "game/rooms.h"
#include "game/roomtargets.h"
#include "game/targets.h"

const int headtab[6] = {0, 1, 2, 3, 4, 5};

namespace {

constexpr int kScreenWidth = 320;

// VBLs between timed launches (the test is strict).
constexpr uint32_t kSideInterval = 180;
constexpr uint32_t kDropInterval = 15;
constexpr uint32_t kSwimmerInterval = 240;
// Swimmers stop coming this many VBLs before the room ends.
constexpr int kSwimmerLastLaunch = 240;

// VBLs per animation step of heads and rocks; each step also speeds up
// their fall by a pixel per move.
constexpr int32_t kDropPeriod = 15;

// What a side launch puts into its slot. The period is `slowest` - speed,
// so faster targets animate faster.
struct SideKind {
  int32_t kind;
  int32_t firstFrame, lastFrame;
  int32_t slowest;
  bool swimmer;  // its pictures face the other way
};

constexpr SideKind kShark{TARGET_SHARK, 0, 27, 4, false};
constexpr SideKind kSwimmer{TARGET_SWIMMER, 28, 45, 8, true};
constexpr SideKind kDuck{TARGET_DUCK, 0, 1, 4, false};
constexpr SideKind kSub{TARGET_SUB, 0, 4, 4, false};

int32_t FrameWidth(int frame) {
  if (pTargetTable == nullptr || frame < 0 || frame >= pTargetFrames) return 0;
  return pTargetTable[frame].width;
}

void SetMirror(Ob* ob, bool mirrored) {
  const int16_t f = ob_get_flags(ob);
  ob_set_flags(ob, mirrored ? int16_t(f | OB_MIRROR) : int16_t(f & ~OB_MIRROR));
}

// 1 when a slot was free. The draws come in the order side, y, speed.
int LaunchFromSide(const SideKind& k) {
  const int slot = FreeTargetSlot();
  if (slot < 0) return 0;
  Target& t = target[slot];
  t.active = 1;
  t.kind = k.kind;
  const bool fromRight = Random(10) < 5;
  SetMirror(t.ob, fromRight == k.swimmer);
  // From the left the target starts just off screen by the width of the
  // frame it enters with (not the one its slot showed last, which could
  // leave it off screen and retire it at once).
  t.x = fromRight ? kScreenWidth : -FrameWidth(k.firstFrame);
  t.y = Random(160) + 20;
  const int32_t speed = Random(2) + 1;
  t.dx = fromRight ? -speed : speed;
  t.dy = 0;
  t.firstFrame = k.firstFrame;
  t.lastFrame = k.lastFrame;
  t.period = k.slowest - speed;
  t.frame = t.firstFrame;
  t.timer = 0;
  return 1;
}

// A target above the screen that starts to fall; null when no slot is free.
Target* DropFromAbove(int32_t kind) {
  const int slot = FreeTargetSlot();
  if (slot < 0) return nullptr;
  Target& t = target[slot];
  t.active = 1;
  t.kind = kind;
  SetMirror(t.ob, false);
  t.x = Random(216) + 40;
  t.y = -100;
  t.dx = 0;
  t.dy = 1;
  t.period = kDropPeriod;
  t.timer = 0;
  return &t;
}

// The room's timed launch, while the room has time left for new targets.
void TimedLaunch(uint32_t interval, void (*launch)(void)) {
  if (SecretTimer > kRoomLastLaunch && VBLcounter - vbltimer[0] > interval) {
    vbltimer[0] = VBLcounter;
    launch();
  }
}

// A counted hit in a side room: one room hit, and two more targets.
void SideHit(int p, void (*launch)(void)) {
  CountRoomHit(p);
  if (SecretTimer > kRoomLastLaunch) {
    launch();
    launch();
  }
}

void SharkHit(int p) { SideHit(p, LaunchShark); }
void DuckHit(int p) { SideHit(p, LaunchDuck); }
void SubHit(int p) { SideHit(p, LaunchSub); }

// The head room's timed launch, whose result it does not need.
void DropHead(void) { LaunchHead(); }

}  // namespace

void LaunchShark(void) { LaunchFromSide(kShark); }
void LaunchDuck(void) { LaunchFromSide(kDuck); }
void LaunchSub(void) { LaunchFromSide(kSub); }
int LaunchSwimmer(void) { return LaunchFromSide(kSwimmer); }

int LaunchHead(void) {
  Target* t = DropFromAbove(TARGET_HEAD);
  if (t == nullptr) return 0;
  if (++HeadIndex >= 6) HeadIndex = 0;
  t->firstFrame = t->lastFrame = t->frame = headtab[HeadIndex];
  return 1;
}

void LaunchRock(void) {
  Target* t = DropFromAbove(TARGET_ROCK);
  if (t == nullptr) return;
  t->firstFrame = 0;
  t->lastFrame = 4;
  t->frame = 0;
}

void SharkPlay(void) {
  TimedLaunch(kSideInterval, LaunchShark);
  // A swimmer that finds no free slot is tried again on the next step.
  if (GameOptions.content != 0 && SecretTimer > kSwimmerLastLaunch &&
      VBLcounter - vbltimer[3] > kSwimmerInterval && LaunchSwimmer() == 1)
    vbltimer[3] = VBLcounter;
  RoomShots(0, SharkHit);
}

void Duck2Play(void) {
  TimedLaunch(kSideInterval, LaunchDuck);
  RoomShots(0, DuckHit);
}

void SubPlay(void) {
  TimedLaunch(kSideInterval, LaunchSub);
  RoomShots(0, SubHit);
}

void HeadPlay(void) {
  TimedLaunch(kDropInterval, DropHead);
  RoomShots(0, CountRoomHit);
}

void RockPlay(void) {
  TimedLaunch(kDropInterval, LaunchRock);
  RoomShots(0, CountRoomHit);
}
