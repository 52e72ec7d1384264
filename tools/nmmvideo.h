// Lossless encoder of movie pictures into the block video coding (NMC) of
// "BODY" payloads: each 8 x 8 block is coded against the picture the
// decoder holds, replacing only the colour components that change, as one
// colour or a quadtree of quadrants, 2 x 2 cells and pixels. Colours are
// one-byte component changes where the tables allow, literals otherwise.
//
// Pictures are blocksAcross x 8 by blocksDown x 8 movie pixels (bit 15 set:
// Y in bits 10-14, Cr 5-9, Cb 0-4), row by row with no gaps.
#pragma once

#include <cstdint>
#include <vector>

#include "hiff.h"

namespace tools {

using Picture = std::vector<uint16_t>;

// The payload that turns `prev` into `next` (prev is what the decoder holds:
// all zero before the first frame). False, with *body untouched, when the
// sizes do not match, a pixel of `next` lacks bit 15, or the bit stream
// would not fit its 16-bit offset.
bool NmcEncodeFrame(const Picture& prev, const Picture& next, int blocksAcross, int blocksDown, Bytes* body);

// The payloads of a whole sequence, the first against a zero picture; empty
// when a frame cannot be encoded.
std::vector<Bytes> NmcEncodeFrames(const std::vector<Picture>& frames, int blocksAcross, int blocksDown);

// Byte-swaps a payload's two offsets and bit-stream words, for big-endian
// movies (the bit stream starts at offset 4; colour bytes stay).
void NmcSwapBody(Bytes* body);

}  // namespace tools
