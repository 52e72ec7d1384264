// Doors and the card room (doors.h): the door halves and their steps, and
// the pairs game.
#include "game/doors.h"

#include <cstdio>

#include "display/vmc.h"
#include "engine/misc.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/ob.h"
#include "framework/plotfn.h"
#include "framework/render.h"
#include "game/anim.h"
#include "game/attract.h"
#include "game/blit.h"
#include "game/fts.h"
#include "game/gfx.h"
#include "game/player.h"
#include "game/playerstuff.h"
#include "game/rooms.h"
#include "game/targets.h"
#include "media/background.h"

// Takes the players through a door between the mission and a secret room in two movie halves, and
// plays the card room. StartDoors1 grabs the current picture and opens the door; DoorOpenStep
// waits for that half, loads what lies behind and calls StartDoors2; DoorCloseStep waits again,
// then sets up the room or resumes the mission. SecretTrigger decides the destination: when
// RoomByKind finds no room for it, the way leads back to the mission. In the card room CardPlay
// changes theCards and blitTheCards draws from them.
int DoorIndex = -1;

// Seven faces twice and face 1 once make 15 cards. The faces are three apart because a taken card
// adds p + 1: face 4 becomes 5 for player 0 or 6 for player 1, and neither is a deck face.
const int theDeck[kCards] = {1, 4, 7, 10, 13, 16, 19, 22, 4, 7, 10, 13, 16, 19, 22};
Card theCards[kCards];
int pickedDeck[kCards];
int playersCard[2] = {-1, -1};

namespace {

constexpr int kDoorOpenedSound = 40;
constexpr int kCardPrizeSound = 36;
constexpr int kOddCardWeapon = 2;

// The way back to the mission, and a room kind no row has.
bool ToMission(void) { return RoomByKind(SecretTrigger) == nullptr; }

void LoadPicture(const char* file) {
  char path[64];
  std::snprintf(path, sizeof path, "%s%s", kRoomArtFolder, file);
  LoadFirstFrame(path);
}

void LoadStillBackground(const char* base) {
  char path[64];
  std::snprintf(path, sizeof path, "%s%s", kRoomArtFolder, base);
  bDrawBackground = 1;
  CDReadVRAM(path);
  std::snprintf(path, sizeof path, "%s%s.FRM", kRoomArtFolder, base);
  LoadFirstFrame(path);
}

}  // namespace

// ------------------------------------------------------------------ doors

void StartDoors1(int door) {
  // Without a door neither half plays, and DoorCloseStep does the arrival work at its next call.
  if (door == -1) {
    StopMovie(3);  // the movie counts as done
    DoorIndex = -1;
    GameState = GS_DOOR_CLOSE;
    return;
  }
  // Out of a mission the mission frame goes into picture 0, else the room's
  // last frame into picture 1; the first half opens over it.
  NMPGrabFrame(bStartDoorSection == 0 ? 1 : 0);
  if (door >= 0 && door < kDoorCount) {
    DoorIndex = door;
  } else {
    if (++DoorSelect >= kDoorCycle) DoorSelect = 0;
    DoorIndex = DoorSelect;
  }
  const DoorEntry& d = DoorTab[DoorIndex];
  StartMovie(d.movie, d.firstFrame, d.firstHalfLast, bStartDoorSection == 0 ? 2 : 1);
  GameState = GS_DOOR_OPEN;
}

void StartDoors2(void) {
  if (DoorIndex >= 0 && DoorIndex < kDoorCount) {
    const DoorEntry& d = DoorTab[DoorIndex];
    // The second half closes over the other picture.
    StartMovie(d.movie, d.firstHalfLast + 1, d.lastFrame, bStartDoorSection != 0 ? 2 : 1);
  }
  // Cleared only after the StartMovie above has read it; cleared earlier, it would select the
  // other picture.
  bStartDoorSection = 0;
  GameState = GS_DOOR_CLOSE;
}

StepResult DoorOpenStep(void) {
  if (!MovieDonePlaying()) return STEP_TAIL;
  aud_put(kDoorOpenedSound);
  const RoomEntry* room = RoomByKind(SecretTrigger);
  if (room == nullptr) {
    DisplayFrameObjects();  // the way back: nothing to load
  } else if (room->style == ROOMSTYLE_MOVIE) {
    if (room->firstFrame != nullptr) LoadPicture(room->firstFrame);
  } else {
    LoadStillBackground(room->background);
    // Dealt here, between the halves, since InitCardRoom does not shuffle.
    if (room->style == ROOMSTYLE_CARDS) DealCards();
  }
  StartDoors2();
  return STEP_TAIL;
}

StepResult DoorCloseStep(void) {
  if (!MovieDonePlaying()) return STEP_TAIL;
  ob_set_flags(pJapanesePlate, int16_t(ob_get_flags(pJapanesePlate) | OB_HIDDEN));
  if (ToMission()) {
    // The refill follows the weapon held now, which the odd card may have changed: weapon 2 gets 6
    // shells.
    for (int p = 0; p < kPlayers; ++p) player[p].shells = weapon_defs[player[p].weapon].magazine;
    HideAllSpecialObjects();
    bStopInterruptMovie = 1;  // the next start resumes the parked mission movie
    if (SecretSegSave >= 0 && SecretSegSave < kSegmentCount)
      StartSegment(SecretSegSave, SecretFrameSave, segments[SecretSegSave].lastFrame);
    GameState = GS_PLAY;
  } else {
    SetupRoom(SecretTrigger);
  }
  return STEP_TAIL;
}

// -------------------------------------------------------------- card room

void DealCards(void) {
  for (int& picked : pickedDeck) picked = 0;
  for (int i = 0; i < kCards; ++i) {
    int d = int((uint32_t(RandomNumber() & 0xFFFF) + VBLcounter) % uint32_t(kCards));
    // A card already dealt is replaced by the first free one from the start of the deck. At most
    // 14 are gone at this point, so the search ends inside the array.
    if (pickedDeck[d] != 0) {
      d = 0;
      while (pickedDeck[d] != 0) ++d;
    }
    theCards[i].face = theDeck[d];
    theCards[i].state = kCardDown;
    pickedDeck[d] = 1;
  }
}

void InitCardRoom(void) {
  StopMovie(0);
  playersCard[0] = playersCard[1] = -1;
  vbltimer[0] = vbltimer[1] = 0;
  vbltimer[2] = VBLcounter;  // the room's start
  SecretTimer = kCardRoomTime;
  ClearGuns();
  aud_put(AUD_LOOP_CARD);
  GameState = GS_ROOM_CARD;
}

int PointInRect(int px, int py, int rx, int ry, int w, int h) {
  // The rectangle grows by 4 on each side with the far edge excluded: rx 100 and w 50 accept px 96
  // to 153.
  return rx - 4 <= px && px < rx + w + 4 && ry - 4 <= py && py < ry + h + 4 ? 1 : 0;
}

int HitCard(int p) {
  const int x = gun_data[p].x, y = gun_data[p].y;
  for (int c = 0; c < kCards; ++c) {
    const int col = c % kCardColumns, row = c / kCardColumns;
    // The 60 by 80 cells touch, so a shot between two pictures still hits a card. Point (130, 90)
    // is column 1, row 1. blitTheCards draws each picture 4 pixels inside its cell.
    if (x >= 12 + 60 * col && x < 72 + 60 * col && y >= 80 * row && y < 80 + 80 * row) return c;
  }
  return -1;
}

namespace {

void ShootCard(int p, int c) {
  DisplayMiss(p);  // the bullet mark at the gun point
  Card& card = theCards[c];
  if (card.state == kCardTaken) return;
  if (card.face == kOddCard) {
    card.face = 2 + p;
    card.state = kCardTaken;
    player[p].weapon = kOddCardWeapon;
    aud_put(kCardPrizeSound);
    playersCard[p] = -1;
    SecretHits[p] += 1;
    return;
  }
  const int held = playersCard[p];
  // held != c stops a card from pairing with itself; a second shot at it only restarts its time
  // face up.
  if (held != -1 && held != c && theCards[held].face == card.face) {
    // Checked before the faces change below, because card.face no longer equals kLifeCard after
    // that.
    if (card.face == kLifeCard) {
      player[p].lives += 1;
      aud_put(kCardPrizeSound);
    }
    theCards[held].state = card.state = kCardTaken;
    theCards[held].face += p + 1;
    card.face += p + 1;
    playersCard[p] = -1;
    SecretHits[p] += 1;
    return;
  }
  // A card held before keeps counting down on its own.
  card.state = kCardUpSteps;
  playersCard[p] = c;
}

}  // namespace

void CardPlay(void) {
  const uint32_t t = VBLcounter - vbltimer[2];
  if (t < uint32_t(kCardShotTime)) ReadGameGuns();
  for (int p = 0; p < kPlayers; ++p) {
    // Past the shot time the guns are not read here, so the time is tested again to keep an old
    // trigger value from counting as a shot.
    if (gun_data[p].trigger == 0 || t >= uint32_t(kCardShotTime)) continue;
    const int c = HitCard(p);
    if (c >= 0) ShootCard(p, c);
  }
  for (int c = 0; c < kCards; ++c) {
    Card& card = theCards[c];
    if (card.state == kCardTaken || card.state < 0) continue;
    // A state of 2 goes to 1, 0, then -1, which is face down. Whoever held the card then loses it,
    // so a later shot cannot pair with it.
    if (--card.state < 0) {
      for (int& held : playersCard)
        if (held == c) held = -1;
    }
  }
  bBlitTheCards = 1;
  if (VBLcounter - vbltimer[1] > 3) {
    vbltimer[1] = VBLcounter;
    HandlePendingAnims();
  }
}

void blitTheCards(Viewport* vp) {
  bBlitTheCards = 0;
  for (int c = 0; c < kCards; ++c) {
    const Card& card = theCards[c];
    // A face-down card is drawn with frame 0 whatever its real face.
    const int face = card.state < 0 ? 0 : card.face;
    if (face < 0 || face >= kRoomCardFrames) continue;
    const int col = c % kCardColumns, row = c / kCardColumns;
    BlitGFX(vp, 0, int16_t(16 + 60 * col), int16_t(4 + 80 * row), CardFrames[face], kCardWidth, kCardHeight, 0,
            0);
  }
}
