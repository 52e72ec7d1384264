// Attract mode: the pictures, movies, demonstration play and score pages
// shown while nobody plays, stepped row by row through attract_tab
// (tables.h), most rows joined by the two halves of a door movie; and the
// way back into it after a game.
#pragma once

#include <cstdint>

// The score page shown (ShowHighScoreScreen) and the credits pages
// (bBlitCreditScreens) are render flags (framework/render.h); the still
// picture (bDrawBackground) is the plot functions' (framework/plotfn.h).

enum AttractStateCode : int32_t {
  ATTRACT_DOOR_CLOSE = 0,  // the second half of a door movie plays
  ATTRACT_DOOR_OPEN = 1,   // the first half of a door movie plays
  ATTRACT_IDLE = 2,        // nothing happens
  ATTRACT_SHOWING = 3,     // the current row is showing
  ATTRACT_START = 4,       // the current row starts at the next step
};

extern int32_t AttractState;
// The current row of attract_tab, 2..19.
extern int32_t AttractIndex;
// VBLcounter when the current picture or score page began (the title's
// start sets it to 0, so that a picture it interrupted ends at once).
extern uint32_t AttractVBL;

// The door cycle: the last of DoorTab's rows 0-5 used, shared with the
// doors into and out of the secret rooms.
extern int32_t DoorSelect;
// 1 while a door leads out of a mission segment (set by the secret-room
// entry, cleared by the doors when the second half starts): that door
// closes over picture 0, every other over picture 1.
extern int32_t bStartDoorSection;

// Once, by GameInit: the advisory row's pictures follow the language; the
// sequence starts at row 2.
void InitAttract(void);
// One attract step, from the GS_ATTRACT step.
void HandleAttractMode(void);
// The end of a game: everything reset for attract mode, which resumes with
// the score pages, and the coin slots filled again.
void JumpIntoAttract(void);
// Leaves attract mode for a new game's mission select. Nothing calls it.
void ExitAttract(void);
