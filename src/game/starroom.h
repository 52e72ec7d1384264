// The star room: no targets, two stars on the still background. Every shot
// punches a small round hole (the starhit shape, game/tables.h) into both
// copies of the background: the texels of texture pages 24 and 25 that are
// shown, and background picture 1, in which every step counts how much of
// each star is left. A star shot away scores 50 room hits for the player on
// its side. The set-up and the step (InitStarRoom, StarPlay) and the counts
// shown (Starleftcount, Starrightcount) are declared with the other rooms in
// game/rooms.h.
#pragma once

#include "display/frame.h"

// The two star areas of picture 1, 61 x 57 pixels each (left columns, width,
// top row, height).
constexpr int kLeftStarX = 44;
constexpr int kRightStarX = 212;
constexpr int kStarAreaWidth = 61;
constexpr int kStarAreaY = 99;
constexpr int kStarAreaHeight = 57;

// The texel a hole leaves in the shown copy; the picture's palette gives it
// a hole colour. The counted copy gets pixel 0.
constexpr uint8_t kStarHoleTexel = 0x21;
constexpr FramePixel kStarHolePixel = 0;

// The star has been shot away and scored.
extern int LeftStarClear, RightStarClear;

// A star pixel: red field (bits 0-4) 16 or more, green (bits 5-9) 6 or less,
// blue (bits 10-14) 12 or less.
bool IsStarPixel(FramePixel p);
// The star pixels of the area whose left column is `left` in a 320 x 240
// picture.
int CountStarPixels(const FramePixel* picture, int left);
// One shot's hole centred on (x, y), clipped pixel by pixel to the screen.
void PunchStarHole(int x, int y);
