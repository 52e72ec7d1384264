// The launched-target rooms (shark, duck, submarine, head and rock): their
// steps and launch operations. STAND-IN until the module is written: the
// steps launch nothing, show the miss marks and end at the room's time.
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "game/game.h"
#include "game/rooms.h"

void SharkPlay(void) { RoomShots(0, CountRoomHit); }
void HeadPlay(void) { RoomShots(0, CountRoomHit); }
void Duck2Play(void) { RoomShots(0, CountRoomHit); }
void SubPlay(void) { RoomShots(0, CountRoomHit); }
void RockPlay(void) { RoomShots(0, CountRoomHit); }
