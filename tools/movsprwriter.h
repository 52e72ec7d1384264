// Writer of the movie-frame sprites that travel in a movie's game hunks: the
// sprite image a "DATA" hunk stores in the game's ring buffer (a 32-byte
// palette of 16 frame pixels, then run-length rows of 4-bit texels), and the
// "DATA" and "CRET" payloads themselves, little-endian.
//
// A row of w texels is (w + 1) / 2 bytes, two texels a byte, the left one in
// the low nibble (an odd width pads the last high nibble with 0). The bytes
// go out as runs, each led by a signed control byte: -n repeats the one byte
// that follows n times (2..128), n copies the n bytes that follow (1..127).
// A row's runs make exactly its bytes, never more, so nothing is written
// past the sprite's width in texture memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hiff.h"

namespace tools {

// A sprite image: palette indices 0..15 row by row (0 see-through where the
// palette's colour 0 is PIXEL_TRANSPARENT) and its 16 frame pixels.
struct MovSprImage {
  int width = 0, height = 0;
  std::vector<uint8_t> indices;
  std::array<uint16_t, 16> palette{};
};

// The run-length rows of `height` rows of `width` indices (only the low four
// bits of each index are kept).
Bytes MovSprRuns(const std::vector<uint8_t>& indices, int width, int height);
// The whole image as the ring buffer holds it: palette, then the rows.
Bytes WriteMovSprImage(const MovSprImage& image);

// One "CRET" record (16 bytes).
struct CretRecord {
  int16_t id = 0;       // target id 0..4095
  int8_t type = 0;      // target type (0: the frame-to-shoot table's)
  uint8_t cue = 0;      // sound cue
  int16_t w = 0, h = 0;
  int16_t x = 0, y = 0;  // screen pixels
  uint16_t image = 0;    // ring offset / 16 of the image
  uint8_t column = 0;    // texture column / 4
  uint8_t row = 0;       // texture row
};
constexpr uint32_t kCretRecordBytes = 16;

// "DATA": the ring offset, then the bytes stored there.
Bytes WriteDataPayload(uint32_t offset, const Bytes& bytes);
// "CRET": a word 0, the record count, the records.
Bytes WriteCretPayload(const std::vector<CretRecord>& records);

}  // namespace tools
