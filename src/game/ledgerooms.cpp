// The ledge, brick-wall and board rooms (ledgerooms.h): their constructors,
// the placements of the ledge and brick-wall set-ups, and the three steps.
#include "game/ledgerooms.h"

#include <cstdint>

#include "engine/heap.h"
#include "framework/gameloop.h"
#include "framework/ob.h"
#include "game/framedefs.h"
#include "game/game.h"
#include "game/player.h"
#include "game/rooms.h"
#include "game/roomtargets.h"
#include "game/targets.h"

const int Holes[8][2] = {{36, 22}, {165, 15}, {240, 50}, {81, 84}, {151, 94}, {17, 141}, {132, 166}, {234, 140}};

int ReflectorIndex = -1;

namespace {

constexpr int kHoleCount = 8;

// The board makes targets only this long after the room began, a new one
// every so many VBLs (both tests are strict), and shows each for 50 to 59
// VBLs.
constexpr uint32_t kBoardWindow = 1320;
constexpr uint32_t kBoardInterval = 20;
constexpr int32_t kBoardPeriod = 60;
constexpr int32_t kBoardShowMin = 50;

// Where the walkers and the wall stand.
constexpr int kWalkerSpeed = 2;
constexpr int kBrickRows[] = {26, 48, 70, 92, 114, 136};
constexpr int kBricksPerRow = 8;

void FrameSize(int frame, int32_t& w, int32_t& h) {
  w = h = 0;
  if (pTargetTable == nullptr || frame < 0 || frame >= pTargetFrames) return;
  w = pTargetTable[frame].width;
  h = pTargetTable[frame].height;
}

void SetMirror(Ob* ob, bool mirrored) {
  const int16_t f = ob_get_flags(ob);
  ob_set_flags(ob, mirrored ? int16_t(f | OB_MIRROR) : int16_t(f & ~OB_MIRROR));
}

// Gives the slot a new engine-heap bounds block of n ints; null (and no
// change) when the heap has none. A block left by the slot's last target is
// released first, so a reused slot does not lose it.
int32_t* NewBounds(Target& t, int n) {
  auto* block = static_cast<int32_t*>(MallocAttrib(uint32_t(n) * sizeof(int32_t), 0));
  if (block == nullptr) return nullptr;
  if (t.bounds != nullptr) MemoryFree(nullptr, t.bounds);
  t.bounds = block;
  return block;
}

// A target that never moves or animates on its own, showing `frame`.
void StillTarget(Target& t, int kind, int x, int y, int frame, int32_t period, int32_t timer) {
  t.active = 1;
  t.kind = kind;
  SetMirror(t.ob, false);
  t.x = x;
  t.y = y;
  t.dx = t.dy = 0;
  t.period = period;
  t.timer = timer;
  t.firstFrame = t.lastFrame = t.frame = frame;
  SetTargetGFX(t.index, frame);
}

bool InBoardWindow() { return VBLcounter - vbltimer[2] < kBoardWindow; }

bool RecentHole(int h) {
  for (int r : RecentHoles)
    if (r == h) return true;
  return false;
}

void BrickWallHit(int p) {
  if (HitTargetIndex[p] == ReflectorIndex)
    player[p].score += kReflectorBonus;
  else
    SecretHits[p] += 1;
}

void BoardHit(int p) {
  SecretHits[p] += 1;
  if (InBoardWindow()) {
    MakeBoardTarget(0);
    MakeBoardTarget(0);
  }
}

}  // namespace

void MakeLedgeWalker(int frame, int left, int right, int speed, int groundY) {
  const int slot = FreeTargetSlot();
  if (slot < 0) return;
  Target& t = target[slot];
  int32_t* bounds = NewBounds(t, 2);
  if (bounds == nullptr) return;
  bounds[0] = left;
  bounds[1] = right;
  t.active = 1;
  t.kind = TARGET_LEDGE_WALKER;
  const int side = Random(10);
  int32_t w, h;
  FrameSize(frame, w, h);
  const int span = right - left;
  // The draws come in the order side, x, speed (Random(1) always gives 0).
  if (side < 5) {  // walking right
    SetMirror(t.ob, false);
    t.x = left + Random(span - w);
    t.y = groundY - h;
    t.dx = speed + Random(1);
  } else {  // walking left, drawn mirrored
    SetMirror(t.ob, true);
    t.x = left + Random(span - w) + w;
    t.y = groundY - h;
    t.dx = -(speed + Random(1));
  }
  t.dy = 0;
  t.period = t.timer = kTargetNever;
  t.firstFrame = t.lastFrame = t.frame = frame;
  SetTargetGFX(slot, frame);
}

void MakeBrick(int x, int y, int frame) {
  const int slot = FreeTargetSlot();
  if (slot < 0) return;
  StillTarget(target[slot], TARGET_BRICK, x, y, frame, kTargetNever, kTargetNever);
}

int MakeReflectingTarget(int xMin, int yMin, int xMax, int yMax, int frame) {
  const int slot = FreeTargetSlot();
  if (slot < 0) return -1;
  Target& t = target[slot];
  int32_t w, h;
  FrameSize(frame, w, h);
  int32_t* bounds = NewBounds(t, 4);
  if (bounds == nullptr) return -1;
  bounds[0] = xMin;
  bounds[1] = xMax - w;
  bounds[2] = yMin;
  bounds[3] = yMax - h;
  // Higher priorities are drawn in front, so at 999 the reflector passes
  // behind the bricks (1000); the brick under the gun also wins the shot,
  // being in a lower slot.
  ob_set_priority(t.ob, 999);
  t.active = 1;
  t.kind = TARGET_REFLECTOR;
  SetMirror(t.ob, false);
  t.x = xMin + (xMax - xMin) / 2 - w;
  t.y = yMin + (yMax - yMin) / 2 - h;
  t.dx = Random(10) < 5 ? 4 : -4;
  t.dy = Random(10) < 5 ? 3 : -3;
  t.period = t.timer = kTargetNever;
  t.firstFrame = t.lastFrame = t.frame = frame;
  SetTargetGFX(slot, frame);
  return slot;
}

void MakeBoardTarget(int frame) {
  if (target == nullptr) return;
  int hole = -1;
  for (int attempt = 0; attempt < NumTargets && hole < 0; ++attempt) {
    const int h = Random(kHoleCount);
    // Slot h shows hole h: an array too short for the hole has no slot.
    if (h < NumTargets && target[h].active == 0 && !RecentHole(h)) hole = h;
  }
  if (hole < 0) return;
  StillTarget(target[hole], TARGET_BOARD, Holes[hole][0], Holes[hole][1], frame, kBoardPeriod,
              Random(10) + kBoardShowMin);
}

void PlaceLedge(void) {
  // One walker in the left and one in the right half of each ledge.
  MakeLedgeWalker(0, 14, 148, kWalkerSpeed, 70);
  MakeLedgeWalker(1, 14, 148, kWalkerSpeed, 132);
  MakeLedgeWalker(2, 14, 148, kWalkerSpeed, 202);
  MakeLedgeWalker(1, 174, 304, kWalkerSpeed, 70);
  MakeLedgeWalker(2, 174, 304, kWalkerSpeed, 132);
  MakeLedgeWalker(0, 174, 304, kWalkerSpeed, 202);
}

void PlaceCompuBrick(void) {
  // The two brick pictures alternate every 14 pixels.
  for (int y : kBrickRows)
    for (int k = 0; k < kBricksPerRow; ++k) {
      MakeBrick(38 + 28 * k, y, 1);
      MakeBrick(52 + 28 * k, y, 2);
    }
  ReflectorIndex = MakeReflectingTarget(50, 38, 271, 161, 0);
}

// Walkers stay in play, so each can be hit again and again.
void LedgePlay(void) { RoomShots(0, CountRoomHit); }

void CompuBrickPlay(void) { RoomShots(1, BrickWallHit); }

void BoardPlay(void) {
  if (InBoardWindow() && VBLcounter - vbltimer[0] > kBoardInterval) {
    vbltimer[0] = VBLcounter;
    MakeBoardTarget(0);
  }
  RoomShots(1, BoardHit);
}
