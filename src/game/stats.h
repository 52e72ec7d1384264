// The statistics panels between two segments of a mission (the statistics
// part of the players' panels): each player's panel is a sprite object whose
// opening animation the state machine steps in and out, one frame per move,
// with the player's figures drawn on it at render time. Also three drawing
// routines of the same family that nothing calls (a demonstration mark and
// two timing read-outs).
#pragma once

#include <cstdint>

struct Ob;
struct Viewport;

// The main-bank frames of the panel's opening animation, 307 to 327.
constexpr int kStatFrames = 21;
extern const int stat_frame[kStatFrames];

// Each player's animation step: -1 closed (the start), 0..20 the frame
// shown, 21 fully open.
extern int stat_index[2];
// Each player's panel (made with the other panels, null until then).
extern Ob* stat_obptr[2];
// The colour codes of each player's figures: yellow (left), blue (right).
extern const uint32_t PlayerColor[2];

// One move of player p's panel: dir 0 opens, 1 closes, any other value only
// shows the current frame again. 1 while the panel is still moving, 0 once
// it is done (or when the player has not played and so has no panel).
int StatsTransition(int dir, int p);
// Render time, while bit p of blitStats is set: player p's figures on the
// panel. Clears the bit.
void BlitStats(Viewport* vp, int p);

// Not called: "DEMO" blinking at the top of the screen; a room timer t (in
// VBLs) and the real-time clock in seconds; two counts and their ratio in
// percent.
void BlitDemo(Viewport* vp);
void BlitSecretTimer(Viewport* vp, int t);
void BlitTmInput(Viewport* vp, int a, int b);
