// The ledge, brick-wall and board rooms: three 900-VBL target rooms with
// targets in fixed places. On the ledges six figures walk to and fro and can
// be shot again and again; on the brick wall 96 bricks vanish when shot and
// a reflector bouncing about the wall pays 5000 points to the first shot on
// it; on the board targets pop up for a short while in eight holes. The
// set-ups, steps and their hooks are declared in rooms.h.
#pragma once

// The board holes: (x, y) of a target's top-left corner by hole number.
// Hole h is always shown by slot h of the board room's eight.
extern const int Holes[8][2];

// The brick-wall room's reflector slot (-1 when none could be made).
extern int ReflectorIndex;

// Points for the first shot on the reflector.
constexpr int kReflectorBonus = 5000;

// A walker standing on the line groundY, walking between the x bounds left
// and right at `speed` pixels a move; right - left must exceed the frame's
// width. Nothing is made when no slot is free.
void MakeLedgeWalker(int frame, int left, int right, int speed, int groundY);
// A brick at (x, y). Nothing is made when no slot is free.
void MakeBrick(int x, int y, int frame);
// A reflector bouncing inside the rectangle, starting near its middle; its
// slot, or -1 when none is free.
int MakeReflectingTarget(int xMin, int yMin, int xMax, int yMax, int frame);
// A board target in a random free hole that is none of the four vacated
// most recently; nothing when no attempt finds one.
void MakeBoardTarget(int frame);
