// The launched-target rooms: each room's timed launches and launches on
// counted hits, none in the last 120 VBLs, the side launches' edges, draw
// order and frames, the swimmers (content switch, own clock, retry when the
// slots are full), the eight slots, the heads' frames in turn and the
// fallers' speed-up.
#include "game/launchrooms.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/misc.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "game/anim.h"
#include "game/framedefs.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/rooms.h"
#include "game/roomtargets.h"
#include "game/tables.h"
#include "game/targets.h"
#include "targets_fixture.h"

namespace {

// The ROOM-bank entry an object shows, -1 for none.
int Shown(const Ob* ob) { return targetfx::RoomTest::RoomFrameOf(ob); }

struct RoomCase {
  const char* name;
  int room;  // RoomKind
  void (*step)(void);
  int kind;           // TargetKind of its targets
  uint32_t interval;  // VBLs between timed launches
  int perHit;         // launches per counted hit
};

const RoomCase kRooms[] = {
    {"SHARK", ROOM_SHARK, SharkPlay, TARGET_SHARK, 180, 2}, {"DUCK2", ROOM_DUCK2, Duck2Play, TARGET_DUCK, 180, 2},
    {"SUB", ROOM_SUB, SubPlay, TARGET_SUB, 180, 2},         {"HEAD", ROOM_HEAD, HeadPlay, TARGET_HEAD, 15, 0},
    {"ROCK", ROOM_ROCK, RockPlay, TARGET_ROCK, 15, 0},
};

class LaunchRooms : public targetfx::RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    GameOptions.content = 0;
  }
  static void Enter(int room) { RoomTab[room].setup(); }
  // One step of the room `vbls` VBLs after the last.
  static void Step(const RoomCase& r, uint32_t vbls = 1) {
    VBLcounter += vbls;
    r.step();
  }
  static int Count(int kind) {
    int n = 0;
    for (int i = 0; i < NumTargets; ++i) n += target[i].active != 0 && target[i].kind == kind;
    return n;
  }
  // Stops the slot's target at (100, 100) and latches a shot of player p at
  // its middle, taken by the next step.
  static void Aim(int p, int slot) {
    Target& t = target[slot];
    ASSERT_NE(t.active, 0);
    t.x = t.y = 100;
    t.dx = t.dy = 0;
    Shoot(p, 100 + pTargetTable[t.frame].width / 2, 100 + pTargetTable[t.frame].height / 2);
  }
};

TEST_F(LaunchRooms, TimedLaunchesComeAtEachRoomsIntervalAndNoneInTheLast120VBLs) {
  for (const RoomCase& r : kRooms) {
    SCOPED_TRACE(r.name);
    Enter(r.room);
    SecretTimer = 121;
    Step(r);  // the set-up's launch clock is 0: the first step launches
    EXPECT_EQ(Count(r.kind), 1);
    EXPECT_EQ(vbltimer[0], VBLcounter);
    Step(r, r.interval);  // strictly more than the interval
    EXPECT_EQ(Count(r.kind), 1);
    Step(r);
    EXPECT_EQ(Count(r.kind), 2);

    // At 120 nothing comes, by time or by hit, but the hit still counts.
    SecretTimer = 120;
    SecretHits[0] = 0;
    Aim(0, 0);
    Step(r, r.interval + 1);
    EXPECT_EQ(SecretHits[0], 1);
    EXPECT_EQ(Count(r.kind), 1);
    // The clock was not stamped while the room held back.
    SecretTimer = 121;
    Step(r, 0);
    EXPECT_EQ(Count(r.kind), 2);
  }
}

TEST_F(LaunchRooms, ACountedHitScoresForTheShooterAndLaunchesAtTheRoomsRate) {
  for (const RoomCase& r : kRooms) {
    SCOPED_TRACE(r.name);
    Enter(r.room);
    SecretHits[0] = SecretHits[1] = 0;
    Step(r);
    Aim(1, 0);
    Step(r);
    EXPECT_EQ(SecretHits[0], 0);
    EXPECT_EQ(SecretHits[1], 1);
    EXPECT_EQ(Miss[1].active, 0);
    // The hit one retired; the side rooms sent two more.
    EXPECT_EQ(Count(r.kind), r.perHit);
  }
}

TEST_F(LaunchRooms, AHitLaunchesOnlyIntoFreeSlotsOfTheEight) {
  const RoomCase& r = kRooms[1];
  Enter(r.room);
  Step(r);
  for (int i = 0; i < 5; ++i) LaunchDuck();
  ASSERT_EQ(Count(TARGET_DUCK), 6);
  const int expected[] = {7, 8, 8};  // a hit retires one and launches up to two
  for (int i = 0; i < 3; ++i) {
    Aim(0, 2 + i);
    Step(r);
    EXPECT_EQ(SecretHits[0], i + 1);
    EXPECT_EQ(Count(TARGET_DUCK), expected[i]) << i;
  }
}

struct SideCase {
  const char* name;
  int room;
  void (*launch)(void);
  int kind, first, last;
  int width;     // of the first frame
  int slowest;   // period + speed
  bool swimmer;  // mirrored the other way
  int otherFrame;  // what the slot showed last (the other kind's, in the shark room)
  int bankFirst;   // the ROOM-bank entry of the room's frame 0
};

void Swimmer() { EXPECT_EQ(LaunchSwimmer(), 1); }

const SideCase kSides[] = {
    {"shark", ROOM_SHARK, LaunchShark, TARGET_SHARK, 0, 27, 80, 4, false, 30, kRoomSharkFirst},
    {"swimmer", ROOM_SHARK, Swimmer, TARGET_SWIMMER, 28, 45, 92, 8, true, 5, kRoomSharkFirst},
    {"duck", ROOM_DUCK2, LaunchDuck, TARGET_DUCK, 0, 1, 32, 4, false, 1, kRoomDuck2First},
    {"sub", ROOM_SUB, LaunchSub, TARGET_SUB, 0, 4, 78, 4, false, 3, kRoomSubFirst},
};

TEST_F(LaunchRooms, SideLaunchesEnterAtEitherEdgeWithTheDrawsInTheOrderSideYSpeed) {
  for (const SideCase& c : kSides) {
    SCOPED_TRACE(c.name);
    Enter(c.room);
    // Every slot last showed otherFrame (in the shark room a frame of the
    // other kind: swimmers are wider than sharks) and half the sprites are
    // still mirrored.
    for (int i = 0; i < NumTargets; ++i) {
      target[i].frame = c.otherFrame;
      ob_set_flags(target[i].ob, int16_t(ob_get_flags(target[i].ob) | (i % 2 ? OB_MIRROR : 0)));
    }
    SetRandomSeed(7);
    struct Draw {
      int side, y, speed;
    };
    std::vector<Draw> draws;
    for (int i = 0; i < 8; ++i) {
      const int side = Random(10);
      const int y = Random(160);
      draws.push_back({side, y, Random(2)});
    }
    SetRandomSeed(7);
    for (int i = 0; i < 8; ++i) c.launch();

    bool left = false, right = false;
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      const Target& t = target[i];
      const Draw& d = draws[size_t(i)];
      const int speed = d.speed + 1;
      const bool fromRight = d.side < 5;
      (fromRight ? right : left) = true;
      EXPECT_EQ(t.active, 1);
      EXPECT_EQ(t.kind, c.kind);
      EXPECT_EQ(t.x, fromRight ? 320 : -c.width);
      EXPECT_EQ(t.y, d.y + 20);
      EXPECT_EQ(t.dx, fromRight ? -speed : speed);
      EXPECT_EQ(t.dy, 0);
      EXPECT_EQ(t.firstFrame, c.first);
      EXPECT_EQ(t.lastFrame, c.last);
      EXPECT_EQ(t.frame, c.first);
      EXPECT_EQ(t.period, c.slowest - speed);
      EXPECT_EQ(t.timer, 0);
      // Fish face left unmirrored; the swimmer's pictures the other way.
      EXPECT_EQ((ob_get_flags(t.ob) & OB_MIRROR) != 0, fromRight == c.swimmer);
    }
    ASSERT_TRUE(left && right);

    // With every slot in play nothing is launched and nothing drawn.
    const uint32_t seed = _randomseed;
    if (c.swimmer)
      EXPECT_EQ(LaunchSwimmer(), 0);
    else
      c.launch();
    EXPECT_EQ(_randomseed, seed);

    // All enter the screen, move and show their next frame: none is lost at
    // the edge it entered by.
    gun_data[0].trigger = gun_data[1].trigger = 0;
    std::array<int, 8> x0{};
    for (int i = 0; i < 8; ++i) x0[size_t(i)] = target[i].x;
    TargetMoveCount = 3;  // the next call moves
    HandleTargets();
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(target[i].active, 1) << i;
      EXPECT_EQ(target[i].x, x0[size_t(i)] + target[i].dx) << i;
      EXPECT_EQ(target[i].frame, c.first + 1) << i;
      EXPECT_EQ(Shown(target[i].ob), c.bankFirst + c.first + 1) << i;
    }
  }
}

TEST_F(LaunchRooms, SwimmersComeOnlyWithTheContentSwitchOnTheirOwnClockAndRetryWhenTheSlotsAreFull) {
  const RoomCase& r = kRooms[0];
  Enter(ROOM_SHARK);
  Step(r);
  Step(r, 241);
  EXPECT_EQ(Count(TARGET_SWIMMER), 0);
  EXPECT_EQ(vbltimer[3], 0u);

  GameOptions.content = 1;
  Enter(ROOM_SHARK);
  Step(r);  // the first step brings a shark and a swimmer
  EXPECT_EQ(Count(TARGET_SHARK), 1);
  EXPECT_EQ(Count(TARGET_SWIMMER), 1);
  EXPECT_EQ(vbltimer[3], VBLcounter);
  Step(r, 240);
  EXPECT_EQ(Count(TARGET_SWIMMER), 1);
  Step(r);
  EXPECT_EQ(Count(TARGET_SWIMMER), 2);
  SecretTimer = 240;  // the last 240 VBLs bring no swimmers (sharks still come)
  Step(r, 241);
  EXPECT_EQ(Count(TARGET_SWIMMER), 2);
  EXPECT_EQ(Count(TARGET_SHARK), 3);

  SecretTimer = 241;
  for (int i = 0; i < 3; ++i) LaunchShark();
  ASSERT_EQ(FreeTargetSlot(), -1);
  const uint32_t stamp = vbltimer[3];
  Step(r, 0);  // no slot: the swimmer's clock stays
  EXPECT_EQ(vbltimer[3], stamp);
  RetireTarget(6);
  Step(r);  // so the next step tries again
  EXPECT_EQ(Count(TARGET_SWIMMER), 3);
  EXPECT_EQ(vbltimer[3], VBLcounter);
}

TEST_F(LaunchRooms, HeadsShowTheBanksFramesInTurnFromFrame1InEveryRoom) {
  Enter(ROOM_HEAD);
  Step(kRooms[3]);
  EXPECT_EQ(target[0].frame, 1);
  EXPECT_EQ(Shown(target[0].ob), kRoomHeadsFirst + 1);

  std::vector<int> frames;
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(LaunchHead(), 1);
    frames.push_back(target[i].frame);
    EXPECT_EQ(target[i].firstFrame, target[i].frame);
    EXPECT_EQ(target[i].lastFrame, target[i].frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 0, 1, 2}));
  EXPECT_EQ(LaunchHead(), 0);  // every slot in play: the turn does not move
  EXPECT_EQ(HeadIndex, 2);

  Enter(ROOM_HEAD);
  LaunchHead();
  EXPECT_EQ(target[0].frame, 1);
}

TEST_F(LaunchRooms, HeadsAndRocksDropFromAboveAndFallFasterEvery15VBLs) {
  struct Case {
    const char* name;
    int room;
    void (*launch)(void);
    int last;
  };
  const Case cases[] = {{"head", ROOM_HEAD, [] { LaunchHead(); }, 1}, {"rock", ROOM_ROCK, LaunchRock, 4}};
  gun_data[0].trigger = gun_data[1].trigger = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(c.room);
    ob_set_flags(target[0].ob, int16_t(ob_get_flags(target[0].ob) | OB_MIRROR));
    SetRandomSeed(11);
    const int x = Random(216) + 40;
    SetRandomSeed(11);
    c.launch();
    Target& t = target[0];
    EXPECT_EQ(t.x, x);
    EXPECT_EQ(t.y, -100);
    EXPECT_EQ(t.dx, 0);
    EXPECT_EQ(t.dy, 1);
    EXPECT_EQ(t.period, 15);
    EXPECT_EQ(t.timer, 0);
    EXPECT_EQ(t.lastFrame, c.last);
    EXPECT_EQ(ob_get_flags(t.ob) & OB_MIRROR, 0);

    // The timer runs out at once, then every 15 VBLs: each time one pixel
    // more per move, and a rock shows its next frame.
    std::vector<int> dy, frame;
    int calls = 0, lastY = t.y;
    bool fell = true;
    while (t.active != 0 && calls < 1000) {
      HandleTargets();
      ++calls;
      fell = fell && t.y >= lastY;
      lastY = t.y;
      if (calls == 1 || calls == 15 || calls == 16 || calls == 31) {
        dy.push_back(t.dy);
        frame.push_back(t.frame);
      }
    }
    EXPECT_EQ(dy, (std::vector<int>{2, 2, 3, 4}));
    if (c.room == ROOM_ROCK) {
      EXPECT_EQ(frame, (std::vector<int>{1, 1, 2, 3}));
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(t.active, 0);  // it retires once below the screen
    EXPECT_GT(t.y, 240);
  }
}

}  // namespace
