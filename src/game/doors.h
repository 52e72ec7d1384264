// Doors and the card room: the two halves of a door movie into and out of a
// secret room, their game steps, and the card room's step. Not written yet;
// its stand-ins are in stubs_flow.cpp.
#pragma once

#include "game/game.h"

// The door playing now, -1 when a room is entered or left without one.
extern int DoorIndex;

// Starts a door's first half: door >= 0 a row of DoorTab, -2 the next door
// of the cycle, -1 no door.
void StartDoors1(int door);
// Starts the second half of the current door.
void StartDoors2(void);
// The steps of GS_DOOR_OPEN and GS_DOOR_CLOSE (both end with the
// bookkeeping).
StepResult DoorOpenStep(void);
StepResult DoorCloseStep(void);
// One step of the card room while its time lasts.
void CardPlay(void);
