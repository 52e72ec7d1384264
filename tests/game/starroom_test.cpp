// The star room: its set-up; a shot's hole in both copies of the background,
// clipped at the screen's edges; one shot per player every 5 VBLs, a held
// trigger firing again, inactive players ignored; the counts, with the
// complete stars' 989 (left) and 990 (right) shown as 999; a star shot away
// scoring once for the player on its side; the last step taking no shot;
// and the sample disc's star picture with its counts and hole colour.
#include "game/starroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bank_fixture.h"
#include "display/texmem.h"
#include "display/vmc.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "framework/render.h"
#include "game/anim.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/money.h"
#include "game/playerstuff.h"
#include "game/rooms.h"
#include "game/targets.h"
#include "media/background.h"
#include "targets_fixture.h"
#include "tools/disc/rooms.h"

namespace {

using targetfx::sounds;

FramePixel* Counted() { return BackgroundImage + kBackgroundPixels; }
FramePixel& Pixel(int x, int y) { return Counted()[y * kFrameWidth + x]; }
// The texel of screen pixel (x, y) in the shown copy, pages 24 and 25.
uint8_t& Texel(int x, int y) {
  return bitmap[uint32_t(24 + x / 256) * kTexturePageBytes + uint32_t(y * 256 + x % 256)];
}

constexpr FramePixel kStar = 0x001F;  // red 31
constexpr FramePixel kSky = 0x2800;   // blue 10: no star
constexpr uint8_t kSkyTexel = 7;

class StarRoom : public targetfx::TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    // Both areas wholly star, so that no star is gone before a test says.
    Sky();
    PutStar(kLeftStarX, kStarAreaWidth * kStarAreaHeight);
    PutStar(kRightStarX, kStarAreaWidth * kStarAreaHeight);
    std::fill(bitmap + 24 * kTexturePageBytes, bitmap + 26 * kTexturePageBytes, kSkyTexel);
    InitStarRoom();
    sounds.clear();
  }
  static int StepAt(uint32_t t) {
    VBLcounter = t;
    return StarPlay();
  }
  static void Sky() { std::fill(Counted(), Counted() + kBackgroundPixels, kSky); }
  // n star pixels in raster order from the top left of the area at `left`.
  static void PutStar(int left, int n) {
    for (int i = 0; i < n; ++i) Pixel(left + i % kStarAreaWidth, kStarAreaY + i / kStarAreaWidth) = kStar;
  }
  static bool Holed(int x, int y) { return Texel(x, y) == kStarHoleTexel && Pixel(x, y) == 0; }
};

TEST_F(StarRoom, TheSetUpStartsTheRoomsTimeAndMusicWithTheShotClockAtZero) {
  InitPlayerStuff();
  for (int language : {0, 1, 3}) {
    SCOPED_TRACE(language);
    GameOptions.language = language;
    aud_init(0);
    sounds.clear();
    vbltimer[0] = 11, vbltimer[1] = 12, vbltimer[2] = 13;
    LeftStarClear = RightStarClear = 1;
    SecretTimer = 3;
    GameState = GS_DOOR_CLOSE;
    ob_set_y(pJapanesePlate, 60);
    ob_set_flags(pJapanesePlate, int16_t(ob_get_flags(pJapanesePlate) | OB_HIDDEN));
    Activate(0);
    Shoot(0, 100, 120);  // during the door: does not count
    VBLcounter = 2000;
    InitStarRoom();
    EXPECT_EQ(vbltimer[0], 0u);
    EXPECT_EQ(vbltimer[1], 0u);
    EXPECT_EQ(vbltimer[2], 2000u);
    EXPECT_EQ(LeftStarClear, 0);
    EXPECT_EQ(RightStarClear, 0);
    EXPECT_EQ(SecretTimer, 1500);
    EXPECT_EQ(GameState, GS_ROOM_STAR);
    EXPECT_EQ(sounds, std::vector<int>{95});
    if (language == 1) {
      EXPECT_EQ(ob_get_flags(pJapanesePlate) & OB_HIDDEN, 0);
      EXPECT_EQ(pJapanesePlate->y, 200);
      EXPECT_EQ(pJapanesePlate->img, gfx_frames[299]);
    } else {
      EXPECT_NE(ob_get_flags(pJapanesePlate) & OB_HIDDEN, 0);
      EXPECT_EQ(pJapanesePlate->y, 60);
    }
    // The first step may shoot at once, but the shot of the door is gone.
    sounds.clear();
    EXPECT_EQ(StepAt(2000), 0);
    EXPECT_EQ(vbltimer[0], 2000u);
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(Holed(100, 120));
  }
}

TEST_F(StarRoom, AHoleIsAFiveByFiveSquareWithoutCornersInBothCopiesClippedAtTheEdges) {
  struct Case {
    int x, y, pixels;
  };
  const Case cases[] = {
      {100, 120, 21},  // inside page 24
      {255, 50, 21},   // across pages 24 and 25
      {0, 0, 8},       // the top left corner
      {319, 239, 8},   // the bottom right corner
      {319, 100, 13},  // the right edge
      {160, 0, 13},    // the top edge
      {-3, 50, 0},     // wholly off the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Sky();
    std::fill(bitmap, bitmap + kVramBytes, kSkyTexel);
    std::vector<uint8_t> vram(bitmap, bitmap + kVramBytes);
    std::vector<FramePixel> picture(Counted(), Counted() + kBackgroundPixels);
    int expected = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const int dx = std::abs(x - c.x), dy = std::abs(y - c.y);
        if (dx > 2 || dy > 2 || (dx == 2 && dy == 2)) continue;
        ++expected;
        vram[uint32_t(24 + x / 256) * kTexturePageBytes + uint32_t(y * 256 + x % 256)] = kStarHoleTexel;
        picture[size_t(y * kFrameWidth + x)] = 0;
      }
    }
    ASSERT_EQ(expected, c.pixels);
    PunchStarHole(c.x, c.y);
    EXPECT_TRUE(std::equal(vram.begin(), vram.end(), bitmap));
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), Counted()));
  }
}

TEST_F(StarRoom, AHeldTriggerFiresEveryFiveVBLsAndAClickWaitsForTheNextChance) {
  Activate(0);
  gun[0].posx = 100 * 256;
  gun[0].posy = 120 * 256;
  std::vector<uint32_t> fired;
  for (uint32_t t = 1000; t < 1020; ++t) {
    process_gun(0, GUNDEV_KEYBOARD, CTL_FIRE, &GameOptions.config[0]);  // held down
    StepAt(t);
    if (!sounds.empty()) fired.push_back(t);
    sounds.clear();
  }
  EXPECT_EQ(fired, (std::vector<uint32_t>{1000, 1005, 1010, 1015}));
  EXPECT_TRUE(Holed(100, 120));

  // Released; a click 2 VBLs after a shot is taken 3 VBLs later.
  process_gun(0, GUNDEV_KEYBOARD, 0, &GameOptions.config[0]);
  ClearGuns();
  fired.clear();
  for (uint32_t t = 1020; t < 1030; ++t) {
    if (t == 1020) Shoot(0, 60, 60);
    if (t == 1022) Shoot(0, 90, 60);
    StepAt(t);
    if (!sounds.empty()) fired.push_back(t);
    sounds.clear();
  }
  EXPECT_EQ(fired, (std::vector<uint32_t>{1020, 1025}));
  EXPECT_TRUE(Holed(60, 60));
  EXPECT_TRUE(Holed(90, 60));
}

TEST_F(StarRoom, ActivePlayersShootAndBothMayShootInOneStep) {
  Activate(0);
  Shoot(0, 60, 120);
  Shoot(1, 250, 120);  // player 1 is not in the game
  StepAt(1000);
  EXPECT_EQ(sounds, std::vector<int>{88});
  EXPECT_TRUE(Holed(60, 120));
  EXPECT_FALSE(Holed(250, 120));
  EXPECT_EQ(SightAnim[0], 1);
  EXPECT_EQ(SightAnim[1], 0);
  EXPECT_EQ(Miss[0].active, 1);
  EXPECT_EQ(Miss[1].active, 0);

  Activate(1);
  sounds.clear();
  Shoot(0, 80, 30);
  Shoot(1, 250, 30);
  StepAt(1005);
  EXPECT_EQ(sounds, (std::vector<int>{88, 89}));
  EXPECT_TRUE(Holed(80, 30));
  EXPECT_TRUE(Holed(250, 30));
  EXPECT_EQ(Miss[1].active, 1);
}

TEST_F(StarRoom, TheCountsShowEachSidesCompleteStarAs999AndNothingElse) {
  struct Case {
    int left, right, shownLeft, shownRight;
  };
  const Case cases[] = {
      {989, 989, 999, 989},  // 989 is complete on the left only
      {990, 990, 990, 999},  // 990 on the right only
      {988, 991, 988, 991},
      {1, 3477, 1, 3477},    // one pixel left; the whole area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.right);
    Sky();
    // Star pixels just outside both areas never count.
    for (int y = 98; y <= 156; ++y)
      for (int x : {43, 105, 211, 273}) Pixel(x, y) = kStar;
    for (int x = 44; x <= 272; ++x) Pixel(x, 98) = Pixel(x, 156) = kStar;
    PutStar(kLeftStarX, c.left);
    PutStar(kRightStarX, c.right);
    bBlitStarTally = 0;
    EXPECT_EQ(StepAt(VBLcounter + 1), 0);
    EXPECT_EQ(Starleftcount, c.shownLeft);
    EXPECT_EQ(Starrightcount, c.shownRight);
    EXPECT_EQ(bBlitStarTally, 1);
  }
}

TEST_F(StarRoom, AStarPixelIsRedWithLittleGreenAndBlue) {
  struct Case {
    FramePixel colour;
    int counted;
  };
  const Case cases[] = {
      {0x0010, 1},  // red 16
      {0x000F, 0},  // red 15
      {0x00D0, 1},  // red 16, green 6
      {0x00F0, 0},  // green 7
      {0x3010, 1},  // red 16, blue 12
      {0x3410, 0},  // blue 13
  };
  Sky();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    Pixel(74, 127) = c.colour;
    StepAt(VBLcounter + 1);
    EXPECT_EQ(Starleftcount, c.counted);
  }
}

TEST_F(StarRoom, AStarShotAwayGivesFiftyRoomHitsOnceToThePlayerOnItsSide) {
  // Tiny stars: three pixels on the left, one on the right.
  Sky();
  Pixel(70, 120) = Pixel(71, 120) = Pixel(70, 121) = kStar;
  Pixel(240, 130) = kStar;
  Activate(1);  // only the right player is in the game
  SecretHits[0] = 7;
  SecretHits[1] = 4;
  StepAt(1000);
  EXPECT_EQ(Starleftcount, 3);
  EXPECT_EQ(Starrightcount, 1);
  EXPECT_TRUE(sounds.empty());

  // The right player shoots the left star away: the left player scores.
  Shoot(1, 71, 121);
  StepAt(1005);
  EXPECT_EQ(Starleftcount, 0);
  EXPECT_EQ(sounds, (std::vector<int>{89, 36, 36, 36}));
  EXPECT_EQ(LeftStarClear, 1);
  EXPECT_EQ(RightStarClear, 0);
  EXPECT_EQ(SecretHits[0], 50);  // set, not added
  EXPECT_EQ(SecretHits[1], 4);

  // Once only.
  SecretHits[0] = 20;
  sounds.clear();
  StepAt(1010);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(SecretHits[0], 20);

  Shoot(1, 240, 130);
  StepAt(1015);
  EXPECT_EQ(Starrightcount, 0);
  EXPECT_EQ(sounds, (std::vector<int>{89, 36, 36, 36}));
  EXPECT_EQ(RightStarClear, 1);
  EXPECT_EQ(SecretHits[1], 50);
  EXPECT_EQ(SecretHits[0], 20);
}

TEST_F(StarRoom, WhenTheTimeIsOverTheStepEndsBeforeReadingTheGuns) {
  Activate(0);
  struct Case {
    int timer, result;
    bool shot;
  };
  const Case cases[] = {{1, 0, true}, {0, 1, false}, {-5, 1, false}};
  uint32_t t = 1000;
  int x = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    SecretTimer = c.timer;
    Starleftcount = -1;
    sounds.clear();
    Shoot(0, x, 120);
    EXPECT_EQ(StepAt(t), c.result);
    EXPECT_EQ(Holed(x, 120), c.shot);
    EXPECT_EQ(!sounds.empty(), c.shot);
    EXPECT_EQ(Starleftcount == -1, !c.shot);
    // A shot not taken stays latched.
    EXPECT_EQ((gun[0].flags & GUN_SHOT_LATCHED) != 0, !c.shot);
    ClearGuns();
    t += 5;
    x += 20;
  }
}

// ------------------------------------------------------- the sample disc

class StarDisc : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    ASSERT_TRUE(disc::WriteRoomBackgrounds(disc::DiscTree{folder()}));
    // As the door into the room loads them.
    CDReadVRAM("E:\\QUELFIRE\\ART\\GFX\\BG_STAR");
    char frm[] = "E:\\QUELFIRE\\ART\\GFX\\BG_STAR.FRM";
    LoadFirstFrame(frm);
    const int slot = ClutIDTable[BACKGROUND_CLUT];
    ASSERT_NE(slot, 0);
    clut_ = ClutPointerTable[slot]->colour;
  }
  // Every pixel of the shown copy through the background's CLUT is the
  // counted copy's pixel.
  bool CopiesAgree() const {
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x)
        if (clut_[Texel(x, y)] != Pixel(x, y)) return false;
    return true;
  }
  const FramePixel* clut_ = nullptr;
};

TEST_F(StarDisc, TheStarsCount989And990AndShowAs999UntilShot) {
  // The hole's texel: dark, no star, and the counted copy's hole pixel.
  EXPECT_FALSE(IsStarPixel(clut_[kStarHoleTexel]));
  EXPECT_EQ(clut_[kStarHoleTexel], kStarHolePixel);
  EXPECT_TRUE(CopiesAgree());
  bool holes = false;
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) holes = holes || Texel(x, y) == kStarHoleTexel;
  EXPECT_FALSE(holes);

  // Each star: a 29 x 29 square and a diamond of radius 20 (841 pixels
  // each, 697 shared) and 4 one-pixel points: 989; the right star's top
  // point is a pixel longer: 990.
  EXPECT_EQ(CountStarPixels(Counted(), kLeftStarX), 989);
  EXPECT_EQ(CountStarPixels(Counted(), kRightStarX), 990);
  SecretTimer = 1500;
  vbltimer[0] = vbltimer[1] = VBLcounter = 100;
  EXPECT_EQ(StarPlay(), 0);
  EXPECT_EQ(Starleftcount, 999);
  EXPECT_EQ(Starrightcount, 999);

  // A hole in the middle of each star takes 21 of its pixels.
  PunchStarHole(74, 127);
  PunchStarHole(242, 127);
  EXPECT_EQ(StarPlay(), 0);
  EXPECT_EQ(Starleftcount, 968);
  EXPECT_EQ(Starrightcount, 969);
  EXPECT_TRUE(CopiesAgree());
}

}  // namespace
