// The star room: shots punch holes into the still background and the stars
// left are counted. STAND-IN until the module is written: the room is set
// up as a timed room and ends when its time has run out.
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "game/game.h"
#include "game/rooms.h"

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
