// The block video decoder of movies (NMC coding): one "BODY" payload turns
// the previous picture in the player's frame buffer into the next, 8 x 8
// blocks at a time, in movie colours (bit 15 set; Y in bits 10-14, Cr 5-9,
// Cb 0-4).
//
// Payload: s16 offset A of the bit stream, s16 offset B of the colour bytes;
// the bit stream is little-endian 32-bit words whose bits are taken from the
// least significant up; colour bytes follow at B.
//
// The payload is outside input: every read stays inside it and every write
// inside the 320 x 240 frame buffer, whatever it holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/frame.h"

// What became of one payload.
enum NMCResult : int {
  NMC_OK = 0,           // every block decoded (also an empty payload: the picture repeats)
  NMC_SHORT = 1,        // the stream ended early: what was decoded stays, the rest is unchanged
  NMC_BAD_PAYLOAD = 2,  // offsets outside the payload: nothing written
  NMC_BAD_EXTENT = 3,   // the blocks do not fit in the frame buffer: nothing written
};

// Keep masks of the eight block codes (pixel pairs; the bits that stay).
extern const std::array<uint32_t, 8> _MASKS;
// The colour and colour-mask tables (97 pixel pairs each) and their choice by
// block code: new colour = (current AND mask[i]) OR colour[i].
using NMCTable = std::array<uint32_t, 97>;
extern const NMCTable _NewCol, _NewColMask;
extern const NMCTable _NewColBD, _NewColMaskBD;
extern const NMCTable _NewColGD, _NewColMaskGD;
extern const NMCTable _NewColRD, _NewColMaskRD;
extern const std::array<const NMCTable*, 8> _USENEWCOL;
extern const std::array<const NMCTable*, 8> _USENEWCOLMASK;

// Decodes one "BODY" payload of `size` bytes into the picture whose top-left
// pixel is `origin`, blocksAcross x blocksDown blocks of 8 x 8 pixels.
// `frame` is the 320 x 240 frame buffer that holds the picture (rows of 320
// pixels); origin must point into it. blockWidth and blockHeight are accepted
// and not used: blocks are always 8 x 8.
NMCResult GenerateNMCFrame(FramePixel* origin, int blocksAcross, int blocksDown, int blockWidth, int blockHeight,
                           const void* body, size_t size, const FramePixel* frame);
