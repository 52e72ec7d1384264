// Plot functions: the primitives the game adds to a viewport besides
// tile-mosaic frames (line and rectangle outlines in an RGB colour, the
// sprite of one movie-frame slot, the still background that stays on screen
// once a movie has ended). Nothing is drawn until the viewport is drawn.
#pragma once

#include <cstdint>

struct Viewport;
struct FrameObject;

// Set by the game flow while the still background (texture pages 24 and 25,
// CLUT 0x6200) is to be drawn behind everything when no movie is in
// progress.
extern int bDrawBackground;

// One line in bucket 0 from (x0, y0) to (x1, y1), each colour component an
// 8-bit value.
void plotLine(Viewport* vp, int x0, int y0, int x1, int y1, int red, int green, int blue);
// The outline of the w x h rectangle at (x, y): four lines in bucket 0, top,
// right, bottom and left.
void plotRect(Viewport* vp, int x, int y, int w, int h, int red, int green, int blue);
// plotRect of 16-bit values (the initials entry's letter boxes).
void drawABox(Viewport* vp, int16_t x, int16_t y, int16_t w, int16_t h, int red, int green, int blue);
// The sprite of an active movie-frame slot, texels 1:1, in bucket 0; nothing
// for a slot that is not active.
void drawObjSprite(Viewport* vp, const FrameObject* slot);
// The still background over the whole 320 x 240 screen in bucket 10, when no
// movie is in progress and bDrawBackground is set.
void draw_background(Viewport* vp);
