// STAND-INS for the bonus rooms' own modules that are not written yet (the
// launched-target rooms, the race and balloon rooms, the ledge, brick-wall
// and board rooms, the star room), declared in rooms.h: a target room gets
// no placements and its step launches nothing, so it only shows the miss
// marks of its shots and ends at its time; the star room is set up as a
// timed room and ends when its time has run out. Each block names its
// module: when that module arrives, its block goes from here.
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "game/game.h"
#include "game/rooms.h"

// ---- launched-target rooms ----

void SharkPlay(void) { RoomShots(0, CountRoomHit); }
void HeadPlay(void) { RoomShots(0, CountRoomHit); }
void Duck2Play(void) { RoomShots(0, CountRoomHit); }
void SubPlay(void) { RoomShots(0, CountRoomHit); }
void RockPlay(void) { RoomShots(0, CountRoomHit); }

// ---- race and balloon rooms ----

void PlaceCarRace(void) {}
void PlaceHorseRace(void) {}
void PlaceClown(void) {}
void CarRacePlay(void) { RoomShots(1, CountRoomHit); }
void HorseRacePlay(void) { RoomShots(1, CountRoomHit); }
void ClownPlay(void) { RoomShots(1, CountRoomHit); }

// ---- ledge, brick-wall and board rooms ----

void PlaceLedge(void) {}
void PlaceCompuBrick(void) {}
void LedgePlay(void) { RoomShots(0, CountRoomHit); }
void CompuBrickPlay(void) { RoomShots(1, CountRoomHit); }
void BoardPlay(void) { RoomShots(1, CountRoomHit); }

// ---- star room ----

int Starleftcount = 0;
int Starrightcount = 0;
void InitStarRoom(void) {
  StopMovie(0);
  vbltimer[0] = vbltimer[1] = vbltimer[3] = 0;
  vbltimer[2] = VBLcounter;
  SecretTimer = RoomTab[ROOM_STAR].time;
  ClearGuns();
  aud_put(RoomTab[ROOM_STAR].sound);
  GameState = GS_ROOM_STAR;
}
int StarPlay(void) {
  RoomShots(0, nullptr);
  return SecretTimer <= 0 ? 1 : 0;
}
