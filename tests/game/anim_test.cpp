// Death animations, debris, casings and bullet marks: the objects made once
// and hidden, each death code's pictures, delay, sound or scream and scales
// by state, movie, player and splat style, the pictures played step by step,
// an animation following its moving target, the slots reused in rotation and
// reset by KillAllAnim, the flight of debris and casings, the bullet mark's
// six VBLs, and a tiny splatted record that once hung the debris launch.
#include "game/anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "game/framedefs.h"
#include "game/game.h"
#include "game/player.h"
#include "game/targets.h"
#include "targets_fixture.h"

namespace {

using targetfx::FrameOf;
using targetfx::FrameMark;
using targetfx::Record;
using targetfx::sounds;

class Anims : public targetfx::TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    gun_data[0].x = 60;
    gun_data[0].y = 70;
    gun_data[1].x = 200;
    gun_data[1].y = 150;
  }
};

bool Hidden(const Ob* ob) { return (ob->flags & OB_HIDDEN) != 0; }

int ObCount() {
  int n = 0;
  for (const ObLink* l = obroot.next; l != &obroot; l = l->next) ++n;
  return n;
}

TEST_F(Anims, InitAnimsMakesEveryObjectHiddenOnce) {
  ASSERT_EQ(ObCount(), 4 + 24 + 4 + 2);
  for (const Anim& a : anim) {
    ASSERT_NE(a.ob, nullptr);
    EXPECT_TRUE(Hidden(a.ob));
    EXPECT_EQ(a.ob->type, OB_PLAIN);
    EXPECT_EQ(a.ob->priority, 2000);
    EXPECT_EQ(a.ob->x, 100);
    EXPECT_EQ(a.ob->pixw, 64);
    EXPECT_EQ(a.ob->pixh, 63);
    EXPECT_EQ(a.ob->xhotspot, 32);
    EXPECT_EQ(a.ob->img, nullptr);
    EXPECT_EQ(a.id, -1);
  }
  for (int i = 0; i < kChunks; ++i) {
    const Ob* ob = chunks[i].ob;
    EXPECT_TRUE(Hidden(ob));
    EXPECT_EQ(ob->type, OB_SCALED);
    EXPECT_EQ(ob->priority, 2000);
    EXPECT_EQ(FrameOf(ob), 111 + i % 5) << i;
    EXPECT_EQ(ob->pixw, 8);
    EXPECT_EQ(ob->xhotspot, 4);
    EXPECT_EQ(ob->yhotspot, 4);
  }
  for (const Casing& c : casings) {
    EXPECT_TRUE(Hidden(c.ob));
    EXPECT_EQ(c.ob->priority, 2100);
    EXPECT_EQ(FrameOf(c.ob), 177);
    EXPECT_EQ(c.ob->pixw, 8);
    EXPECT_EQ(c.ob->pixh, 16);
    EXPECT_EQ(c.ob->xhotspot, 4);
    EXPECT_EQ(c.ob->yhotspot, 8);
  }
  for (const MissMark& m : Miss) {
    EXPECT_TRUE(Hidden(m.ob));
    EXPECT_EQ(m.ob->priority, 5000);
    EXPECT_EQ(m.ob->pixw, 24);
    EXPECT_EQ(m.ob->xhotspot, 12);
  }
  InitAnims();
  EXPECT_EQ(ObCount(), 34);
}

// ------------------------------------------------------------ death codes

struct DeathCase {
  const char* what;
  int state, movie;
  int type;  // the record's type, or -1 for none (then `code`)
  int code, id, w, h;
  int who, splat;
  int first, last, delay;
  std::vector<int> sounds;  // one of these is played (empty: none)
  uint8_t obType;
  int hscale, vscale;  // for OB_SCALED
};

TEST_F(Anims, EachDeathCodeHasItsPicturesSoundAndScale) {
  const DeathCase cases[] = {
      // Enemies: scream by voice, splat by style and shooter; 32 x 64 on the
      // 128 x 128 splat is 8 x 16.
      {"enemy female", GS_PLAY, 0, 1, 0, 2000, 32, 64, 0, 1, 167, 171, 1, {33, 34, 35}, OB_SCALED, 8, 16},
      {"enemy male", GS_PLAY, 0, 6, 0, 2000, 100, 100, 1, 0, 220, 222, 1, {28, 29, 30}, OB_PLAIN, 32, 32},
      {"enemy both", GS_PLAY, 0, 1, 0, 2000, 256, 256, 3, 1, 212, 216, 1, {33, 34, 35}, OB_PLAIN, 32, 32},
      {"enemy right", GS_PLAY, 0, 1, 0, 2000, 128, 64, 1, 1, 172, 176, 1, {33, 34, 35}, OB_SCALED, 32, 16},
      {"movie 8 type 47", GS_PLAY, 8, 47, 0, 2000, 100, 100, 0, 0, 217, 219, 1, {90}, OB_PLAIN, 32, 32},
      {"shark room", GS_ROOM_SHARK, 0, 1, 0, 2000, 100, 100, 0, 0, 217, 219, 1, {92}, OB_PLAIN, 32, 32},
      {"roach room", GS_ROOM_ROACH, 0, 1, 0, 2000, 100, 100, 0, 0, 217, 219, 1, {90}, OB_PLAIN, 32, 32},
      {"chicken room", GS_ROOM_CHICKEN, 0, 1, 0, 2000, 100, 100, 1, 0, 220, 222, 1, {83, 84}, OB_PLAIN, 32, 32},
      {"bone room", GS_ROOM_BONE, 0, -1, 11, 0, 0, 0, 0, 1, 96, 100, 1, {24}, OB_SCALED, 8, 8},
      {"lollibot room", GS_ROOM_LOLLIBOT, 0, -1, 11, 0, 0, 0, 0, 1, 93, 95, 1, {25}, OB_SCALED, 8, 8},
      {"rotor room", GS_ROOM_ROTOR, 0, -1, 11, 0, 0, 0, 0, 1, 93, 95, 1, {25}, OB_SCALED, 8, 8},
      {"duck2 room", GS_ROOM_DUCK2, 0, -1, 11, 0, 0, 0, 0, 1, 96, 100, 1, {87}, OB_PLAIN, 32, 32},
      // A bonus-room enemy of the head room: 64 x 32, held to 32.
      {"head room", GS_ROOM_HEAD, 0, -1, 11, 0, 0, 0, 0, 1, 167, 171, 1, {28, 29, 30}, OB_PLAIN, 32, 32},
      // Innocents: full size, their own screams.
      {"innocent male", GS_PLAY, 0, 63, 0, 2000, 10, 10, 0, 1, 126, 135, 2, {27}, OB_PLAIN, 32, 32},
      {"innocent female", GS_PLAY, 0, 56, 0, 2000, 10, 10, 1, 1, 116, 125, 2, {31, 32}, OB_PLAIN, 32, 32},
      {"pool innocent", GS_ROOM_POOL, 0, 56, 0, 2000, 10, 10, 0, 1, 247, 247, 1, {31, 32}, OB_PLAIN, 32, 32},
      // Breakables and the rest. Frame 0 is 64 wide, 128 high: 64 x 64 is
      // 32 x 16, and code 13 stretches the height by half.
      {"code 12", GS_PLAY, 0, 25, 0, 2000, 104, 128, 0, 1, 226, 231, 1, {21}, OB_PLAIN, 32, 32},
      {"code 13", GS_PLAY, 0, 26, 0, 2000, 64, 64, 0, 1, 0, 13, 1, {23}, OB_SCALED, 32, 24},
      {"code 13 movie 5", GS_PLAY, 5, 26, 0, 2000, 64, 64, 0, 1, 183, 191, 1, {23}, OB_SCALED, 32, 48},
      {"code 14", GS_PLAY, 0, 43, 0, 2000, 32, 32, 0, 1, 101, 106, 1, {24}, OB_SCALED, 16, 16},
      {"code 15 left", GS_PLAY, 0, 51, 0, 2000, 10, 10, 0, 1, 251, 251, 15, {36}, OB_PLAIN, 32, 32},
      {"code 15 right", GS_PLAY, 0, 51, 0, 2000, 10, 10, 1, 1, 252, 252, 15, {36}, OB_PLAIN, 32, 32},
      {"code 16", GS_PLAY, 0, 24, 0, 2000, 64, 64, 0, 1, 96, 100, 1, {24}, OB_PLAIN, 32, 32},
      {"code 16 movie 3", GS_PLAY, 3, 24, 0, 2000, 64, 64, 0, 1, 96, 100, 1, {69}, OB_PLAIN, 32, 32},
      {"code 16 movie 17", GS_ROOM_BONE, 17, 24, 0, 2000, 64, 64, 0, 1, 96, 100, 1, {86}, OB_PLAIN, 32, 32},
      {"code 17", GS_PLAY, 0, 23, 0, 2000, 640, 8, 0, 1, 93, 95, 1, {25}, OB_SCALED, 128, 4},
      {"code 17 duck 320", GS_ROOM_DUCK, 0, 23, 0, 320, 64, 64, 0, 1, 93, 95, 1, {87}, OB_PLAIN, 32, 32},
      {"code 17 duck 341", GS_ROOM_DUCK, 0, 23, 0, 341, 64, 64, 0, 1, 93, 95, 1, {25}, OB_PLAIN, 32, 32},
      {"code 18", GS_PLAY, 0, 44, 0, 2000, 64, 64, 0, 1, 85, 92, 1, {38}, OB_PLAIN, 32, 32},
      {"code 21", GS_PLAY, 0, 37, 0, 2000, 64, 64, 0, 1, 183, 191, 1, {23}, OB_SCALED, 32, 48},
      {"code 22", GS_PLAY, 0, -1, 22, 0, 0, 0, 0, 1, 253, 256, 1, {}, OB_SCALED, 8, 8},
      {"code 22 sub room", GS_ROOM_SUB, 0, -1, 22, 0, 0, 0, 1, 1, 253, 256, 1, {}, OB_SCALED, 64, 32},
      {"code 13 no record", GS_PLAY, 0, -1, 13, 0, 0, 0, 0, 1, 0, 13, 1, {23}, OB_SCALED, 8, 12},
      {"code 23", GS_PLAY, 0, -1, 23, 0, 0, 0, 0, 1, 183, 191, 1, {23}, OB_SCALED, 8, 8},
  };
  for (const DeathCase& c : cases) {
    SCOPED_TRACE(c.what);
    KillAllAnim();
    sounds.clear();
    GameState = c.state;
    MovieNum = c.movie;
    GameOptions.splat = c.splat;
    const AlienRecord r = Record(c.id, c.type, 10, 20, c.w, c.h);
    StartAnim(c.code, c.type >= 0 ? &r : nullptr, c.who);
    ASSERT_EQ(CurAnim, 1);
    const Anim& a = anim[0];
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(a.id, c.type >= 0 ? c.id : -1);
    EXPECT_EQ(a.frame, c.first + 1);  // the first is up
    EXPECT_EQ(a.last, c.last);
    EXPECT_EQ(a.delay, c.delay);
    EXPECT_EQ(a.countdown, c.delay);
    EXPECT_EQ(FrameOf(a.ob), c.first);
    EXPECT_FALSE(Hidden(a.ob));
    EXPECT_EQ(a.ob->type, c.obType);
    if (c.obType == OB_SCALED) {
      EXPECT_EQ(a.ob->hscale, c.hscale);
      EXPECT_EQ(a.ob->vscale, c.vscale);
    }
    const int gun = c.who == 1 ? 1 : 0;
    EXPECT_EQ(a.ob->x, gun_data[gun].x);
    EXPECT_EQ(a.ob->y, gun_data[gun].y);
    EXPECT_EQ(a.ob->xhotspot, gfx_frame_def[size_t(c.first)].width / 2);
    EXPECT_EQ(a.ob->yhotspot, gfx_frame_def[size_t(c.first)].height / 2);
    if (c.sounds.empty()) {
      EXPECT_TRUE(sounds.empty());
    } else {
      ASSERT_EQ(sounds.size(), 1u);
      EXPECT_NE(std::find(c.sounds.begin(), c.sounds.end(), sounds[0]), c.sounds.end()) << sounds[0];
    }
    // Only the splat pictures throw debris: between 6 and 11 pieces.
    const bool splat = c.first == 167 || c.first == 172 || c.first == 212;
    if (splat) {
      EXPECT_GE(CurChunk, 6);
      EXPECT_LE(CurChunk, 11);
    } else {
      EXPECT_EQ(CurChunk, 0);
    }
  }
}

TEST_F(Anims, DebrisStartsAtTheTargetsCentreOrTheGunPoint) {
  GameOptions.splat = 1;
  const AlienRecord r = Record(2000, 1, 40, 60, 100, 80);
  StartAnim(0, &r, ANIM_WHO_BOTH);
  ASSERT_GE(CurChunk, 6);
  for (int i = 0; i < CurChunk; ++i) {
    const Chunk& c = chunks[i];
    EXPECT_EQ(c.active, 1);
    EXPECT_EQ(c.id, 2000);
    EXPECT_EQ(c.x, 90 * 256);
    EXPECT_EQ(c.y, 100 * 256);
    EXPECT_TRUE(c.vx != 0 || c.vy != 0);
    EXPECT_LT(c.vy, 0);  // thrown upward
    EXPECT_FALSE(Hidden(c.ob));
    EXPECT_EQ(c.ob->x, 90);
  }
  // Splat style 0 throws none.
  KillAllAnim();
  GameOptions.splat = 0;
  StartAnim(0, &r, 0);
  EXPECT_EQ(CurChunk, 0);
  // Without a record: from the gun point.
  GameOptions.splat = 1;
  StartAnim(ANIM_ENEMY, nullptr, 1);
  ASSERT_GE(CurChunk, 6);
  EXPECT_EQ(chunks[0].x, 200 * 256);
  EXPECT_EQ(chunks[0].y, 150 * 256);
  EXPECT_EQ(chunks[0].id, -1);
}

TEST_F(Anims, ATinySplattedTargetStillThrowsItsDebris) {
  // 1 x 1 on a 128 x 128 picture is a scale of 0: the pieces still fly.
  GameOptions.splat = 1;
  const AlienRecord r = Record(2000, 1, 40, 60, 1, 1);
  StartAnim(0, &r, 0);
  ASSERT_GE(CurChunk, 6);
  for (int i = 0; i < CurChunk; ++i) EXPECT_TRUE(chunks[i].vx != 0 || chunks[i].vy != 0) << i;
  EXPECT_EQ(anim[0].ob->hscale, 4);  // the sprite's scale is held to 4..128
}

TEST_F(Anims, ACodeWithoutPicturesStartsNothing) {
  const AlienRecord running = Record(2000, 26, 10, 20, 64, 64);
  StartAnim(0, &running, 0);
  ASSERT_EQ(CurAnim, 1);
  CurAnim = 0;  // the next start would take the running slot
  const Anim before = anim[0];
  sounds.clear();
  const AlienRecord none = Record(2001, 0, 10, 20, 64, 64);  // type 0: death code 0
  StartAnim(0, &none, 0);
  for (int code : {0, 9, 19, 20, 24}) StartAnim(code, nullptr, 1);
  EXPECT_EQ(CurAnim, 0);
  EXPECT_EQ(anim[0].id, 2000);
  EXPECT_EQ(anim[0].frame, before.frame);
  EXPECT_EQ(anim[0].last, before.last);
  EXPECT_TRUE(sounds.empty());
  for (int k = 1; k < kAnims; ++k) EXPECT_EQ(anim[k].active, 0);
}

// --------------------------------------------------------------- playing

TEST_F(Anims, AnAnimationShowsEachPictureForItsDelayThenEnds) {
  StartAnim(ANIM_INNOCENT, nullptr, 0);  // 126..135, two steps each
  EXPECT_EQ(FrameOf(anim[0].ob), 126);
  for (int step = 1; step <= 19; ++step) {
    HandlePendingAnims();
    EXPECT_EQ(FrameOf(anim[0].ob), 126 + step / 2) << step;
    EXPECT_EQ(anim[0].active, 1) << step;
    EXPECT_FALSE(Hidden(anim[0].ob));
  }
  HandlePendingAnims();
  EXPECT_EQ(anim[0].active, 0);
  EXPECT_EQ(anim[0].id, -1);
  EXPECT_TRUE(Hidden(anim[0].ob));
  // A bonus-room animation stays at the gun point.
  EXPECT_EQ(anim[0].ob->x, 60);
  EXPECT_EQ(anim[0].ob->y, 70);
}

TEST_F(Anims, AnAnimationFollowsItsTargetAndKeepsItsSizeToIt) {
  GameOptions.splat = 1;
  ShootableState& s = Shootable[2000];
  s.x = 40;
  s.y = 50;
  s.w = 64;
  s.h = 128;
  s.type = 1;
  const AlienRecord r = Record(2000, 1, 40, 50, 64, 128);
  StartAnim(0, &r, 0);  // 167..171 (128 x 128): 16 x 32
  EXPECT_EQ(anim[0].ob->type, OB_SCALED);
  HandlePendingAnims();
  EXPECT_EQ(anim[0].ob->x, 72);
  EXPECT_EQ(anim[0].ob->y, 114);
  EXPECT_EQ(anim[0].ob->hscale, 16);
  EXPECT_EQ(anim[0].ob->vscale, 32);
  // The movie moves and shrinks the target.
  s.x = 100;
  s.y = 20;
  s.w = 32;
  s.h = 64;
  HandlePendingAnims();
  EXPECT_EQ(anim[0].ob->x, 116);
  EXPECT_EQ(anim[0].ob->y, 52);
  EXPECT_EQ(anim[0].ob->hscale, 8);
  EXPECT_EQ(anim[0].ob->vscale, 16);
  EXPECT_EQ(anim[0].ob->type, OB_SCALED);
  // A target larger than the picture: held to 32 for an enemy.
  s.w = 250;
  s.h = 240;
  HandlePendingAnims();
  EXPECT_EQ(anim[0].ob->hscale, 32);
  EXPECT_EQ(anim[0].ob->vscale, 32);
}

// --------------------------------------------------------------- rotation

TEST_F(Anims, SlotsAreReusedInRotationAndKillAllAnimResetsThem) {
  for (int k = 0; k < 5; ++k) StartAnim(22, nullptr, 0);
  EXPECT_EQ(CurAnim, 1);
  for (const Anim& a : anim) EXPECT_EQ(a.active, 1);
  for (int k = 0; k < 25; ++k) LaunchChunk(nullptr, 32, 32, 10 + k, 100);
  EXPECT_EQ(CurChunk, 1);
  EXPECT_EQ(chunks[0].x, 34 * 256);  // the 25th took the oldest
  EXPECT_EQ(chunks[1].x, 11 * 256);
  for (int k = 0; k < 5; ++k) LaunchCasing(k % 2);
  EXPECT_EQ(CurCasing, 1);
  EXPECT_EQ(casings[0].x, 120 * 256);  // the 5th, the left player's
  DisplayMiss(0);
  DisplayMiss(1);

  KillAllAnim();
  EXPECT_EQ(CurAnim, 0);
  EXPECT_EQ(CurChunk, 0);
  EXPECT_EQ(CurCasing, 0);
  for (const Anim& a : anim) {
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(a.id, -1);
    EXPECT_TRUE(Hidden(a.ob));
  }
  for (const Chunk& c : chunks) {
    EXPECT_EQ(c.active, 0);
    EXPECT_TRUE(Hidden(c.ob));
  }
  for (const Casing& c : casings) {
    EXPECT_EQ(c.active, 0);
    EXPECT_TRUE(Hidden(c.ob));
  }
  for (const MissMark& m : Miss) {
    EXPECT_EQ(m.active, 0);
    EXPECT_TRUE(Hidden(m.ob));
  }
}

// ---------------------------------------------------------------- flight

TEST_F(Anims, DebrisFallsAndEndsAtTheSidesAndTheBottom) {
  struct Case {
    int state;
    int32_t x, y, vx, vy;
    bool alive;
    int px, py;
  };
  const Case cases[] = {
      // Gravity: vy -512 + 64 = -448; y 25600 - 448 = 25152 (98.25).
      {GS_PLAY, 100 * 256, 100 * 256, 256, -512, true, 101, 98},
      {GS_ROOM_SHARK, 100 * 256, 100 * 256, 256, -512, true, 101, 98},  // -512: 25088 is 98 too
      {GS_PLAY, 1 * 256, 100 * 256, -256, 0, false, 0, 0},             // px 0
      {GS_PLAY, 318 * 256, 100 * 256, 256, 0, true, 319, 100},
      {GS_PLAY, 319 * 256, 100 * 256, 256, 0, false, 0, 0},             // px 320
      {GS_PLAY, 100 * 256, 239 * 256, 0, -64, true, 100, 239},          // vy 0
      {GS_PLAY, 100 * 256, 239 * 256 + 200, 0, 0, false, 0, 0},         // py 240
      {GS_PLAY, 100 * 256, -50 * 256, 0, -256, true, 100, -51},         // above the top: flies on
  };
  for (const Case& c : cases) {
    GameState = c.state;
    Chunk& k = chunks[3];
    k = Chunk{1, 7, c.x, c.y, c.vx, c.vy, k.ob};
    k.ob->flags = 0;  // shown, as launched
    UpdateChunks();
    EXPECT_EQ(k.active, c.alive ? 1 : 0) << c.x << "," << c.y;
    EXPECT_EQ(Hidden(k.ob), !c.alive);
    if (c.alive) {
      EXPECT_EQ(k.ob->x, c.px);
      EXPECT_EQ(k.ob->y, c.py);
    } else {
      EXPECT_EQ(k.id, -1);
    }
  }
  // No gravity in the shark room.
  GameState = GS_ROOM_SHARK;
  chunks[3] = Chunk{1, 7, 100 * 256, 100 * 256, 0, -512, chunks[3].ob};
  UpdateChunks();
  EXPECT_EQ(chunks[3].vy, -512);
  GameState = GS_PLAY;
  UpdateChunks();
  EXPECT_EQ(chunks[3].vy, -448);
}

TEST_F(Anims, ACasingOfTheLeftPlayerFliesRightAndFallsOffTheBottom) {
  LaunchCasing(0);
  const Casing& c = casings[0];
  EXPECT_EQ(c.ob->x, 120);
  EXPECT_EQ(c.ob->y, 222);
  EXPECT_EQ(FrameOf(c.ob), 303);
  EXPECT_FALSE(Hidden(c.ob));
  // After k steps: x = 120 + 2k, y = 222 - 2k + k(k + 1) / 8 pixels (24.8).
  for (int k = 1; k <= 21; ++k) UpdateCasings();
  EXPECT_EQ(c.active, 1);
  EXPECT_EQ(c.ob->x, 162);
  EXPECT_EQ(c.ob->y, 237);
  UpdateCasings();
  EXPECT_EQ(c.active, 0);
  EXPECT_TRUE(Hidden(c.ob));

  // The right player's flies left, with its weapon's casing.
  player[1].weapon = 1;
  LaunchCasing(1);
  EXPECT_EQ(FrameOf(casings[1].ob), 304);
  UpdateCasings();
  EXPECT_EQ(casings[1].ob->x, 198);
}

TEST_F(Anims, ABulletMarkShowsForSixVBLsWhereTheLastMissWent) {
  DisplayMiss(0);
  EXPECT_EQ(FrameOf(Miss[0].ob), 247);
  EXPECT_EQ(Miss[0].ob->x, 60);
  EXPECT_EQ(Miss[0].ob->y, 70);
  EXPECT_FALSE(Hidden(Miss[0].ob));
  VBLcounter = 1005;
  UpdateMiss();
  EXPECT_EQ(Miss[0].active, 1);
  // A new miss moves the mark and starts its time again.
  gun_data[0].x = 150;
  DisplayMiss(0);
  EXPECT_EQ(Miss[0].ob->x, 150);
  VBLcounter = 1010;
  UpdateMiss();
  EXPECT_EQ(Miss[0].active, 1);
  VBLcounter = 1011;
  UpdateMiss();
  EXPECT_EQ(Miss[0].active, 0);
  EXPECT_TRUE(Hidden(Miss[0].ob));

  // By weapon and player; the star room always shows weapon 1's marks.
  const struct {
    int state, p, weapon, frame;
  } marks[] = {{GS_PLAY, 1, 0, 249},       {GS_PLAY, 0, 1, 245},      {GS_PLAY, 1, 2, 241},
               {GS_ROOM_STAR, 0, 2, 245}, {GS_ROOM_STAR, 1, 0, 243}};
  for (const auto& m : marks) {
    GameState = m.state;
    player[m.p].weapon = m.weapon;
    DisplayMiss(m.p);
    EXPECT_EQ(FrameOf(Miss[m.p].ob), m.frame) << m.p << " " << m.weapon;
  }
  // None in attract mode.
  KillAllAnim();
  GameState = GS_ATTRACT;
  DisplayMiss(0);
  EXPECT_EQ(Miss[0].active, 0);
  EXPECT_TRUE(Hidden(Miss[0].ob));
}

TEST_F(Anims, ScreamsPlayTheirCodeThroughTheSoundRecord) {
  BabeScream();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(sounds[0] == 31 || sounds[0] == 32);
  sounds.clear();
  StartCustomSFX(86, 250, 0, 1000);
  EXPECT_EQ(sounds, std::vector<int>{86});
}

}  // namespace
