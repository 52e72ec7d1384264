// Pop-up numbers: a ring of ten short-lived entries (the points of a hit,
// shown where the player scored), each drawn for 60 ticks of the game clock
// and then dropped. A post overwrites the oldest entry whatever it holds.
#pragma once

#include <cstdint>

struct Viewport;

struct Postit {
  int32_t kind;        // 0 free, 1 number, 2 text
  uint32_t expiry;     // VBLcounter at which the entry is dropped
  int32_t x, y;        // top-left of the first character
  uint32_t value;      // the number (kind 1)
  const char* text;    // the text (kind 2)
  int32_t digits;      // for BlitNum
  int32_t flags;       // BlitNum flags; 0 for every posted number
  int32_t firstFrame;  // the font's first frame in gfx_frames
};

constexpr int kPostits = 10;
constexpr uint32_t kPostitTicks = 60;

extern Postit postit[kPostits];
extern int curpost;  // the entry the next post overwrites

// Frees every entry; the next post goes to entry 0.
void InitPostits(void);
// Posts a number for 60 ticks from now. The last argument is not used.
void PostNum(int x, int y, uint32_t value, int digits, int firstFrame, int unused);
// Drops every entry whose time has come; once per game step.
void HandlePostits(void);
// Draws the entries in index order.
void BlitPostits(Viewport* vp);
