// Tile-mosaic sprite frames: a graphics bank's pictures, each a mosaic of
// rectangular tiles of one texture page drawn through their own CLUT; the
// relocation of a bank's tiles to where its image and palettes were loaded,
// and the three plotters that turn a frame into one sprite record per tile.
#pragma once

#include <cstdint>

#include "display/frame.h"
#include "engine/rbh.h"

struct Viewport;

// One tile (16 bytes). Before relocation u and v together hold the u16
// texel column in the bank image, and tpage the u16 row.
struct NxNTile {
  int16_t x0, y0, x1, y1;  // relative to the drawing position; x1, y1 exclusive
  uint8_t u, v;            // top-left texel in its page
  int16_t clut;            // ClutId
  int16_t tpage;           // texture page 0..31
  uint8_t flags;           // NXN_RELOCATED
  uint8_t pad;
};
static_assert(sizeof(NxNTile) == 16);

constexpr uint8_t NXN_RELOCATED = 0x01;

// A frame: its tile count, its box (x0 + x1 is the mirror axis), the tiles.
struct NxNFrame {
  int32_t count;
  int16_t x0, y0, x1, y1;
  NxNTile tile[];
};
static_assert(sizeof(NxNFrame) == 12);

// Relocates, once, every tile of the frames named by a bundle's
// NULL-terminated table of frame words: (vx, vy) is the bank image's place in
// the word view, ppw its texels per word (2), (cx, cy) where its palettes
// were loaded. Tiles already relocated are left alone.
void VramAddjustNxNSprFrames(const uint32_t* frames, int16_t vx, int16_t vy, int16_t ppw, uint16_t cx,
                             uint16_t cy);

// TRUE when a bundle's frame table, its terminator and every frame and tile
// it names lie inside the bundle's blocks (frames on 4-byte boundaries, tile
// counts not negative); a bank loader refuses a bundle for which it is not.
BOOL NxNFramesInBundle(const RBHDirectory* bundle, const uint32_t* frames);

// One sprite per tile into bucket `depth`; mirror nonzero reflects the frame
// about its box's centre line and flips the texels.
void PlotNxNSprFrame(Viewport* vp, const NxNFrame* frame, int16_t x, int16_t y, int16_t depth, int32_t spare,
                     int32_t mirror);
// As PlotNxNSprFrame unmirrored, every tile through `clut`.
void PlotNxNSprFrameCLUT(Viewport* vp, const NxNFrame* frame, int16_t x, int16_t y, int16_t depth, int32_t spare,
                         int16_t clut);
// The frame scaled by hscale / 32 across and vscale / 32 down.
void scaleNxNSpriteFrame(Viewport* vp, const NxNFrame* frame, int16_t x, int16_t y, int16_t depth, int32_t spare,
                         int16_t hscale, int16_t vscale);
