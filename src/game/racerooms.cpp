// The race and balloon rooms (car race, horse race, clown balloons): their
// placements and steps. STAND-IN until the module is written: no
// placements, the steps show the miss marks and end at the room's time.
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "game/game.h"
#include "game/rooms.h"

void PlaceCarRace(void) {}
void PlaceHorseRace(void) {}
void PlaceClown(void) {}
void CarRacePlay(void) { RoomShots(1, CountRoomHit); }
void HorseRacePlay(void) { RoomShots(1, CountRoomHit); }
void ClownPlay(void) { RoomShots(1, CountRoomHit); }
