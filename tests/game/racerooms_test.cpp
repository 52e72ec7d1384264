// The race and balloon rooms: the placements of their set-ups, the buttons
// that count only for their own player, the steeds moved and the balloons
// inflated by counted hits, the finish or burst that pays the first player
// home (the left one on a tie) and nobody else, and a room that ends at its
// time with nobody home.
#include "game/racerooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "framework/gamehooks.h"
#include "framework/gameloop.h"
#include "framework/ob.h"
#include "game/anim.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/player.h"
#include "game/rooms.h"
#include "game/roomtargets.h"
#include "game/targets.h"
#include "targets_fixture.h"

namespace {

struct Point {
  int x, y;
};

// A room of this module: its set-up, step, bank view and the centres of
// each player's button and of the left player's steed or balloon.
struct Room {
  const char* name;
  void (*init)(void);
  void (*play)(void);
  int state;
  int sound;
  int bankFirst;
  int hitsToFinish;
  Point button[2];
  Point leftSteed;
};

const Room kCar{"CARRACE", InitCarRaceRoom, CarRacePlay, GS_ROOM_CARRACE, 94, kRoomCarRaceFirst, 42,
                {{76, 196}, {228, 196}}, {78, 66}};
const Room kHorse{"HORSERACE", InitHorseRaceRoom, HorseRacePlay, GS_ROOM_HORSERACE, 71, kRoomHorseRaceFirst, 47,
                  {{76, 196}, {228, 196}}, {56, 55}};
const Room kClown{"CLOWN", InitClownRoom, ClownPlay, GS_ROOM_CLOWN, 93, kRoomClownFirst, 50,
                  {{76, 180}, {236, 180}}, {79, 40}};
const Room* const kRooms[] = {&kCar, &kHorse, &kClown};

bool Finished(const Room& room, int p) { return (&room == &kClown ? Balloon[p].finished : Steed[p].finished) != 0; }

int AnimsRunning() {
  int n = 0;
  for (const Anim& a : anim) n += a.active != 0;
  return n;
}

int Count(const std::vector<int>& v, int code) { return int(std::count(v.begin(), v.end(), code)); }

class RaceRooms : public targetfx::RoomTest {
 protected:
  void Enter(const Room& room) {
    room_ = &room;
    targetfx::sounds.clear();
    room.init();
  }
  // The room frame that slot shows (-1 for none).
  int Shown(int slot) const {
    const int f = RoomFrameOf(target[slot].ob);
    return f < 0 ? -1 : f - room_->bankFirst;
  }
  // One step of the room a VBL after the last, with these players shooting
  // their own buttons.
  void Step(bool left, bool right) {
    if (left) Shoot(0, room_->button[0].x, room_->button[0].y);
    if (right) Shoot(1, room_->button[1].x, room_->button[1].y);
    VBLcounter += 1;
    room_->play();
  }
  void ShootAt(int p, Point at) {
    Shoot(p, at.x, at.y);
    VBLcounter += 1;
    room_->play();
  }

  const Room* room_ = nullptr;
};

TEST_F(RaceRooms, EachSetUpPlacesTheButtonsAndThenTheSteedsOrBalloonsInTheirSlots) {
  struct Placed {
    int kind, x, y, first, last, period, w, h;
  };
  constexpr int kNever = kTargetNever;
  struct Case {
    const Room* room;
    Placed slots[4];
  };
  const Case cases[] = {
      {&kCar,
       {{TARGET_RACE_BUTTON, 52, 172, 0, 1, 8, 48, 48},
        {TARGET_RACE_BUTTON, 204, 172, 0, 1, 8, 48, 48},
        {TARGET_STEED, 18, 50, 2, 2, kNever, 120, 33},
        {TARGET_STEED, 18, 138, 3, 3, kNever, 120, 33}}},
      {&kHorse,
       {{TARGET_RACE_BUTTON, 52, 172, 0, 1, 8, 48, 48},
        {TARGET_RACE_BUTTON, 204, 172, 0, 1, 8, 48, 48},
        {TARGET_STEED, 0, 25, 2, 3, kNever, 112, 60},
        {TARGET_STEED, 0, 112, 4, 5, kNever, 112, 60}}},
      {&kClown,
       {{TARGET_CLOWN_BUTTON, 68, 172, 0, 0, 8, 16, 16},
        {TARGET_CLOWN_BUTTON, 228, 172, 0, 0, 8, 16, 16},
        {TARGET_BALLOON, 35, -4, 1, 11, kNever, 88, 88},
        {TARGET_BALLOON, 196, -4, 12, 22, kNever, 88, 88}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room->name);
    // Left over from an earlier room.
    Steed[0] = Steed[1] = SteedCtrl{7, 7, 1};
    Balloon[0] = Balloon[1] = BalloonCtrl{7, 7, 3, 1};
    Enter(*c.room);
    EXPECT_EQ(GameState, c.room->state);
    EXPECT_EQ(Count(targetfx::sounds, c.room->sound), 1);
    for (int slot = 0; slot < 4; ++slot) {
      SCOPED_TRACE(slot);
      const Placed& want = c.slots[slot];
      const Target& t = target[slot];
      EXPECT_NE(t.active, 0);
      EXPECT_EQ(t.kind, want.kind);
      EXPECT_EQ(t.x, want.x);
      EXPECT_EQ(t.y, want.y);
      EXPECT_EQ(t.dx, 0);
      EXPECT_EQ(t.dy, 0);
      EXPECT_EQ(t.firstFrame, want.first);
      EXPECT_EQ(t.lastFrame, want.last);
      EXPECT_EQ(t.frame, want.first);
      EXPECT_EQ(t.period, want.period);
      EXPECT_EQ(t.timer, kNever);
      EXPECT_EQ(Shown(slot), want.first);
      EXPECT_EQ(t.ob->pixw, want.w);
      EXPECT_EQ(t.ob->pixh, want.h);
      EXPECT_EQ(t.ob->flags & OB_MIRROR, 0);
    }
    EXPECT_EQ(target[4].active, 0);
    if (c.room == &kClown) {
      for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(Balloon[p].button, p);
        EXPECT_EQ(Balloon[p].balloon, 2 + p);
        EXPECT_EQ(Balloon[p].hits, 0);
        EXPECT_EQ(Balloon[p].finished, 0);
      }
    } else {
      for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(Steed[p].button, p);
        EXPECT_EQ(Steed[p].steed, 2 + p);
        EXPECT_EQ(Steed[p].finished, 0);
      }
    }
    ClearAllTargets();
  }
  // With every slot in play the constructors make nothing.
  InitTargets(-1);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(MakeRaceButton(10, 10), i);
  EXPECT_EQ(MakeRaceButton(10, 10), -1);
  EXPECT_EQ(MakeSteed(10, 10, 2, 2), -1);
  EXPECT_EQ(MakeClownButton(10, 10), -1);
  EXPECT_EQ(MakeBalloon(10, 10, 1, 11), -1);
}

TEST_F(RaceRooms, OnlyAPlayersOwnButtonCountsAndAShotOnASteedOrBalloonIsAMiss) {
  for (const Room* room : kRooms) {
    SCOPED_TRACE(room->name);
    Enter(*room);
    SecretHits[0] = SecretHits[1] = 0;
    for (Anim& a : anim) a.active = 0;  // the last room's hit animations
    const int leftX = target[2].x;

    // The right player on the left player's button: no count, no miss mark,
    // but the button reacts.
    Miss[1].active = 0;
    ShootAt(1, room->button[0]);
    EXPECT_EQ(HitTarget[1], 1);
    EXPECT_EQ(SecretHits[1], 0);
    EXPECT_EQ(SecretHits[0], 0);
    EXPECT_EQ(Miss[1].active, 0);
    EXPECT_EQ(AnimsRunning(), 1);

    // The left player on the left steed or balloon: a miss.
    Miss[0].active = 0;
    ShootAt(0, room->leftSteed);
    EXPECT_EQ(HitTarget[0], 0);
    EXPECT_NE(Miss[0].active, 0);
    EXPECT_EQ(SecretHits[0], 0);

    // On the own button: counted, and a steed moves 4 pixels.
    Miss[0].active = 0;
    ShootAt(0, room->button[0]);
    EXPECT_EQ(SecretHits[0], 1);
    EXPECT_EQ(Miss[0].active, 0);
    EXPECT_EQ(target[2].x, room == &kClown ? leftX : leftX + 4);
    EXPECT_EQ(target[3].x, room == &kClown ? 196 : leftX);
    ClearAllTargets();
  }
}

TEST_F(RaceRooms, TheFirstHomeTakesTheBonusAndAFinishedPlayersHitsCountNoMore) {
  for (const Room* room : kRooms) {
    SCOPED_TRACE(room->name);
    Enter(*room);
    SecretHits[0] = SecretHits[1] = 0;
    player[0].score = 100;
    player[1].score = 200;
    const int n = room->hitsToFinish;
    // The right player shoots from the first step, the left from the second.
    for (int k = 1; k < n; ++k) Step(k >= 2, true);
    EXPECT_FALSE(Finished(*room, 1));
    EXPECT_EQ(player[1].score, 200);

    Step(true, true);  // the right player's n-th hit
    EXPECT_TRUE(Finished(*room, 1));
    EXPECT_FALSE(Finished(*room, 0));
    EXPECT_EQ(player[1].score, 200 + kRaceBonus);
    EXPECT_EQ(SecretHits[0], n - 1);
    if (room != &kClown) {
      EXPECT_EQ(target[3].x, room == &kCar ? 186 : 188);
    }

    Step(true, true);  // the left player home second: no bonus
    EXPECT_TRUE(Finished(*room, 0));
    EXPECT_EQ(player[0].score, 100);
    EXPECT_EQ(player[1].score, 200 + kRaceBonus);
    EXPECT_EQ(SecretHits[0], n);
    EXPECT_EQ(SecretHits[1], n);  // the hit after finishing counted nothing
    if (room != &kClown) {
      EXPECT_EQ(target[3].x, room == &kCar ? 186 : 188);
    }

    Step(true, true);
    EXPECT_EQ(SecretHits[0], n);
    EXPECT_EQ(SecretHits[1], n);
    EXPECT_EQ(player[0].score, 100);
    ClearAllTargets();
  }
}

TEST_F(RaceRooms, WhenBothFinishInOneStepTheLeftPlayerTakesTheBonus) {
  for (const Room* room : kRooms) {
    SCOPED_TRACE(room->name);
    Enter(*room);
    player[0].score = player[1].score = 0;
    for (int k = 0; k < room->hitsToFinish; ++k) Step(true, true);
    EXPECT_TRUE(Finished(*room, 0));
    EXPECT_TRUE(Finished(*room, 1));
    EXPECT_EQ(player[0].score, kRaceBonus);
    EXPECT_EQ(player[1].score, 0);
    ClearAllTargets();
  }
}

TEST_F(RaceRooms, TheHorseGallopsAFrameAfterEachCountedHitWhileTheCarKeepsItsOne) {
  Enter(kHorse);
  std::vector<int> left, right;
  // Hit, pause, pause, hit, pause: the frame changes on the step after a hit.
  const bool shots[] = {true, false, false, true, false};
  for (bool s : shots) {
    Step(s, s);
    left.push_back(Shown(2));
    right.push_back(Shown(3));
  }
  EXPECT_EQ(left, (std::vector<int>{2, 3, 3, 3, 2}));
  EXPECT_EQ(right, (std::vector<int>{4, 5, 5, 5, 4}));
  ClearAllTargets();

  Enter(kCar);
  for (int k = 0; k < 3; ++k) Step(true, false);
  EXPECT_EQ(target[2].x, 18 + 12);
  EXPECT_EQ(Shown(2), 2);
}

TEST_F(RaceRooms, EveryFifthCountedHitInflatesTheBalloonAndTheFiftiethBurstsIt) {
  Enter(kClown);
  std::vector<int> frames;
  for (int k = 1; k <= 49; ++k) {
    Step(true, false);
    if (k % 5 == 4 || k % 5 == 0) frames.push_back(Shown(2));
  }
  // After hits 4, 5, 9, 10, ...: one frame more on every fifth.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10}));
  EXPECT_EQ(Balloon[0].hits, 4);
  EXPECT_EQ(Count(targetfx::sounds, 86), 0);
  EXPECT_EQ(player[0].score, 0);

  Step(true, false);  // the 50th
  EXPECT_EQ(Shown(2), 11);
  EXPECT_TRUE(Balloon[0].finished);
  EXPECT_EQ(Balloon[0].hits, 0);
  EXPECT_EQ(Count(targetfx::sounds, 86), 1);
  EXPECT_EQ(player[0].score, kRaceBonus);
  EXPECT_EQ(Shown(3), 12);  // the other balloon untouched

  // The burst shows for 10 VBLs, then the balloon is gone.
  for (int k = 0; k < 9; ++k) Step(false, false);
  EXPECT_NE(target[2].active, 0);
  Step(false, false);
  EXPECT_EQ(target[2].active, 0);
}

TEST_F(RaceRooms, ABalloonUpdateCountsItsTimerDownBeforeItInflates) {
  Enter(kClown);
  const int slot = Balloon[0].balloon;
  DeltaVBL = 2;
  EXPECT_FALSE(BalloonUpdate(slot, -1));
  EXPECT_EQ(target[slot].timer, kTargetNever);
  EXPECT_FALSE(BalloonUpdate(slot, 5));
  EXPECT_EQ(target[slot].timer, 3);
  EXPECT_EQ(target[slot].frame, 1);
  EXPECT_FALSE(BalloonUpdate(slot, 2));  // runs out: the next frame
  EXPECT_EQ(target[slot].frame, 2);
  EXPECT_EQ(target[slot].timer, kTargetNever);
  EXPECT_EQ(Shown(slot), 2);
}

TEST_F(RaceRooms, ARaceWithNobodyHomeAtTheEndOfItsTimePaysNoBonusButKeepsTheHits) {
  Enter(kCar);
  ASSERT_EQ(SecretTimer, 720);
  SecretHits[0] = SecretHits[1] = 0;
  // The right player one hit short of the line; the left every 20 VBLs.
  int steps = 0;
  while (GameState == GS_ROOM_CARRACE && steps < 1000) {
    ++steps;
    if (steps % 20 == 0 && steps <= 700) Shoot(0, kCar.button[0].x, kCar.button[0].y);
    if (steps <= 41) Shoot(1, kCar.button[1].x, kCar.button[1].y);
    VBLcounter += 1;
    SecretTimer -= DeltaVBL;
    GameMain();
  }
  EXPECT_EQ(steps, 720);
  EXPECT_EQ(GameState, GS_ROOM_END);
  EXPECT_EQ(SecretHits[0], 35);
  EXPECT_EQ(SecretHits[1], 41);
  EXPECT_EQ(target[3].x, 182);
  EXPECT_FALSE(Steed[0].finished);
  EXPECT_FALSE(Steed[1].finished);
  EXPECT_EQ(player[0].score, 0);
  EXPECT_EQ(player[1].score, 0);
}

}  // namespace
