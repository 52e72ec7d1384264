// The frame pipeline: the 16-bit frame pictures, the primitive record and its
// per-frame pool, the viewports' ordering tables, the drawing pass of one
// viewport, and the frame start and finish that choose the draw buffer and
// convert and present the finished picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

struct Viewport;

// The pixel of the frame pictures, CLUT colours and decoded movie frames.
// Bit 15 clear: red in bits 0-4, green 5-9, blue 10-14. Bit 15 set: a movie
// colour, Cb in bits 0-4, Cr 5-9, Y 10-14.
using FramePixel = uint16_t;

constexpr FramePixel PIXEL_TRANSPARENT = 0x8000;  // see-through
constexpr FramePixel PIXEL_MOVIE_BLACK = 0x8210;  // Y 0, Cr 16, Cb 16

// Three 8-bit colour components keep their top five bits.
constexpr FramePixel FramePixelFromRGB(uint8_t red, uint8_t green, uint8_t blue) {
  return FramePixel((red >> 3) | ((green & 0xF8) << 2) | ((blue & 0xF8) << 7));
}

// The frame picture's size: 320 x 240 pixels in rows of 640 bytes.
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;
constexpr uint32_t kFrameBytes = kFrameWidth * kFrameHeight * sizeof(FramePixel);

enum PrimKind : uint8_t {
  PRIM_SPRITE = 3,
  PRIM_POLYF = 5,
  PRIM_POINT = 6,
  PRIM_POLYT = 7,
  PRIM_LINE = 8,
  PRIM_CALLBACK = 9,
  PRIM_CALLBACK2 = 10,  // drawn as PRIM_CALLBACK
};

struct Prim;
// A callback record's function; the drawing pass passes the record as both
// arguments.
using PrimCallback = void (*)(Prim* a, Prim* b);

struct PrimVertex {
  int16_t x, y;
};
struct PrimUV {
  int32_t u, v;
};

// Bodies by kind. Coordinates are relative to the viewport origin until the
// record is drawn. The fourth 16-bit word of every body is preset to 1.
struct PrimSpriteBody {
  int16_t clut;
  int16_t tpage;  // 0..31
  int16_t xflip;  // nonzero mirrors horizontally
  int16_t yflip;
  int16_t x, y;   // top-left on screen
  int16_t w, h;   // size on screen
  int32_t u, v;          // 16.16: top-left texel
  int32_t uspan, vspan;  // 16.16: source size in texels
};
struct PrimPolyFBody {
  int16_t step;   // +1 or -1: the plotter's walk through the vertices
  int16_t count;
  int16_t spare;
  PrimVertex v[8];
};
struct PrimPointBody {
  int16_t x, y;
};
struct PrimPolyTBody {
  int16_t step;
  int16_t tpage;
  int16_t count;
  int16_t clip;  // 0 draws without clipping
  int16_t clut;
  int16_t spare;
  int32_t ugrad, vgrad;  // set by the plotter's set-up step
  PrimVertex v[8];
  PrimUV uv[8];
};
struct PrimLineBody {
  int16_t spare;
  int16_t x0, y0, x1, y1;
};
struct PrimCallbackBody {
  int16_t spare[6];
  // After the six spare words. The 32-bit layout had it in the textured
  // polygon's u gradient; here the pointer's alignment puts it over that
  // polygon's v gradient and first vertex. Nothing reads a callback record
  // as another kind.
  PrimCallback fn;
};

// The primitive record: one size for every kind.
struct Prim {
  Prim* next;  // link of its ordering-table bucket
  uint8_t red, green, blue;
  uint8_t kind;  // PrimKind
  union {
    int16_t word[4];
    PrimSpriteBody spr;
    PrimPolyFBody polyf;
    PrimPointBody pt;
    PrimPolyTBody polyt;
    PrimLineBody line;
    PrimCallbackBody cb;
  };
};
static_assert(offsetof(Prim, cb.fn) == offsetof(Prim, polyt.vgrad), "the callback over the v gradient");

// Records in the pool of this system.
constexpr int kPrimPoolRecords = 3000;

// The pool: a bump allocator reset at every frame start.
extern Prim* PrimPool;
extern Prim* CurPrim;
extern int nPrimPoolRecords;  // records in PrimPool

// The two frame pictures, the one drawn this frame (output equals
// lpPreTransBuffer) and the one presented last.
extern FramePixel* lpPreTransBuffer1;
extern FramePixel* lpPreTransBuffer2;
extern FramePixel* lpPreTransBuffer;
extern FramePixel* output;
extern FramePixel* oldoutput;

extern int32_t thisframe;  // movie frame now in output (the movie player writes it)
extern int32_t lastframe;  // thisframe when a frame was last presented; -1 at start

// Row width of output in pixels for the plotters (owned by the rasterizer).
extern int32_t W;

// Debug switches; only 0x200 (draw primitives) is read.
extern uint32_t nDebugFlags;
constexpr uint32_t DEBUG_DRAW_PRIMS = 0x200;

// Takes `count` zeroed records from the engine heap as the pool (the old pool
// freed first). FALSE when the heap has no room; the pool is then empty.
BOOL AllocPrimPool(int count);
void FreePrimPool(void);

// Takes the next record of the pool and, for a viewport, pushes it onto the
// bucket `depth` (clamped to the last). Writes the kind and presets the
// body's fourth word to 1. Past the end of the pool every call gets the same
// scratch record, in no bucket.
Prim* AllocPrim(Viewport* vp, uint16_t depth, uint8_t kind);
// AllocPrim with the low 16 bits of the depth and kind 0.
Prim* AllocPrimitiveT(Viewport* vp, int32_t depth);

// The viewport's ordering table: allocated zeroed, one head per bucket.
// FALSE when it cannot be allocated.
BOOL CreateViewportExtra(Viewport* vp);
void DeleteViewportExtra(Viewport* vp);

// Fills and draws one viewport, emptying its ordering table.
void ProcessViewport(Viewport* vp);

// Clamps each side of `r` into the bound's range.
void ClipRectToRect(RECT* r, const RECT* bound);

// Frame start (event list 1) and frame finish (event list 2).
void ProcessScreenStart(void);
void ProcessScreenFinish(void);

// Hooks into the movie player and the movie glue above the display: whether
// a movie plays (NMPIsMoviePlaying) and is paused (NMPIsPaused), whether the
// game's movie is done (bMovieDonePlaying), and the merge of a movie frame
// onto the locked surface (NMPMerge). The program sets them at start-up. A
// null hook answers as when there is no movie: none plays, none is paused,
// the movie is done, and the frame is converted by DumpSurface16.
extern BOOL (*pNMPIsMoviePlaying)(void);
extern BOOL (*pNMPIsPaused)(void);
extern BOOL (*pMovieDonePlaying)(void);
extern void (*pNMPMerge)(FramePixel* frame, void* surface, int pitch, const uint32_t* table, int spare);
