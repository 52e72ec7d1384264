// The ledge, brick-wall and board rooms: their placements and steps.
// STAND-IN until the module is written: no placements, the steps show the
// miss marks and end at the room's time.
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "game/game.h"
#include "game/rooms.h"

void PlaceLedge(void) {}
void PlaceCompuBrick(void) {}
void LedgePlay(void) { RoomShots(0, CountRoomHit); }
void CompuBrickPlay(void) { RoomShots(1, CountRoomHit); }
void BoardPlay(void) { RoomShots(1, CountRoomHit); }
