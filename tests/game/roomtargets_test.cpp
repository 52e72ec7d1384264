// The bonus-room targets: the screen edges at which a target retires, the
// movement rhythm, the hit test and the reactions by kind, the animation
// timers, the walker's and the reflector's bounds, the shared part of a
// room step (misses and counted hits), and the release of the array.
#include "game/roomtargets.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/heap.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/ob.h"
#include "game/anim.h"
#include "game/framedefs.h"
#include "game/game.h"
#include "game/rooms.h"
#include "game/targets.h"
#include "targets_fixture.h"

namespace {

// One marked picture per shark-bank frame (never drawn).
std::array<unsigned char, 46> marks;
std::array<const NxNFrame*, 46> frames;

int Shown(const Ob* ob) {
  const auto* p = reinterpret_cast<const unsigned char*>(ob->img);
  return p == nullptr ? -1 : int(p - marks.data());
}

int AnimsRunning() {
  int n = 0;
  for (const Anim& a : anim) n += a.active != 0;
  return n;
}

class RoomTargets : public targetfx::TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    GameState = GS_ROOM_SHARK;
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = reinterpret_cast<const NxNFrame*>(&marks[i]);
    InitTargets(-1);
    // Frames 0-27 are 80 x 44, 28-45 are 92 x 36.
    pTargetTable = shark_frame_def.data();
    pTargetFrames = int(shark_frame_def.size());
    pTargetData = frames.data();
    DeltaVBL = 1;
  }
  void TearDown() override {
    ClearAllTargets();
    TargetTest::TearDown();
  }
  static Target& Put(int slot, int kind, int x, int y, int dx = 0, int dy = 0, int first = 0, int last = 0,
                     int period = kTargetNever) {
    Target& t = target[slot];
    t.kind = kind;
    t.active = 1;
    t.x = x, t.y = y, t.dx = dx, t.dy = dy;
    t.firstFrame = t.frame = first;
    t.lastFrame = last;
    t.period = t.timer = period;
    return t;
  }
  static void Gun(int p, int x, int y) { gun_data[p] = GunData{0, 1, 0, x, y}; }
  static void NoGuns() { gun_data[0].trigger = gun_data[1].trigger = 0; }
  static void Handle() {
    HitTarget[0] = HitTarget[1] = 0;
    HitTargetIndex[0] = HitTargetIndex[1] = -1;
    HandleTargets();
  }
};

TEST_F(RoomTargets, InitTargetsMakesHiddenSlotsAndACountOfItsOwn) {
  EXPECT_EQ(NumTargets, 8);
  for (int i = 0; i < NumTargets; ++i) {
    EXPECT_EQ(target[i].index, i);
    EXPECT_EQ(target[i].active, 0);
    ASSERT_NE(target[i].ob, nullptr);
    EXPECT_EQ(target[i].ob->flags, 15);
    EXPECT_EQ(target[i].ob->priority, 1000);
  }
  EXPECT_EQ(FreeTargetSlot(), 0);
  InitTargets(100);  // the brick wall's; the first array is freed first
  EXPECT_EQ(NumTargets, 100);
  EXPECT_EQ(RecentHoles[0], -1);
  EXPECT_EQ(MostRecentHole, 0);
}

TEST_F(RoomTargets, ATargetRetiresOnePixelPastTheLeftRightAndBottomEdgesNeverAtTheTop) {
  struct Case {
    int x, y;
    bool stays;
  };
  // Frame 0 is 80 wide: x + w = 0 at x = -80.
  const Case cases[] = {{-80, 100, true}, {-81, 100, false}, {320, 100, true}, {321, 100, false},
                        {100, 240, true}, {100, 241, false}, {100, -100, true}};
  NoGuns();
  for (const Case& c : cases) {
    Put(0, TARGET_SHARK, c.x, c.y);
    Handle();
    EXPECT_EQ(target[0].active != 0, c.stays) << c.x << "," << c.y;
    EXPECT_EQ((target[0].ob->flags & OB_HIDDEN) == 0, c.stays);
  }
}

TEST_F(RoomTargets, TwoCallsInThreeMoveTheTargetsAndTheRhythmGoesOnAcrossRooms) {
  NoGuns();
  Target& t = Put(0, TARGET_SHARK, 0, 100, 5, 1);
  std::vector<int> xs;
  for (int i = 0; i < 4; ++i) {
    Handle();
    xs.push_back(t.x);
  }
  EXPECT_EQ(xs, (std::vector<int>{5, 10, 10, 15}));
  EXPECT_EQ(t.y, 103);
  EXPECT_EQ(t.ob->x, 15);
  InitTargets(-1);  // a new room: the count is not reset, call 5 moves, 6 does not
  pTargetTable = shark_frame_def.data();
  Target& u = Put(0, TARGET_SHARK, 0, 100, 5, 0);
  Handle();
  Handle();
  EXPECT_EQ(u.x, 5);
}

TEST_F(RoomTargets, AShotHitsStrictlyInsideAndTheLowestCountedSlotTakesIt) {
  TargetMoveCount = 1;  // this call does not move
  Put(0, TARGET_SHARK, 100, 100);  // 80 x 44
  Gun(0, 100, 120);                // on the left edge
  Gun(1, 179, 143);                // just inside the far corner
  Handle();
  EXPECT_EQ(HitTarget[0], 0);
  EXPECT_EQ(HitTarget[1], 1);
  EXPECT_EQ(HitTargetIndex[1], 0);
  EXPECT_EQ(target[0].active, 0);  // a shark retires

  // Slot 2 under slot 4: slot 2 takes the shot, slot 4 is untouched.
  TargetMoveCount = 1;
  Put(2, TARGET_DUCK, 50, 50);
  Put(4, TARGET_DUCK, 50, 50);
  Gun(0, 60, 60);
  NoGuns();
  Gun(0, 60, 60);
  Handle();
  EXPECT_EQ(HitTargetIndex[0], 2);
  EXPECT_EQ(target[2].active, 0);
  EXPECT_EQ(target[4].active, 1);
}

TEST_F(RoomTargets, SwimmersSteedsAndBalloonsReactButLetTheShotGoOn) {
  for (int kind : {TARGET_SWIMMER, TARGET_STEED, TARGET_BALLOON}) {
    SCOPED_TRACE(kind);
    TargetMoveCount = 1;
    Put(0, kind, 50, 50);
    Put(1, TARGET_SHARK, 50, 50);
    NoGuns();
    Gun(0, 60, 60);
    Handle();
    EXPECT_EQ(target[0].active, 1);
    EXPECT_EQ(HitTarget[0], 1);
    EXPECT_EQ(HitTargetIndex[0], 1);
  }
  // Alone under the gun, the swimmer cries out and leaves the shot a miss.
  TargetMoveCount = 1;
  target[1].active = 0;
  Put(0, TARGET_SWIMMER, 50, 50);
  targetfx::sounds.clear();
  Handle();
  EXPECT_EQ(HitTarget[0], 0);
  EXPECT_EQ(targetfx::sounds.size(), 1u);
}

TEST_F(RoomTargets, BothPlayersOnOneTargetShareItAndItReactsOnce) {
  TargetMoveCount = 1;
  Put(3, TARGET_SHARK, 100, 100);
  Gun(0, 110, 110);
  Gun(1, 150, 130);
  Handle();
  EXPECT_EQ(HitTarget[0], 1);
  EXPECT_EQ(HitTarget[1], 1);
  EXPECT_EQ(HitTargetIndex[0], 3);
  EXPECT_EQ(HitTargetIndex[1], 3);
  EXPECT_EQ(AnimsRunning(), 1);
}

TEST_F(RoomTargets, AnOffScreenTargetIsStillHitInTheStepItRetires) {
  TargetMoveCount = 1;
  Put(0, TARGET_SHARK, 300, 241);
  Gun(0, 310, 250);
  Handle();
  EXPECT_EQ(target[0].active, 0);
  EXPECT_EQ(HitTarget[0], 1);
}

TEST_F(RoomTargets, FramesStepByTheTimerAndFallersSpeedUp) {
  NoGuns();
  DeltaVBL = 2;
  Target& t = Put(0, TARGET_HEAD, 100, -100, 0, 0, 0, 2, 4);
  std::vector<int> shown, dys;
  for (int i = 0; i < 6; ++i) {
    Handle();
    shown.push_back(Shown(t.ob));
    dys.push_back(t.dy);
  }
  // Every second call (4 VBLs at 2 a call) the next frame, looping.
  EXPECT_EQ(shown, (std::vector<int>{-1, 1, 1, 2, 2, 0}));
  EXPECT_EQ(dys, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(t.ob->pixw, 80);
  EXPECT_EQ(t.ob->pixh, 44);
}

TEST_F(RoomTargets, AHitRaceButtonShowsItsSecondFrameForOnePeriodThenParks) {
  DeltaVBL = 1;
  Target& t = Put(0, TARGET_RACE_BUTTON, 100, 200, 0, 0, 0, 1, 8);
  t.timer = kTargetNever;
  TargetMoveCount = 1;
  Gun(0, 120, 210);
  Handle();
  EXPECT_EQ(HitTarget[0], 1);
  EXPECT_EQ(t.frame, 1);
  EXPECT_EQ(t.timer, 8);
  NoGuns();
  for (int i = 0; i < 7; ++i) Handle();
  EXPECT_EQ(t.frame, 1);
  Handle();
  EXPECT_EQ(t.frame, 0);
  EXPECT_EQ(t.timer, kTargetNever);
  EXPECT_EQ(t.active, 1);
}

TEST_F(RoomTargets, BalloonsAndBoardTargetsRetireWhenTheirTimeRunsOutAndBoardHolesAreRemembered) {
  NoGuns();
  DeltaVBL = 5;
  Put(0, TARGET_BALLOON, 10, 10, 0, 0, 0, 0, 5);
  Put(1, TARGET_BOARD, 100, 10, 0, 0, 0, 0, 5);
  Put(2, TARGET_BOARD, 200, 10, 0, 0, 0, 0, 100);
  TargetMoveCount = 1;
  Gun(0, 210, 20);  // slot 2 shot
  Handle();
  EXPECT_EQ(target[0].active, 0);
  EXPECT_EQ(target[1].active, 0);
  EXPECT_EQ(target[2].active, 0);
  EXPECT_EQ(RecentHoles[0], 1);
  EXPECT_EQ(RecentHoles[1], 2);
  EXPECT_EQ(MostRecentHole, 2);
}

TEST_F(RoomTargets, WalkersTurnAtTheirBoundsAndReflectorsBounceInTheirRectangle) {
  NoGuns();
  Target& w = Put(0, TARGET_LEDGE_WALKER, 150, 50, 6, 0);  // 80 wide
  w.bounds = static_cast<int32_t*>(MallocAttrib(2 * sizeof(int32_t), 0));
  w.bounds[0] = 20;
  w.bounds[1] = 232;
  ob_set_flags(w.ob, 0);
  Target& r = Put(1, TARGET_REFLECTOR, 5, 200, -10, 10);
  r.bounds = static_cast<int32_t*>(MallocAttrib(4 * sizeof(int32_t), 0));
  r.bounds[0] = 0, r.bounds[1] = 200, r.bounds[2] = 0, r.bounds[3] = 205;
  TargetMoveCount = 3;  // the next call moves
  Handle();
  EXPECT_EQ(w.x, 152);  // 156 + 80 reached 232
  EXPECT_EQ(w.dx, -6);
  EXPECT_NE(w.ob->flags & OB_MIRROR, 0);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.dx, 10);
  EXPECT_EQ(r.y, 205);
  EXPECT_EQ(r.dy, -10);
  // ClearAllTargets (TearDown) frees both bounds blocks.
}

TEST_F(RoomTargets, ANegativeFirstBatchDoesNotOverflowATimerThatNeverRunsOut) {
  NoGuns();
  DeltaVBL = -3;
  Target& t = Put(0, TARGET_SHARK, 10, 10);
  Handle();
  EXPECT_EQ(t.timer, kTargetNever);
}

TEST_F(RoomTargets, ClearingTwiceIsSafeAndLeavesNothingToHandle) {
  Put(0, TARGET_SHARK, 10, 10);
  target[0].bounds = static_cast<int32_t*>(MallocAttrib(8, 0));
  ClearAllTargets();
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(NumTargets, 8);  // kept
  ClearAllTargets();
  Handle();  // no array: nothing
  EXPECT_EQ(FreeTargetSlot(), -1);
}

TEST_F(RoomTargets, ARoomStepMarksMissesAndCountsHitsOnCountedTargets) {
  Activate(0);
  Activate(1);
  TargetMoveCount = 1;
  Put(0, TARGET_SHARK, 100, 100);
  Put(1, TARGET_SWIMMER, 10, 10);
  SecretHits[0] = SecretHits[1] = 0;
  Shoot(0, 120, 120);  // the shark
  Shoot(1, 20, 20);    // only the swimmer: a miss
  RoomShots(1, CountRoomHit);
  EXPECT_EQ(SecretHits[0], 1);
  EXPECT_EQ(SecretHits[1], 0);
  EXPECT_EQ(Miss[0].active, 0);
  EXPECT_NE(Miss[1].active, 0);
}

}  // namespace
