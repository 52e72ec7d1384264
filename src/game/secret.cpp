// Secret-room entry and the key-code reader. A fired trigger row leaves its
// room kind in SecretTrigger; SecretRoomSetup applies the content switch's
// substitution and starts the door into the room. The key-code reader runs
// on the title menu and toggles the options' arcade-rooms flag.
#include "game/secret.h"

#include "engine/scan.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/movieglue.h"
#include "framework/ob.h"
#include "framework/options.h"
#include "game/attract.h"
#include "game/doors.h"
#include "game/game.h"
#include "game/gfx.h"
#include "game/playerstuff.h"
#include "game/tables.h"
#include "game/targets.h"

const char KeyCode[kKeyCodeLength + 1] = "snowpeakfig";
int KeyCodeIndex = 0;
uint32_t KeyCodeVBL = 0;

namespace {

constexpr int kCardDoor = 6;         // DoorTab's row of the card room
constexpr int kNoDoor = -1;
constexpr int kNextDoor = -2;
constexpr int kPlateFrame = 300;     // the door plate's picture
constexpr int16_t kPlateY = 60;
constexpr int kPlateSound = 36;
constexpr int kLanguagePlate = 1;    // the language that shows the plate

}  // namespace

void SecretRoomSetup(int) {
  if (GameOptions.content == 0) {
    if (SecretTrigger == ROOM_SPIN) SecretTrigger = ROOM_CHICKEN;
    if (SecretTrigger == ROOM_POOL) SecretTrigger = ROOM_ROACH;
  }
  bStartInterruptMovie = 1;
  bStartDoorSection = 1;
  if (SecretTrigger == ROOM_CARD)
    StartDoors1(kCardDoor);
  else if (SecretTrigger == ROOM_POOL)
    StartDoors1(kNoDoor);
  else
    StartDoors1(kNextDoor);
  SecretHits[0] = SecretHits[1] = 0;
  if (GameOptions.language == kLanguagePlate && DoorIndex != -1 && pJapanesePlate != nullptr) {
    ob_set_y(pJapanesePlate, kPlateY);
    ob_set_img(pJapanesePlate, gfx_frames[kPlateFrame]);
    ob_set_flags(pJapanesePlate, int16_t(ob_get_flags(pJapanesePlate) & ~OB_HIDDEN));
    aud_put(kPlateSound);
    aud_put(kPlateSound);
  }
}

void CheckArcadeRoom(void) {
  if (SecretSubst != -1 && GameOptions.arcaderooms) SecretTrigger = SecretSubst;
}

void InitKeyCode(void) { KeyCodeIndex = 0; }

void ProcessKeyCode(void) {
  if (AnyKeyPressed() && VBLcounter > KeyCodeVBL + kKeyCodeGap) {
    KeyCodeVBL = VBLcounter;
    const int k = GetKey() | 0x20;
    if (k == KeyCode[KeyCodeIndex])
      ++KeyCodeIndex;
    else
      KeyCodeIndex = 0;
  }
  if (KeyCode[KeyCodeIndex] == 0) {
    GameOptions.arcaderooms = GameOptions.arcaderooms == 0 ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
      aud_put(AUD_SELECT_P1);
      aud_put(5);
    }
    KeyCodeIndex = 0;
  }
}
