// Background pictures and the transparent-movie merge: writing a frame to a
// locked 16-bit display surface through the pixel table.
#pragma once

#include <cstdint>

#include "display/frame.h"

// Writes the 320 x 240 frame (rows of 640 bytes) to a 16-bit surface whose
// rows are `pitch` bytes apart, through the 65,536-entry table. The last
// argument is not used.
void NMPMerge(FramePixel* frame, void* surface, int pitch, const uint32_t* table, int spare);
