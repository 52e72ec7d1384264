// The per-frame target processing: records validated and hostile ones
// ignored without a write outside the state array, first sight and its
// suppression, hits inside and outside each weapon's margins, wounds and
// kills with the score of each kind and the targets that die with them, one
// person per shot and two breakables per pistol shot, both players on one
// target, enemies firing at their frame (earlier as the difficulty rises),
// the victim and the lives lost, shells, reload and auto-fire, streaks,
// sprite activation by draw mode, sound cues, secret-room triggers, the
// re-arming of a segment and the demonstration shots of attract mode. The
// suite runs on the whole game library (targets_fixture.h).
#include "game/targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/coin.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movsprite.h"
#include "framework/options.h"
#include "game/anim.h"
#include "game/fts.h"
#include "game/player.h"
#include "game/game.h"
#include "game/money.h"
#include "game/tables.h"
#include "targets_fixture.h"

namespace {

using targetfx::Record;
using targetfx::sounds;

class Targets : public targetfx::TargetTest {};

// Types used throughout (rows of shootable_type).
constexpr int kEnemy = 1;          // kind 1, female, 1 hit, 150 points
constexpr int kExactEnemy = 11;    // kind 1, exact timing
constexpr int kPaired = 17;        // kind 7, 500 points
constexpr int kMarker = 18;        // kind 8
constexpr int kMarked = 19;        // kind 5, 500 points
constexpr int kProp = 20;          // kind 6
constexpr int kHelicopter = 21;    // kind 10, 40 hits, 0 points
constexpr int kBreakable = 23;     // kind 2, draw mode 1, 100 points
constexpr int kBigHelicopter = 33; // kind 10, 40 hits, 1000 points
constexpr int kTough = 35;         // kind 1, draw mode 1, 5 hits, 100 points
constexpr int kWeaponPickup2 = 51; // kind 4
constexpr int kWeaponPickup1 = 52;
constexpr int kInnocent = 63;      // kind 3, male

// The target of most tests: 20 x 40 at (100, 80), centre (110, 100).
AlienRecord At(int id, int type, int cue = 0) { return Record(id, type, 100, 80, 20, 40, cue); }

int Count(int code) { return int(std::count(sounds.begin(), sounds.end(), code)); }

// ------------------------------------------------------------ validation

TEST_F(Targets, RecordsAreValidatedAndRewrittenInPlace) {
  for (FtsEntry& e : qt0_fts) e = FtsEntry{};
  qt0_fts[2000] = {0, 0, 0, 9, 0};   // never present
  qt0_fts[2001] = {0, 0, 0, 1, 14};  // default type 14
  struct Case {
    int movie;
    bool table;
    AlienRecord record;
    int valid, id, type;
  };
  const Case cases[] = {
      {0, false, At(4095, kEnemy), 1, 4095, kEnemy},
      {0, false, At(5000, kEnemy), 0, 5000, kEnemy},
      {0, false, At(-1, kEnemy), 0, -1, kEnemy},
      {0, false, At(4096, kEnemy), 0, 4096, kEnemy},
      {0, false, At(10, -1), 0, 10, -1},
      {0, false, At(10, 64), 0, 10, 64},
      {0, false, At(10, 100), 0, 10, 100},
      {0, false, Record(10, kEnemy, 100, 80, -1, 40), 0, 10, kEnemy},
      {0, false, Record(10, kEnemy, 100, 80, 20, -5), 0, 10, kEnemy},
      {0, false, Record(10, kEnemy, 300, 200, 20, 40), 1, 10, kEnemy},   // right and bottom edges
      {0, false, Record(10, kEnemy, 301, 80, 20, 40), 0, 10, kEnemy},
      {0, false, Record(10, kEnemy, 100, 201, 20, 40), 0, 10, kEnemy},
      {0, false, Record(10, kEnemy, -50, -30, 20, 40), 1, 10, kEnemy},   // off the left and top
      {0, false, At(10, 0), 1, 10, 0},                                 // no table: type 0 stays
      {0, true, At(2000, kEnemy), 0, 2000, kEnemy},                    // level 9
      {0, true, At(2001, 0), 1, 2001, 14},                             // the table's type
      {0, true, At(2001, 2), 1, 2001, 2},
      {4, false, At(3572, kEnemy), 0, 3572, kEnemy},
      {4, false, At(3849, kEnemy), 1, 3849, 39},
      {4, false, At(3851, kEnemy), 1, 3851, 39},
      {4, false, At(3323, kEnemy), 1, 1733, 19},
      {0, false, At(3323, kEnemy), 1, 3323, kEnemy},
      {0, false, At(4016, kEnemy), 1, 4016, 4},
      {0, false, At(3976, kEnemy), 1, 3976, 9},
      {6, false, At(4025, kEnemy), 1, 4025, 4},
      {6, false, At(3515, kEnemy), 1, 3515, 63},
      {6, false, At(3481, kEnemy), 1, 3481, 62},
  };
  for (const Case& c : cases) {
    MovieNum = c.movie;
    pfts = c.table ? qt0_fts : nullptr;
    AlienRecord r = c.record;
    EXPECT_EQ(ValidRecord(&r), c.valid) << "id " << c.record.id << " type " << int(c.record.type);
    if (c.valid) {
      EXPECT_EQ(r.id, c.id) << c.record.id;
      EXPECT_EQ(r.type, c.type) << c.record.id;
    }
  }
}

TEST_F(Targets, HostileRecordsChangeNothingAndStayInsideTheStateArray) {
  Activate(0);
  const ShootableState before = Shootable[100];
  // Nothing of these may be taken, however the gun aims.
  Shoot(0, 110, 100);
  Frame({At(5000, kEnemy), At(-3, kEnemy), Record(100, kEnemy, 100, 80, -20, 40),
         Record(100, kEnemy, 310, 80, 20, 40), At(100, -7), At(100, 120)});
  EXPECT_EQ(std::memcmp(&Shootable[100], &before, sizeof before), 0);
  EXPECT_EQ(player[0].hits, 0);
  for (int j = 0; j < 6; ++j) EXPECT_EQ(Objects1[j].valid, 0) << j;

  // Targets at the top of the id range whose partners, markers and parts
  // would lie past it: they die alone.
  const struct {
    int movie, id, type;
  } tops[] = {{5, 4050, kPaired}, {0, 4090, kMarked}, {2, 4095, kHelicopter}};
  for (const auto& t : tops) {
    MovieNum = t.movie;
    Shootable[t.id].hits = 39;
    Shoot(0, 110, 100);
    Frame({At(t.id, t.type)});
    EXPECT_EQ(Shootable[t.id].state, SHOOTABLE_DEAD) << t.id;
  }
  // A helicopter's wound marks the part after it; the last id has none.
  MovieNum = 2;
  InitShootable(2);
  Shoot(0, 110, 100);
  Frame({At(4095, kHelicopter)});
  EXPECT_EQ(Shootable[4095].flags & SHOOT_WOUNDED, SHOOT_WOUNDED);
  // A fire marker whose enemy would have a negative id never fires.
  Frame({At(10, kMarker)});
  EXPECT_EQ(Shootable[10].state, SHOOTABLE_ABSENT);
  EXPECT_EQ(player[0].lives, 3);
}

TEST_F(Targets, AnOversizedBlockIsProcessedForItsFirst249Records) {
  std::vector<AlienRecord> records;
  for (int j = 0; j < 300; ++j) records.push_back(Record(j, kEnemy, j % 300, 10, 1, 1));
  Frame(records);
  EXPECT_EQ(Shootable[248].x, 248);
  EXPECT_EQ(Shootable[249].x, 0);  // never seen
  EXPECT_EQ(Shootable[249].type, -1);
  // 250 records are all taken.
  records.resize(250);
  for (AlienRecord& r : records) r.x = 7;
  Frame(records);
  EXPECT_EQ(Shootable[249].x, 7);
}

// ----------------------------------------------------------- first sight

TEST_F(Targets, FirstSightPlacesTheSpriteAndKeepsTheRectangle) {
  Frame({Record(2000, kEnemy, -5, 12, 30, 200)});
  const ShootableState& s = Shootable[2000];
  EXPECT_EQ(s.x, -5);
  EXPECT_EQ(s.y, 12);
  EXPECT_EQ(s.w, 30);
  EXPECT_EQ(s.h, 200);
  EXPECT_EQ(s.type, kEnemy);
  EXPECT_EQ(s.state, SHOOTABLE_ALIVE);
  EXPECT_EQ(Objects1[0].valid, 1);
  EXPECT_EQ(Objects1[0].active, 1);
  EXPECT_EQ(Objects1[0].id, 2000);
}

TEST_F(Targets, FirstSightSuppressesTargetsAboveTheDifficultyOrWithoutTheirPlayers) {
  for (FtsEntry& e : qt0_fts) e = FtsEntry{};
  qt0_fts[2000] = {0, 0, 0, 2, 0};  // from level 2
  qt0_fts[2001] = {0, 1, 0, 0, 0};  // two-player target
  qt0_fts[2002] = {0, 0, 0, 0, 0};
  pfts = qt0_fts;
  Activate(0);  // player 1 idle
  difficulty_level = 1;
  force2 = 0;
  InnocentVBL = 500;
  Frame({At(2000, kEnemy), At(2001, kEnemy), At(2002, kInnocent), At(2003, kEnemy)});
  EXPECT_EQ(Shootable[2000].state, SHOOTABLE_ABSENT);
  EXPECT_EQ(Shootable[2001].state, SHOOTABLE_ABSENT);
  EXPECT_EQ(Shootable[2002].state, SHOOTABLE_ABSENT);
  EXPECT_EQ(Shootable[2003].state, SHOOTABLE_ALIVE);
  EXPECT_EQ(Objects1[3].active, 1);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(Objects1[j].active, 0) << j;

  // Absent for the rest of the segment, whatever the difficulty does.
  difficulty_level = 3;
  force2 = 1;
  InnocentVBL = 0;
  Frame({At(2000, kEnemy), At(2001, kEnemy), At(2002, kInnocent)});
  for (int id = 2000; id <= 2002; ++id) EXPECT_EQ(Shootable[id].state, SHOOTABLE_ABSENT) << id;

  // At the right difficulty, with both players or with force2, they show.
  InitShootable(0);
  difficulty_level = 2;
  Frame({At(2000, kEnemy), At(2001, kEnemy), At(2002, kInnocent)});
  for (int id = 2000; id <= 2002; ++id) EXPECT_EQ(Shootable[id].state, SHOOTABLE_ALIVE) << id;
  InitShootable(0);
  force2 = 0;
  Activate(1);
  Frame({At(2001, kEnemy)});
  EXPECT_EQ(Shootable[2001].state, SHOOTABLE_ALIVE);
}

TEST_F(Targets, AMarkedEnemyAnnouncesItselfOnceAndAHelicopterIsReported) {
  Frame({At(2000, kMarked), At(2100, kBigHelicopter)});
  EXPECT_EQ(Count(43), 1);
  EXPECT_EQ(ChopperPresent, 1);
  Frame({At(2000, kMarked)});
  EXPECT_EQ(Count(43), 1);
  EXPECT_EQ(ChopperPresent, 0);
}

// -------------------------------------------------------- hits and kills

TEST_F(Targets, HitsInsideAndOutsideTheWeaponMargins) {
  struct Case {
    int state, weapon, id, type, gx, gy, hit;
  };
  // The target: x 100..120, y 80..120, compared strictly.
  const Case cases[] = {
      // Pistol: no margins.
      {GS_PLAY, 0, 10, kEnemy, 101, 81, 1},
      {GS_PLAY, 0, 10, kEnemy, 119, 119, 1},
      {GS_PLAY, 0, 10, kEnemy, 100, 100, 0},
      {GS_PLAY, 0, 10, kEnemy, 120, 100, 0},
      {GS_PLAY, 0, 10, kEnemy, 110, 80, 0},
      {GS_PLAY, 0, 10, kEnemy, 110, 120, 0},
      // Weapon 2: one pixel round people and pick-ups, eight round breakables.
      {GS_PLAY, 2, 10, kEnemy, 100, 100, 1},
      {GS_PLAY, 2, 10, kEnemy, 120, 80, 1},
      {GS_PLAY, 2, 10, kEnemy, 99, 100, 0},
      {GS_PLAY, 2, 10, kEnemy, 110, 79, 0},
      {GS_PLAY, 2, 10, kWeaponPickup1, 121, 100, 0},
      {GS_PLAY, 2, 10, kWeaponPickup1, 120, 100, 1},
      {GS_PLAY, 2, 10, kBreakable, 93, 100, 1},
      {GS_PLAY, 2, 10, kBreakable, 127, 127, 1},
      {GS_PLAY, 2, 10, kBreakable, 92, 100, 0},
      {GS_PLAY, 2, 10, kBreakable, 110, 128, 0},
      {GS_PLAY, 0, 10, kBreakable, 100, 100, 0},
      // Innocents: the exact rectangle, whatever the weapon.
      {GS_PLAY, 2, 10, kInnocent, 100, 100, 0},
      {GS_PLAY, 2, 10, kInnocent, 101, 81, 1},
      // Marked enemies: four pixels, whatever the weapon.
      {GS_PLAY, 0, 10, kMarked, 97, 100, 1},
      {GS_PLAY, 0, 10, kMarked, 96, 100, 0},
      {GS_PLAY, 0, 10, kMarked, 110, 123, 1},
      {GS_PLAY, 2, 10, kMarked, 110, 124, 0},
      // The spin room's 3084 only in its middle half: x 105..115, y 90..110.
      {GS_ROOM_SPIN, 0, 3084, kInnocent, 110, 100, 1},
      {GS_ROOM_SPIN, 0, 3084, kInnocent, 105, 100, 0},
      {GS_ROOM_SPIN, 0, 3084, kInnocent, 110, 110, 0},
      {GS_ROOM_SPIN, 0, 3085, kInnocent, 105, 100, 1},
      {GS_PLAY, 0, 3084, kInnocent, 105, 100, 1},
      // The duck room's ids from 400 on are never hit.
      {GS_ROOM_DUCK, 0, 400, kEnemy, 110, 100, 0},
      {GS_ROOM_DUCK, 0, 399, kEnemy, 110, 100, 1},
  };
  for (const Case& c : cases) {
    GameState = c.state;
    player[1].weapon = c.weapon;
    gun_data[1].x = c.gx;
    gun_data[1].y = c.gy;
    const AlienRecord r = At(c.id, c.type);
    EXPECT_EQ(CheckGunCollision(1, 0, &r), c.hit)
        << "weapon " << c.weapon << " type " << c.type << " at " << c.gx << "," << c.gy;
  }
}

TEST_F(Targets, AKillScoresByKind) {
  struct Case {
    int movie, id, type;
    int score, kills, breakables, innocents, lives;
    int linked;  // a target that dies with it, or -1
  };
  const Case cases[] = {
      {0, 2000, kEnemy, 150, 1, 0, 0, 3, -1},
      {0, 2000, kBreakable, 100, 0, 1, 0, 3, -1},
      {0, 2000, kInnocent, 0, 0, 0, 1, 2, -1},
      {0, 2000, kMarked, 500, 1, 0, 0, 3, 2030},
      {2, 2000, kMarked, 500, 1, 0, 0, 3, 2010},
      {5, 2000, kPaired, 500, 1, 0, 0, 3, 2060},
      {0, 2000, kPaired, 500, 1, 0, 0, 3, -1},
      {0, 2000, kWeaponPickup2, 0, 0, 0, 0, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "movie " << c.movie << " type " << c.type);
    MovieNum = c.movie;
    InitShootable(c.movie);
    player[0] = PlayerRecord{};
    Activate(0);
    SecretHits[0] = 0;
    InnocentVBL = 0;
    Shoot(0, 110, 100);
    Frame({At(c.id, c.type)});
    const ShootableState& s = Shootable[c.id];
    EXPECT_EQ(s.state, SHOOTABLE_DEAD);
    EXPECT_EQ(s.flags & (SHOOT_KILLED_P0 | SHOOT_KILLED_P1), SHOOT_KILLED_P0);
    EXPECT_EQ(s.hits, 1);
    const PlayerRecord& pl = player[0];
    EXPECT_EQ(pl.score, c.score);
    EXPECT_EQ(pl.waveScore, c.score);
    EXPECT_EQ(pl.kills, c.kills);
    EXPECT_EQ(pl.waveKills, c.kills);
    EXPECT_EQ(pl.breakablesHit, c.breakables);
    EXPECT_EQ(pl.waveBreakables, c.breakables);
    EXPECT_EQ(pl.innocentsHit, c.innocents);
    EXPECT_EQ(pl.lives, c.lives);
    EXPECT_EQ(pl.hits, 1);
    EXPECT_EQ(SecretHits[0], 1);
    EXPECT_EQ(InnocentVBL, c.innocents ? 1000 : 0);
    for (int id : {2010, 2030, 2060}) {
      EXPECT_EQ(Shootable[id].state, id == c.linked ? SHOOTABLE_DEAD : SHOOTABLE_ALIVE) << id;
    }
  }
}

TEST_F(Targets, APickUpGivesItsWeaponAndAFullClip) {
  const struct {
    int type, weapon, shells;
  } cases[] = {{kWeaponPickup2, 2, 6}, {kWeaponPickup1, 1, 12}, {53, 1, 12}};
  for (const auto& c : cases) {
    InitShootable(0);
    Activate(0);
    player[0].shells = 1;
    VBLcounter += 10;
    Shoot(0, 110, 100);
    Frame({At(2000, c.type)});
    EXPECT_EQ(player[0].weapon, c.weapon) << c.type;
    EXPECT_EQ(player[0].shells, c.shells) << c.type;
    EXPECT_EQ(player[0].pickupTime, int32_t(VBLcounter)) << c.type;
  }
}

TEST_F(Targets, HelicoptersTakeTheirLinkedPartsWithThem) {
  MovieNum = 2;
  InitShootable(2);
  Activate(0);
  Shootable[1651].hits = 39;
  Shoot(0, 110, 100);
  Frame({At(1651, kHelicopter)});
  for (int id : {1651, 1652, 1631, 1638, 1641, 1648}) EXPECT_EQ(Shootable[id].state, SHOOTABLE_DEAD) << id;
  for (int id : {1630, 1639, 1640, 1649, 1653}) EXPECT_EQ(Shootable[id].state, SHOOTABLE_ALIVE) << id;
  EXPECT_EQ(player[0].score, 0);  // type 21 scores nothing
  EXPECT_EQ(player[0].kills, 1);

  MovieNum = 4;
  InitShootable(4);
  Shootable[831].hits = 39;
  Shoot(0, 110, 100);
  Frame({At(831, kBigHelicopter)});
  for (int id : {831, 1732, 1737, 1762, 1767}) EXPECT_EQ(Shootable[id].state, SHOOTABLE_DEAD) << id;
  for (int id : {832, 1731, 1738, 1761, 1768}) EXPECT_EQ(Shootable[id].state, SHOOTABLE_ALIVE) << id;
  EXPECT_EQ(player[0].score, 1000);
}

TEST_F(Targets, AWoundFlashesMarksTheShotAndScoresNothingUntilTheLastHit) {
  Activate(0);
  for (int hit = 1; hit <= 4; ++hit) {
    sounds.clear();
    Shoot(0, 110, 100);
    Frame({At(2000, kTough)});
    const ShootableState& s = Shootable[2000];
    EXPECT_EQ(s.hits, hit);
    EXPECT_EQ(s.state, SHOOTABLE_ALIVE);
    EXPECT_EQ(s.flags & SHOOT_WOUNDED, SHOOT_WOUNDED);
    EXPECT_EQ(Count(25), 1);
    EXPECT_EQ(player[0].score, 0);
    EXPECT_EQ(Miss[0].active, 1);
    // Draw mode 1 shows the sprite only once the target is down.
    EXPECT_EQ(Objects1[0].active, 0);
  }
  EXPECT_EQ(player[0].hits, 4);  // a wound is a hit
  Shoot(0, 110, 100);
  Frame({At(2000, kTough)});
  EXPECT_EQ(Shootable[2000].state, SHOOTABLE_DEAD);
  EXPECT_EQ(player[0].score, 100);
  EXPECT_EQ(Objects1[0].active, 1);
}

TEST_F(Targets, AWoundedTargetFlashesInPlayButNotInAttract) {
  Activate(0);
  player[0].weapon = 0;
  // An enemy of 50 hits, drawn while alive.
  Shoot(0, 110, 100);
  Frame({At(2000, 49)});
  EXPECT_EQ(Objects1[0].active, 1);
  EXPECT_EQ(Objects1[0].flash, 1);
  // The flag lasts one frame.
  Frame({At(2000, 49)});
  EXPECT_EQ(Shootable[2000].flags & SHOOT_WOUNDED, 0);

  GameState = GS_ATTRACT;
  Objects1[0].flash = 0;
  VBLcounter = 1000;  // bit 3 set: a demonstration shot is fired
  for (int k = 0; k < 20 && !(Shootable[2001].flags & SHOOT_WOUNDED); ++k) {
    Frame({Record(2001, 49, 0, 0, 320, 240)});
  }
  ASSERT_EQ(Shootable[2001].flags & SHOOT_WOUNDED, SHOOT_WOUNDED);
  EXPECT_EQ(Objects1[0].flash, 0);
}

TEST_F(Targets, AReflexKillScoresTwice) {
  for (FtsEntry& e : qt0_fts) e = FtsEntry{};
  qt0_fts[2000] = {200, 0, 0, 0, 0};
  pfts = qt0_fts;
  fts_factor = 0;
  // Quick enough while 200 - 18 >= frame + 1.
  const struct {
    int frame, score;
  } cases[] = {{181, 300}, {182, 150}};
  for (const auto& c : cases) {
    InitShootable(0);
    player[0] = PlayerRecord{};
    Activate(0);
    CurFrameDisplayed = c.frame;
    Shoot(0, 110, 100);
    Frame({At(2000, kEnemy)});
    EXPECT_EQ(player[0].score, c.score) << c.frame;
  }
}

TEST_F(Targets, OneShotKillsOnePersonButWoundsDoNotStopIt) {
  Activate(0);
  Shoot(0, 110, 100);
  Frame({At(2000, kTough), At(2001, kEnemy), At(2002, kEnemy), At(2003, kInnocent)});
  EXPECT_EQ(Shootable[2000].hits, 1);
  EXPECT_EQ(Shootable[2000].state, SHOOTABLE_ALIVE);
  EXPECT_EQ(Shootable[2001].state, SHOOTABLE_DEAD);
  EXPECT_EQ(Shootable[2002].state, SHOOTABLE_ALIVE);
  EXPECT_EQ(Shootable[2002].hits, 0);
  EXPECT_EQ(Shootable[2003].state, SHOOTABLE_ALIVE);
  EXPECT_EQ(player[0].lives, 3);
  EXPECT_EQ(player[0].hits, 1);  // one shot, one hit
}

TEST_F(Targets, APistolShotBreaksTwoBreakablesWeapon2MoreThanThree) {
  const struct {
    int weapon, broken;
  } cases[] = {{0, 2}, {1, 2}, {2, 3}};
  for (const auto& c : cases) {
    InitShootable(0);
    Activate(0, 3, c.weapon);
    Shoot(0, 110, 100);
    Frame({At(2000, kBreakable), At(2001, kBreakable), At(2002, kBreakable)});
    int broken = 0;
    for (int id = 2000; id <= 2002; ++id) broken += Shootable[id].state == SHOOTABLE_DEAD;
    EXPECT_EQ(broken, c.broken) << c.weapon;
    EXPECT_EQ(Shootable[2002].state == SHOOTABLE_DEAD, c.broken == 3) << c.weapon;
  }
}

TEST_F(Targets, BothPlayersKillingOneTargetBothScoreWithOneAnimation) {
  Activate(0);
  Activate(1);
  Shoot(0, 110, 100);
  Shoot(1, 105, 90);
  Frame({At(2000, kEnemy)});
  const ShootableState& s = Shootable[2000];
  EXPECT_EQ(s.hits, 2);
  EXPECT_EQ(s.flags & (SHOOT_KILLED_P0 | SHOOT_KILLED_P1), SHOOT_KILLED_P0 | SHOOT_KILLED_P1);
  EXPECT_EQ(player[0].score, 150);
  EXPECT_EQ(player[1].score, 150);
  EXPECT_EQ(SecretHits[0], 1);
  EXPECT_EQ(SecretHits[1], 1);
  // One animation, with the frames of a kill by both.
  EXPECT_EQ(CurAnim, 1);
  EXPECT_EQ(anim[0].last, 216);
  EXPECT_EQ(anim[0].id, 2000);
  EXPECT_EQ(anim[1].active, 0);
}

TEST_F(Targets, PropsAndFireMarkersAreNeverHit) {
  Activate(0);
  Shoot(0, 110, 100);
  Frame({At(2000, kProp), At(55, 55)});
  EXPECT_EQ(Shootable[2000].hits, 0);
  EXPECT_EQ(Shootable[55].hits, 0);
  EXPECT_EQ(player[0].hits, 0);
  EXPECT_EQ(Miss[0].active, 1);  // a miss
}

TEST_F(Targets, InTheRotorRoomTargetsNeverDieAndEveryHitKills) {
  GameState = GS_ROOM_ROTOR;
  Activate(0);
  for (int k = 1; k <= 3; ++k) {
    Shoot(0, 110, 100);
    Frame({At(300, kEnemy)});
    EXPECT_EQ(Shootable[300].state, SHOOTABLE_ALIVE);
    EXPECT_EQ(SecretHits[0], k);
  }
  EXPECT_EQ(player[0].score, 0);  // rooms score through the tally
  // The hit count is held at its top, so a target hit that often still dies
  // at every shot.
  Shootable[300].hits = 255;
  Shoot(0, 110, 100);
  Frame({At(300, kTough)});
  EXPECT_EQ(Shootable[300].hits, 255);
  EXPECT_EQ(SecretHits[0], 4);
}

TEST_F(Targets, InnocentsOfThePoolAndSpinRoomsAreSparedWithAScream) {
  for (int room : {GS_ROOM_POOL, GS_ROOM_SPIN}) {
    GameState = room;
    InitShootable(0);
    Activate(0);
    sounds.clear();
    Shoot(0, 110, 100);
    Frame({At(2000, kInnocent)});
    EXPECT_EQ(Shootable[2000].state, SHOOTABLE_ALIVE) << room;
    EXPECT_EQ(player[0].lives, 3) << room;
    EXPECT_EQ(player[0].hits, 1) << room;
    // A female innocent's scream: once at the end of the frame, and in the
    // pool room once more after the record.
    const int screams = Count(31) + Count(32);
    EXPECT_EQ(screams, room == GS_ROOM_POOL ? 2 : 1) << room;
  }
}

// ------------------------------------------------------------ enemy fire

TEST_F(Targets, EnemiesFireAtTheirFrameAndEarlierAsTheDifficultyRises) {
  for (FtsEntry& e : qt0_fts) e = FtsEntry{};
  qt0_fts[2000] = {500, 0, 0, 0, 0};
  qt0_fts[2001] = {500, 0, 0, 0, 0};
  pfts = qt0_fts;
  GameOptions.difficulty = 2;  // medium
  Activate(0);
  // 3700 VBLs without a lost life: row 5 of the one-player table, 12 frames
  // of grace.
  player[0].lifeTime = 3700;
  HandleFTS();
  ASSERT_EQ(fts_factor, 12);
  CurFrameDisplayed = 511;
  Frame({At(2000, kEnemy)});
  EXPECT_EQ(player[0].lives, 3);
  CurFrameDisplayed = 512;
  sounds.clear();
  Frame({At(2000, kEnemy)});
  EXPECT_EQ(player[0].lives, 2);
  EXPECT_EQ(player[0].timesShot, 1);
  EXPECT_EQ(player[0].invulnerability, 300);
  EXPECT_EQ(player[0].lifeTime, 0);
  EXPECT_EQ(Count(18), 1);
  EXPECT_EQ(Shootable[2000].flags & SHOOT_FIRED, SHOOT_FIRED);
  // Each enemy fires once.
  player[0].invulnerability = 0;
  Frame({At(2000, kEnemy)});
  EXPECT_EQ(player[0].lives, 2);

  // 6000 VBLs: row 9, four frames early.
  player[0].lifeTime = 6000;
  HandleFTS();
  ASSERT_EQ(fts_factor, -4);
  CurFrameDisplayed = 495;
  Frame({At(2001, kEnemy)});
  EXPECT_EQ(player[0].lives, 2);
  CurFrameDisplayed = 496;
  Frame({At(2001, kEnemy)});
  EXPECT_EQ(player[0].lives, 1);
}

TEST_F(Targets, ExactEnemiesAndMarkersFireWithoutGrace) {
  for (FtsEntry& e : qt0_fts) e = FtsEntry{};
  qt0_fts[2000] = {500, 0, 0, 0, 0};
  pfts = qt0_fts;
  fts_factor = 30;
  Activate(0, 5);
  CurFrameDisplayed = 500;
  Frame({At(2000, kExactEnemy)});
  EXPECT_EQ(player[0].lives, 5);
  CurFrameDisplayed = 501;
  Frame({At(2000, kExactEnemy)});
  EXPECT_EQ(player[0].lives, 4);

  // A fire marker fires while its enemy, 30 ids below, lives; with its enemy
  // dead it goes.
  player[0].invulnerability = 0;
  sounds.clear();
  Frame({At(2070, kMarked), At(2100, kMarker)});
  EXPECT_EQ(player[0].lives, 3);
  EXPECT_EQ(Count(23), 1);
  Shootable[2071].state = SHOOTABLE_DEAD;
  Frame({At(2101, kMarker)});
  EXPECT_EQ(Shootable[2101].state, SHOOTABLE_ABSENT);
  EXPECT_EQ(player[0].lives, 3);
}

TEST_F(Targets, TheVictimIsChosenByTheEnemysPlace) {
  Activate(0);
  Activate(1);
  // Centres 139 and 180 (width 20).
  const AlienRecord left139 = Record(1, kEnemy, 129, 80, 20, 40);
  KillPlayer(&left139);
  EXPECT_EQ(player[0].lives, 2);
  EXPECT_EQ(player[1].lives, 3);
  const AlienRecord right = Record(1, kEnemy, 170, 80, 20, 40);
  KillPlayer(&right);
  EXPECT_EQ(player[1].lives, 2);
  // Between them a coin decides; it is one of the two.
  player[0].invulnerability = player[1].invulnerability = 0;
  const AlienRecord middle = Record(1, kEnemy, 130, 80, 20, 40);
  KillPlayer(&middle);
  EXPECT_EQ(player[0].lives + player[1].lives, 3);

  // With one player engaged, that player, wherever the enemy is.
  PlayerState[0] = PLAYER_IDLE;
  player[1].invulnerability = 0;
  const int before = player[1].lives;
  const AlienRecord left = Record(1, kEnemy, 0, 80, 20, 40);
  KillPlayer(&left);
  EXPECT_EQ(player[1].lives, before - 1);
  // Outside play nobody is shot.
  GameState = GS_ROOM_BONE;
  player[1].invulnerability = 0;
  KillPlayer(&left);
  EXPECT_EQ(player[1].lives, before - 1);
}

TEST_F(Targets, InvulnerabilityAndTheLastLifeGraceSpareTheVictim) {
  const AlienRecord r = Record(1, kEnemy, 0, 80, 20, 40);
  const struct {
    int lives, invulnerability, playTime, livesAfter;
  } cases[] = {
      {3, 1, 10000, 3},
      {1, 0, 5399, 1},
      {1, 0, 5400, 0},
      {2, 0, 100, 1},
  };
  for (const auto& c : cases) {
    Activate(0, c.lives);
    player[0].invulnerability = c.invulnerability;
    player[0].playTime = c.playTime;
    KillPlayer(&r);
    EXPECT_EQ(player[0].lives, c.livesAfter) << c.lives << " " << c.playTime;
  }
}

TEST_F(Targets, TheLastLifeHoldsTheMovieForAContinue) {
  // With a credit the player waits for a continue; without one the game
  // ends for it.
  for (int coins : {1, 0}) {
    ContinueState = ContinueFrame = 0;
    NumberOfCoins[0] = coins;
    Activate(0, 1);
    CurFrameDisplayed = 700;
    TakeLife(0, 0);
    EXPECT_EQ(player[0].lives, 0);
    EXPECT_EQ(player[0].shells, 0);
    EXPECT_EQ(ContinueState, 1);
    EXPECT_EQ(ContinueFrame, 701);
    EXPECT_EQ(PlayerState[0], coins ? PLAYER_CONTINUE_WAIT : PLAYER_IDLE) << coins;
  }
  // While the other player plays on the movie is not held.
  ContinueState = 0;
  Activate(0, 1);
  Activate(1, 3);
  TakeLife(0, 0);
  EXPECT_EQ(ContinueState, 0);
  // Killing an innocent costs the last life even in the grace.
  Activate(1, 1);
  player[1].playTime = 10;
  player[1].invulnerability = 100;
  Shoot(1, 110, 100);
  Frame({At(2000, kInnocent)});
  EXPECT_EQ(player[1].lives, 0);
}

TEST_F(Targets, APickedUpWeaponIsLostWithALifeAfter180VBLs) {
  for (uint32_t later : {180u, 181u}) {
    Activate(0, 3, 2);
    player[0].pickupTime = 1000;
    VBLcounter = 1000 + later;
    TakeLife(0, 0);
    EXPECT_EQ(player[0].weapon, later > 180 ? 0 : 2) << later;
    EXPECT_EQ(player[0].shells, later > 180 ? 8 : 6) << later;
  }
}

// ------------------------------------------------------ shells and guns

TEST_F(Targets, AShotUsesAShellAndEjectsACasing) {
  Activate(0);
  Shoot(0, 10, 10);
  Frame({At(2000, kEnemy)});
  EXPECT_EQ(player[0].shells, 7);
  EXPECT_EQ(player[0].shots, 1);
  EXPECT_EQ(casings[0].active, 1);
  EXPECT_EQ(Count(0), 1);  // the left pistol's shot
  EXPECT_EQ(SightAnim[0], 1);

  // With an empty clip the trigger does nothing at all.
  player[0].shells = 0;
  Shoot(0, 110, 100);
  Frame({At(2000, kEnemy)});
  EXPECT_EQ(Shootable[2000].state, SHOOTABLE_ALIVE);
  EXPECT_EQ(player[0].shots, 1);
  EXPECT_EQ(player[0].shells, 0);
  // A reload fills it.
  sounds.clear();
  Reload(0);
  Frame({At(2000, kEnemy)});
  EXPECT_EQ(player[0].shells, 8);
  EXPECT_EQ(Count(26), 1);
}

TEST_F(Targets, AFrameWithoutTargetsCostsNoShells) {
  Activate(0);
  player[0].shells = 3;
  Shoot(0, 110, 100);
  ProcessFrameObjects(0, nullptr);
  EXPECT_EQ(player[0].shells, 8);
  EXPECT_EQ(player[0].shots, 0);
  EXPECT_EQ(Count(26), 1);
  // Outside play such a frame does nothing to the clip.
  GameState = GS_ROOM_BONE;
  player[0].shells = 3;
  ProcessFrameObjects(0, nullptr);
  EXPECT_EQ(player[0].shells, 3);
}

TEST_F(Targets, TheVaultMovieUsesNoShellsScoresNothingAndKeepsStreaks) {
  MovieNum = 3;
  Activate(0);
  player[0].streak = 4;
  Shoot(0, 110, 100);
  Frame({At(2000, kEnemy)});
  EXPECT_EQ(Shootable[2000].state, SHOOTABLE_DEAD);
  EXPECT_EQ(player[0].shells, 8);
  EXPECT_EQ(player[0].score, 0);
  EXPECT_EQ(player[0].kills, 0);
  EXPECT_EQ(SecretHits[0], 1);
  EXPECT_EQ(player[0].streak, 4);
  Shoot(0, 10, 10);
  Frame({At(2001, kEnemy)});
  EXPECT_EQ(player[0].streak, 4);
}

TEST_F(Targets, AnAutoFireWeaponLetsAHeldTriggerFireAgainAfter4VBLs) {
  Activate(0, 3, 1);
  Shoot(0, 10, 10);
  Frame({At(2000, kEnemy)});
  EXPECT_EQ(player[0].retriggerTime, 1004);
  EXPECT_NE(gun[0].flags & GUN_TRIGGER_HELD, 0);
  VBLcounter = 1003;
  Frame({At(2000, kEnemy)});
  EXPECT_NE(gun[0].flags & GUN_TRIGGER_HELD, 0);
  VBLcounter = 1004;
  Frame({At(2000, kEnemy)});
  EXPECT_EQ(player[0].retriggerTime, 0);
  EXPECT_EQ(gun[0].flags & GUN_TRIGGER_HELD, 0);
}

TEST_F(Targets, AStreakAboveSixEndsInAnAward) {
  for (int length : {6, 7}) {
    InitShootable(0);
    player[0] = PlayerRecord{};
    Activate(0);
    for (int k = 0; k < length; ++k) {
      player[0].shells = 8;
      Shoot(0, 110, 100);
      Frame({At(2000 + k, kEnemy)});
    }
    EXPECT_EQ(player[0].streak, length);
    Shoot(0, 10, 10);
    Frame({At(2100, kEnemy)});
    EXPECT_EQ(player[0].streak, 0);
    EXPECT_EQ(player[0].bestStreak, length);
    EXPECT_EQ(player[0].streakAwardPending, length > 6 ? 1 : 0);
    EXPECT_EQ(player[0].lastLongStreak, length > 6 ? 7 : 0);
    EXPECT_EQ(Miss[0].active, 1);
  }
}

// ------------------------------------------------------- sprites, sounds

TEST_F(Targets, SpritesAreActivatedByDrawMode) {
  Activate(0);
  // An enemy (mode 0), a breakable (mode 1), an innocent (mode 0) and an
  // enemy type of mode 1.
  Shoot(0, 110, 100);
  Frame({At(2000, kEnemy), Record(2001, kBreakable, 10, 10, 20, 20), Record(2002, kInnocent, 50, 10, 20, 20)});
  EXPECT_EQ(Objects1[0].active, 0);  // killed in this frame
  EXPECT_EQ(Objects1[1].active, 0);  // whole
  EXPECT_EQ(Objects1[2].active, 1);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(Objects1[j].valid, 1) << j;
  Shootable[2001].state = SHOOTABLE_DEAD;
  Shootable[2002].state = SHOOTABLE_DEAD;
  Frame({At(2000, kEnemy), Record(2001, kBreakable, 10, 10, 20, 20), Record(2002, kInnocent, 50, 10, 20, 20)});
  EXPECT_EQ(Objects1[0].valid, 0);   // a dead enemy is not even inserted
  EXPECT_EQ(Objects1[1].active, 1);  // broken
  EXPECT_EQ(Objects1[2].active, 1);  // a dead innocent stays
  // The rotor, spin and duck rooms swap the modes.
  GameState = GS_ROOM_DUCK;
  Frame({Record(2003, kEnemy, 10, 10, 20, 20), Record(2001, kBreakable, 10, 10, 20, 20)});
  EXPECT_EQ(Objects1[0].active, 0);
  EXPECT_EQ(Objects1[1].active, 0);
  // Movie 8's type 38 is drawn while it stands.
  GameState = GS_PLAY;
  MovieNum = 8;
  Frame({Record(2004, 38, 10, 10, 20, 20)});
  EXPECT_EQ(Objects1[0].active, 1);
}

TEST_F(Targets, SoundCuesPlayWhileTheTargetLives) {
  const struct {
    int cue;
    std::vector<int> played;
  } cases[] = {{0, {}},  {1, {11}}, {2, {5}},   {3, {2}},  {4, {8}},  {5, {14}},  {6, {11}},
               {10, {14}}, {11, {41}}, {12, {2}}, {14, {41}}, {16, {8}}, {17, {}}, {255, {}}};
  for (const auto& c : cases) {
    sounds.clear();
    Frame({At(2000, kProp, c.cue)});
    EXPECT_EQ(sounds, c.played) << c.cue;
  }
  Shootable[2000].state = SHOOTABLE_DEAD;
  sounds.clear();
  Frame({At(2000, kProp, 1)});
  EXPECT_TRUE(sounds.empty());
}

// ------------------------------------------------------ secret triggers

TEST_F(Targets, ATriggerRowFiresWhenItsTargetsAreDownFromItsFrameOn) {
  // Movie 5's shark row (row 15: frame 580 on, targets 994, 993, 992, the
  // sub room in its place) and its second shark row (row 16: target 1033).
  MovieNum = 5;
  CurSegment = 6;
  InitShootable(5);
  for (int id : {994, 993, 992, 1033}) Shootable[id].flags |= SHOOT_TRIGGER;
  Shootable[994].state = Shootable[993].state = SHOOTABLE_DEAD;
  Activate(0);
  CurFrameDisplayed = 579;
  Shoot(0, 110, 100);
  Frame({At(992, kEnemy)});
  EXPECT_EQ(SecretTrigger, -1);
  // Its first frame looks at the row without a kill.
  CurFrameDisplayed = 580;
  Frame({});
  EXPECT_EQ(SecretTrigger, ROOM_SHARK);
  EXPECT_EQ(SecretSubst, ROOM_SUB);
  EXPECT_EQ(SecretSegSave, 6);
  EXPECT_EQ(SecretFrameSave, 570);
  EXPECT_EQ(SecretRoomState[15], 1);
  EXPECT_EQ(SecretRoomState[16], 0);

  // A row fires once; the kill of another row's target at frame 1234 fires
  // that one, resuming at 1230.
  SecretTrigger = -1;
  CurFrameDisplayed = 1234;
  Shoot(0, 110, 100);
  Frame({At(1033, kEnemy)});
  EXPECT_EQ(SecretTrigger, ROOM_SHARK);
  EXPECT_EQ(SecretSubst, ROOM_NONE);
  EXPECT_EQ(SecretFrameSave, 1230);
  EXPECT_EQ(SecretRoomState[16], 1);
}

TEST_F(Targets, WhenTwoRowsFireTogetherTheLastOneCounts) {
  MovieNum = 5;
  InitShootable(5);
  for (int id : {994, 993, 992, 1033}) Shootable[id].state = SHOOTABLE_DEAD;
  CurFrameDisplayed = 580;
  Frame({});
  EXPECT_EQ(SecretRoomState[15], 1);
  EXPECT_EQ(SecretRoomState[16], 1);
  EXPECT_EQ(SecretSubst, ROOM_NONE);  // row 16's
}

TEST_F(Targets, NoTriggerFiresWithTheSwitchOffOrOutsidePlay) {
  MovieNum = 5;
  InitShootable(5);
  for (int id : {994, 993, 992}) Shootable[id].state = SHOOTABLE_DEAD;
  CurFrameDisplayed = 580;
  GameOptions.secretrooms = 0;
  Frame({});
  GameOptions.secretrooms = 1;
  GameState = GS_ROOM_BONE;
  Frame({});
  EXPECT_EQ(SecretTrigger, -1);
  EXPECT_EQ(SecretRoomState[15], 0);
}

// ------------------------------------------------ segment starts, attract

TEST_F(Targets, InitShootableReArmsTheTargetsOfAMovie) {
  for (ShootableState& s : Shootable) s = ShootableState{5, 6, 7, SHOOTABLE_DEAD, 9, 0x1F, 12, 13};
  InitShootable(0);
  EXPECT_EQ(Shootable[0].state, SHOOTABLE_ALIVE);
  EXPECT_EQ(Shootable[0].hits, 0);
  EXPECT_EQ(Shootable[0].flags, 0);
  EXPECT_EQ(Shootable[0].type, -1);
  EXPECT_EQ(Shootable[0].x, 5);  // the rectangle stays
  EXPECT_EQ(Shootable[3690].state, SHOOTABLE_ALIVE);
  for (int id : {3691, 3701}) EXPECT_EQ(Shootable[id].state, SHOOTABLE_DEAD) << id;
  EXPECT_EQ(Shootable[3702].state, SHOOTABLE_ALIVE);

  Shootable[1827].state = Shootable[1831].state = SHOOTABLE_DEAD;
  Shootable[1827].hits = 9;
  GameOptions.content = 0;
  InitShootable(6);
  EXPECT_EQ(Shootable[1827].state, SHOOTABLE_DEAD);  // kept whole
  EXPECT_EQ(Shootable[1827].hits, 9);
  EXPECT_EQ(Shootable[1831].state, SHOOTABLE_DEAD);
  EXPECT_EQ(Shootable[1832].state, SHOOTABLE_ALIVE);
  for (int id : {3543, 3542, 3500}) EXPECT_EQ(Shootable[id].state, SHOOTABLE_ABSENT) << id;
  InitShootable(5);
  for (int id : {3577, 3555}) EXPECT_EQ(Shootable[id].state, SHOOTABLE_ABSENT) << id;
  EXPECT_EQ(Shootable[3543].state, SHOOTABLE_ALIVE);
  GameOptions.content = 1;
  InitShootable(5);
  EXPECT_EQ(Shootable[3577].state, SHOOTABLE_ALIVE);
}

TEST_F(Targets, AttractModeShootsAtRandomPointsWithoutScoring) {
  GameState = GS_ATTRACT;
  player[0].weapon = 2;
  player[1].weapon = 1;
  VBLcounter = 1008;  // bit 3 clear: no shot
  gun_data[0].trigger = gun_data[1].trigger = 1;
  ReadGameGuns();
  EXPECT_EQ(gun_data[0].trigger + gun_data[1].trigger, 0);
  EXPECT_EQ(player[0].weapon, 2);
  for (uint32_t t = 1000; t < 1008; ++t) {
    VBLcounter = t;  // bit 3 set
    ReadGameGuns();
    EXPECT_EQ(gun_data[0].trigger + gun_data[1].trigger, 1) << t;
    const GunData& g = gun_data[gun_data[0].trigger ? 0 : 1];
    EXPECT_GE(g.x, 32);
    EXPECT_LE(g.x, 286);
    EXPECT_GE(g.y, 50);
    EXPECT_LE(g.y, 176);
  }
  EXPECT_EQ(player[0].weapon, 0);
  EXPECT_EQ(player[1].weapon, 0);

  // A whole-screen target is killed by the demonstration but not scored.
  VBLcounter = 1000;
  Frame({Record(2000, kEnemy, 0, 0, 320, 240)});
  EXPECT_EQ(Shootable[2000].state, SHOOTABLE_DEAD);
  EXPECT_EQ(player[0].score + player[1].score, 0);
  EXPECT_EQ(SecretHits[0] + SecretHits[1], 0);
  EXPECT_EQ(Miss[0].active + Miss[1].active, 0);
}

}  // namespace
