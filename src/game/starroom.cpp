// The star room (starroom.h): its set-up, the holes shots punch into the
// still background, and the step that counts what is left of the stars.
#include "game/starroom.h"

#include <cstdint>

#include "display/texmem.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "framework/render.h"
#include "game/anim.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/money.h"
#include "game/playerstuff.h"
#include "game/rooms.h"
#include "game/tables.h"
#include "game/targets.h"
#include "media/background.h"

int Starleftcount = 0;
int Starrightcount = 0;
int LeftStarClear = 0;
int RightStarClear = 0;

namespace {

constexpr uint32_t kShotGap = 4;  // a shot once more VBLs than this have passed
constexpr uint32_t kAnimGap = 3;
constexpr int kShotSound = 88;  // + p: 88 the left player, 89 the right
constexpr int kClearSound = 36;
constexpr int kStarHits = 50;
constexpr int kFirstBackgroundPage = 24;  // the still background's pages 24 and 25
// The language that shows the plate, and where and what it shows.
constexpr int kPlateLanguage = 1;
constexpr int16_t kPlateY = 200;
constexpr int kPlateFrame = 299;

// Counts the star art shows complete; they are shown as 999.
constexpr int kLeftFullCount = 989;
constexpr int kRightFullCount = 990;
constexpr int kFullShown = 999;

FramePixel* CountedPicture() { return BackgroundImage + kBackgroundPixels; }

// The star on side p (0 left, 1 right) has been counted down to `count`.
void CheckCleared(int* cleared, int count, int p) {
  if (*cleared != 0 || count != 0) return;
  *cleared = 1;
  for (int i = 0; i < 3; ++i) aud_put(kClearSound);
  SecretHits[p] = kStarHits;
}

}  // namespace

bool IsStarPixel(FramePixel p) {
  const unsigned red = p & 0x1F, green = (p >> 5) & 0x1F, blue = (p >> 10) & 0x1F;
  return red >= 16 && green <= 6 && blue <= 12;
}

int CountStarPixels(const FramePixel* picture, int left) {
  int n = 0;
  for (int y = kStarAreaY; y < kStarAreaY + kStarAreaHeight; ++y) {
    const FramePixel* row = picture + y * kFrameWidth + left;
    for (int x = 0; x < kStarAreaWidth; ++x) n += IsStarPixel(row[x]);
  }
  return n;
}

void PunchStarHole(int x, int y) {
  FramePixel* picture = CountedPicture();
  for (const PixelOffset& o : starhit) {
    const int sx = x + o.dx, sy = y + o.dy;
    if (sx < 0 || sx >= kFrameWidth || sy < 0 || sy >= kFrameHeight) continue;
    if (bitmap != nullptr) {
      const uint32_t page = uint32_t(kFirstBackgroundPage + sx / kTexturePageSide);
      bitmap[page * kTexturePageBytes + uint32_t(sy * kTexturePageSide + sx % kTexturePageSide)] = kStarHoleTexel;
    }
    picture[sy * kFrameWidth + sx] = kStarHolePixel;
  }
}

void InitStarRoom(void) {
  StopMovie(0);
  vbltimer[0] = vbltimer[1] = 0;
  vbltimer[2] = VBLcounter;
  RightStarClear = LeftStarClear = 0;
  SecretTimer = RoomTab[ROOM_STAR].time;
  ClearGuns();
  aud_put(RoomTab[ROOM_STAR].sound);  // the room's music loop
  GameState = GS_ROOM_STAR;
  if (GameOptions.language == kPlateLanguage && pJapanesePlate != nullptr) {
    ob_set_y(pJapanesePlate, kPlateY);
    ob_set_img(pJapanesePlate, gfx_frames[kPlateFrame]);
    ob_set_flags(pJapanesePlate, int16_t(ob_get_flags(pJapanesePlate) & ~OB_HIDDEN));
  }
}

int StarPlay(void) {
  // The time is over: no shot is taken on the last step.
  if (SecretTimer <= 0) return 1;

  // At most one shot per player every 5 VBLs; a held trigger fires again at
  // the next chance.
  if (VBLcounter - vbltimer[0] > kShotGap) {
    vbltimer[0] = VBLcounter;
    ReadGuns();
    for (int p = 0; p < 2; ++p) {
      if (!PlayerActive(p) || gun_data[p].trigger == 0) continue;
      aud_put(kShotSound + p);
      TriggerSightAnim(p);
      DisplayMiss(p);
      gun_retrigger(p);
      PunchStarHole(gun_data[p].x, gun_data[p].y);
    }
  }

  int left = CountStarPixels(CountedPicture(), kLeftStarX);
  int right = CountStarPixels(CountedPicture(), kRightStarX);
  if (left == kLeftFullCount) left = kFullShown;
  if (right == kRightFullCount) right = kFullShown;
  Starleftcount = left;
  Starrightcount = right;
  bBlitStarTally = 1;
  CheckCleared(&LeftStarClear, left, 0);
  CheckCleared(&RightStarClear, right, 1);

  if (VBLcounter - vbltimer[1] > kAnimGap) {
    vbltimer[1] = VBLcounter;
    HandlePendingAnims();
  }
  return 0;
}
