// The ledge, brick-wall and board rooms: the walkers' places and directions
// and their hits again and again; the wall of 96 bricks and the reflector
// behind it, its bonus to the first shot only and the brick that wins a shot
// over it, a wall shot bare that still runs its time; the board's targets
// by time and by hit inside its window, the holes it avoids, the attempts
// that fail; and the bounds blocks when the heap has none or a slot is
// reused.
#include "game/ledgerooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "engine/heap.h"
#include "engine/misc.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/ob.h"
#include "game/anim.h"
#include "game/framedefs.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/player.h"
#include "game/rooms.h"
#include "game/roomtargets.h"
#include "game/targets.h"
#include "targets_fixture.h"

namespace {

constexpr uint32_t kStart = 1000;  // VBLcounter at each room's set-up

int Active() {
  int n = 0;
  for (int i = 0; i < NumTargets; ++i) n += target[i].active != 0;
  return n;
}

// The RNG state after n more draws from `seed`.
uint32_t SeedAfter(uint32_t seed, int n) {
  const uint32_t keep = _randomseed;
  SetRandomSeed(seed);
  for (int i = 0; i < n; ++i) RandomNumber();
  const uint32_t after = _randomseed;
  _randomseed = keep;
  return after;
}

class LedgeRooms : public targetfx::RoomTest {
 protected:
  static void Enter(void (*init)(void)) {
    VBLcounter = kStart;
    SecretHits[0] = SecretHits[1] = 0;
    init();
  }
  // One step a VBL after the last; with `still` the targets do not move in it.
  static void Step(void (*play)(void), bool still = false) {
    if (still) TargetMoveCount = 1;
    VBLcounter += 1;
    play();
  }
  static int Shown(int slot, int bankFirst) {
    const int f = RoomFrameOf(target[slot].ob);
    return f < 0 ? -1 : f - bankFirst;
  }
};

TEST_F(LedgeRooms, SixWalkersStandOnTheThreeLedgesFacingTheWayTheirDrawSays) {
  struct Walker {
    int frame, left, right, y, w;
  };
  // y = ground line - frame height (51, 48, 40).
  const Walker want[6] = {{0, 14, 148, 19, 48},  {1, 14, 148, 84, 36},  {2, 14, 148, 162, 48},
                          {1, 174, 304, 22, 36}, {2, 174, 304, 92, 48}, {0, 174, 304, 151, 48}};
  std::set<bool> directions;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // The draws of each walker: side, then x within the ledge, then Random(1).
    SetRandomSeed(seed);
    int side[6], offset[6];
    for (int i = 0; i < 6; ++i) {
      side[i] = Random(10);
      offset[i] = Random(want[i].right - want[i].left - want[i].w);
      Random(1);
    }
    SetRandomSeed(seed);
    Enter(InitLedgeRoom);
    EXPECT_EQ(GameState, GS_ROOM_LEDGE);
    EXPECT_EQ(SecretTimer, 900);
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      const Target& t = target[i];
      const bool right = side[i] < 5;
      directions.insert(right);
      EXPECT_NE(t.active, 0);
      EXPECT_EQ(t.kind, TARGET_LEDGE_WALKER);
      EXPECT_EQ(t.x, want[i].left + offset[i] + (right ? 0 : want[i].w));
      EXPECT_EQ(t.y, want[i].y);
      EXPECT_EQ(t.dx, right ? 2 : -2);
      EXPECT_EQ(t.dy, 0);
      EXPECT_EQ((t.ob->flags & OB_MIRROR) != 0, !right);
      ASSERT_NE(t.bounds, nullptr);
      EXPECT_EQ(t.bounds[0], want[i].left);
      EXPECT_EQ(t.bounds[1], want[i].right);
      EXPECT_EQ(t.frame, want[i].frame);
      EXPECT_EQ(t.timer, kTargetNever);
      EXPECT_EQ(Shown(i, kRoomLedgeFirst), want[i].frame);
      EXPECT_EQ(t.ob->pixw, want[i].w);
    }
    EXPECT_EQ(target[6].active, 0);
    ClearAllTargets();
  }
  EXPECT_EQ(directions.size(), 2u);  // both ways seen
}

TEST_F(LedgeRooms, AWalkerCanBeHitAgainAndAgainAndEachHitCounts) {
  Enter(InitLedgeRoom);
  for (int k = 0; k < 40; ++k) {
    // At the walkers' middles; a step moves them 2 pixels at most.
    const Target& a = target[0];
    const Target& b = target[5];
    Shoot(0, a.x + 24, a.y + 25);
    Shoot(1, b.x + 24, b.y + 25);
    Step(LedgePlay);
  }
  EXPECT_EQ(SecretHits[0], 40);
  EXPECT_EQ(SecretHits[1], 40);
  EXPECT_EQ(Active(), 6);
  EXPECT_EQ(Miss[0].active, 0);
  EXPECT_EQ(Miss[1].active, 0);
}

TEST_F(LedgeRooms, TheWallIs96BricksInRowsOfSixteenWithTheReflectorBehindThemInSlot96) {
  SetRandomSeed(5);
  const int dx = Random(10) < 5 ? 4 : -4;
  const int dy = Random(10) < 5 ? 3 : -3;
  SetRandomSeed(5);
  Enter(InitCompuBrickRoom);
  EXPECT_EQ(GameState, GS_ROOM_COMPUBRICK);
  ASSERT_EQ(NumTargets, 100);
  const int rows[6] = {26, 48, 70, 92, 114, 136};
  for (int r = 0; r < 6; ++r)
    for (int j = 0; j < 16; ++j) {
      const int slot = 16 * r + j;
      SCOPED_TRACE(slot);
      const Target& t = target[slot];
      EXPECT_NE(t.active, 0);
      EXPECT_EQ(t.kind, TARGET_BRICK);
      EXPECT_EQ(t.x, 38 + 14 * j);
      EXPECT_EQ(t.y, rows[r]);
      EXPECT_EQ(t.dx | t.dy, 0);
      EXPECT_EQ(t.frame, 1 + j % 2);
      EXPECT_EQ(Shown(slot, kRoomCompuBrickFirst), 1 + j % 2);
      EXPECT_EQ(t.ob->pixw, 27);
      EXPECT_EQ(t.ob->pixh, 23);
      EXPECT_EQ(t.ob->priority, 1000);
    }
  EXPECT_EQ(ReflectorIndex, 96);
  const Target& r = target[96];
  EXPECT_EQ(r.kind, TARGET_REFLECTOR);
  ASSERT_NE(r.bounds, nullptr);
  EXPECT_EQ(std::vector<int>(r.bounds, r.bounds + 4), (std::vector<int>{50, 249, 38, 139}));
  EXPECT_EQ(r.x, 138);
  EXPECT_EQ(r.y, 77);
  EXPECT_EQ(r.dx, dx);
  EXPECT_EQ(r.dy, dy);
  EXPECT_EQ(r.ob->pixw, 22);
  EXPECT_EQ(Shown(96, kRoomCompuBrickFirst), 0);
  for (int i = 97; i < 100; ++i) EXPECT_EQ(target[i].active, 0);
  // Drawn behind every brick: later from the head of the object list.
  int position = 0, reflectorAt = -1, lastBrickAt = -1;
  for (ObLink* l = obroot.next; l != &obroot; l = l->next, ++position) {
    if (l == r.ob) reflectorAt = position;
    for (int i = 0; i < 96; ++i)
      if (l == target[i].ob) lastBrickAt = position;
  }
  EXPECT_GT(reflectorAt, lastBrickAt);
}

TEST_F(LedgeRooms, TheBrickOverTheReflectorTakesTheShotAndTheReflectorPaysOnlyItsFirstStep) {
  Enter(InitCompuBrickRoom);
  player[0].score = 100;
  player[1].score = 200;
  // The reflector's middle, (149, 88), lies inside one brick only: row 2,
  // the eighth (x 136).
  Shoot(0, 149, 88);
  Step(CompuBrickPlay, true);
  EXPECT_EQ(target[39].active, 0);
  EXPECT_NE(target[96].active, 0);
  EXPECT_EQ(SecretHits[0], 1);
  EXPECT_EQ(player[0].score, 100);

  // Both players on the bare reflector in one step: both are paid.
  Shoot(0, 149, 88);
  Shoot(1, 149, 88);
  Step(CompuBrickPlay, true);
  EXPECT_EQ(target[96].active, 0);
  EXPECT_EQ(player[0].score, 100 + kReflectorBonus);
  EXPECT_EQ(player[1].score, 200 + kReflectorBonus);
  EXPECT_EQ(SecretHits[0], 1);
  EXPECT_EQ(SecretHits[1], 0);

  // Gone: the next shot there is a miss.
  Miss[0].active = 0;
  Shoot(0, 149, 88);
  Step(CompuBrickPlay, true);
  EXPECT_NE(Miss[0].active, 0);
  EXPECT_EQ(player[0].score, 100 + kReflectorBonus);
}

TEST_F(LedgeRooms, AWallShotBareStillRunsItsFull900VBLs) {
  Enter(InitCompuBrickRoom);
  int steps = 0;
  while (GameState == GS_ROOM_COMPUBRICK && steps < 2000) {
    // Each brick's middle lies in that brick and none of a lower slot.
    if (steps < 96) Shoot(0, target[steps].x + 13, target[steps].y + 11);
    ++steps;
    VBLcounter += 1;
    SecretTimer -= DeltaVBL;
    GameMain();
    if (steps == 96) {
      for (int i = 0; i < 96; ++i) EXPECT_EQ(target[i].active, 0) << i;
      EXPECT_EQ(SecretHits[0], 96);
      EXPECT_EQ(GameState, GS_ROOM_COMPUBRICK);
    }
  }
  EXPECT_EQ(steps, 900);
  EXPECT_EQ(GameState, GS_ROOM_END);
}

TEST_F(LedgeRooms, TheBoardMakesATargetEvery20VBLsOnlyIn1320VBLsFromItsStart) {
  Enter(InitBoardRoom);
  EXPECT_EQ(GameState, GS_ROOM_BOARD);
  EXPECT_EQ(Active(), 0);
  std::vector<int> madeAt;
  for (int k = 1; k <= 1400; ++k) {
    // An empty board with no recent holes: every making succeeds.
    for (int i = 0; i < NumTargets; ++i) RetireTarget(i);
    std::fill(std::begin(RecentHoles), std::end(RecentHoles), -1);
    Step(BoardPlay);
    if (Active() == 1) madeAt.push_back(k);
    ASSERT_LE(Active(), 1);
  }
  // The first at once, then each 21 VBLs later, the last before 1320.
  std::vector<int> want;
  for (int k = 1; k <= 1303; k += 21) want.push_back(k);
  EXPECT_EQ(madeAt, want);
}

TEST_F(LedgeRooms, AHitOnTheBoardCountsAndMakesTwoMoreOnlyInsideTheWindow) {
  struct Case {
    uint32_t at;  // VBLs after the start of the step with the shot
    int made;
  };
  for (const Case c : {Case{1319, 2}, Case{1320, 0}}) {
    SCOPED_TRACE(c.at);
    Enter(InitBoardRoom);
    MakeBoardTarget(0);
    ASSERT_EQ(Active(), 1);
    int h = 0;
    while (target[h].active == 0) ++h;
    VBLcounter = kStart + c.at - 1;
    vbltimer[0] = VBLcounter;  // no timed target in this step
    Shoot(0, Holes[h][0] + 17, Holes[h][1] + 17);
    Step(BoardPlay);
    EXPECT_EQ(SecretHits[0], 1);
    EXPECT_EQ(target[h].active, 0);
    EXPECT_EQ(RecentHoles[0], h);
    EXPECT_EQ(Active(), c.made);
    ClearAllTargets();
  }
}

TEST_F(LedgeRooms, BoardTargetsShowInTheirHolesAndAvoidTheLastFourVacated) {
  Enter(InitBoardRoom);
  VBLcounter = kStart + 5000;  // past the window: the room makes nothing itself
  std::vector<int> vacated;
  std::set<int> timers;
  for (int made = 0; made < 100;) {
    MakeBoardTarget(0);
    if (Active() == 0) continue;  // the attempts all failed: try again
    ASSERT_EQ(Active(), 1);
    int h = 0;
    while (target[h].active == 0) ++h;
    SCOPED_TRACE(made);
    for (size_t i = vacated.size() >= 4 ? vacated.size() - 4 : 0; i < vacated.size(); ++i)
      EXPECT_NE(h, vacated[i]);
    const Target& t = target[h];
    EXPECT_EQ(t.kind, TARGET_BOARD);
    EXPECT_EQ(t.x, Holes[h][0]);
    EXPECT_EQ(t.y, Holes[h][1]);
    EXPECT_EQ(t.period, 60);
    timers.insert(t.timer);
    EXPECT_EQ(t.ob->pixw, 35);
    EXPECT_EQ(t.ob->flags & OB_MIRROR, 0);
    Shoot(0, t.x + 17, t.y + 17);
    Step(BoardPlay);
    ASSERT_EQ(t.active, 0);
    vacated.push_back(h);
    ++made;
  }
  EXPECT_EQ(SecretHits[0], 100);
  EXPECT_GE(*timers.begin(), 50);
  EXPECT_LE(*timers.rbegin(), 59);
  // The holes named.
  const int want[8][2] = {{36, 22}, {165, 15}, {240, 50}, {81, 84}, {151, 94}, {17, 141}, {132, 166}, {234, 140}};
  for (int h = 0; h < 8; ++h) EXPECT_TRUE(Holes[h][0] == want[h][0] && Holes[h][1] == want[h][1]) << h;
}

TEST_F(LedgeRooms, NoBoardTargetIsMadeWhenEightAttemptsFindNoHole) {
  // Holes 0-3 recent, 4-6 showing; hole 7 showing too, or free but never drawn.
  uint32_t missSeven = 1;
  for (;; ++missSeven) {
    SetRandomSeed(missSeven);
    bool drawn = false;
    for (int i = 0; i < 8; ++i) drawn = drawn || Random(8) == 7;
    if (!drawn) break;
  }
  struct Case {
    const char* name;
    bool sevenShowing;
    uint32_t seed;
  };
  for (const Case& c : {Case{"every hole recent or showing", true, 1}, Case{"free hole missed", false, missSeven}}) {
    SCOPED_TRACE(c.name);
    Enter(InitBoardRoom);
    for (int i = 0; i < 4; ++i) RecentHoles[i] = i;
    for (int h = 4; h < 8; ++h) target[h].active = h < 7 || c.sevenShowing;
    SetRandomSeed(c.seed);
    MakeBoardTarget(0);
    for (int h = 0; h < 4; ++h) EXPECT_EQ(target[h].active, 0);
    EXPECT_EQ(target[7].active != 0, c.sevenShowing);
    EXPECT_EQ(_randomseed, SeedAfter(c.seed, 8));  // eight attempts, no timer drawn
    ClearAllTargets();
  }
}

TEST_F(LedgeRooms, AnArrayShorterThanTheBoardUsesOnlyTheHolesItHasSlotsFor) {
  Enter(InitBoardRoom);
  InitTargets(4);
  pTargetTable = board_frame_def.data();
  pTargetFrames = int(board_frame_def.size());
  pTargetData = BoardFrames;
  int made = 0;
  for (int k = 0; k < 50; ++k) {
    for (int i = 0; i < 4; ++i) RetireTarget(i);
    std::fill(std::begin(RecentHoles), std::end(RecentHoles), -1);
    MakeBoardTarget(0);
    for (int i = 0; i < 4; ++i)
      if (target[i].active != 0) {
        ++made;
        EXPECT_EQ(target[i].x, Holes[i][0]);
      }
  }
  EXPECT_GT(made, 0);
}

TEST_F(LedgeRooms, AWalkerOrReflectorIsNotMadeWithoutABoundsBlockAndAReusedSlotKeepsNoOldOne) {
  Enter(InitLedgeRoom);
  ASSERT_EQ(Active(), 6);
  void* heap = _GlobalMemoryPool;
  _GlobalMemoryPool = nullptr;  // the heap has nothing to give
  MakeLedgeWalker(0, 14, 148, 2, 70);
  EXPECT_EQ(MakeReflectingTarget(50, 38, 271, 161, 0), -1);
  _GlobalMemoryPool = heap;
  EXPECT_EQ(target[6].active, 0);
  EXPECT_EQ(target[6].bounds, nullptr);
  EXPECT_EQ(target[6].ob->priority, 1000);

  // A new walker in a retired walker's slot: the old block is released.
  RetireTarget(0);
  const uint32_t avail = GlobalMemoryAvail();
  MakeLedgeWalker(1, 174, 304, 2, 70);
  EXPECT_NE(target[0].active, 0);
  EXPECT_EQ(target[0].bounds[0], 174);
  EXPECT_EQ(GlobalMemoryAvail(), avail);
}

}  // namespace
