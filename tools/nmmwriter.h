// Writer of movie files (".NMM"): a HIFF container of form "HXMT" holding
// the 64-byte movie header in "HXMH", then the hunks in playing order, each
// frame's hunks ahead of its "BODY". Payloads are given already encoded,
// little-endian (pictures by the block video encoder, sound by the sound
// encoders, game hunks as the game lays them out). The big-endian twin swaps
// the container size, every hunk size, the header's numeric fields (and sets
// its byte-order flag), "BODY" offsets and bit-stream words, "YCCF" words and
// PCM16 samples; ids, colour bytes, other sound and game hunks stay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hiff.h"

namespace tools {

// The movie header's fields (byte-order flag excepted: the writer sets it).
struct NmmHeader {
  uint16_t flags = 0;  // 0x0002 no lead-in, 0x0004 no sync
  uint16_t blocksAcross = 40;
  uint16_t blocksDown = 30;
  uint16_t blockWidth = 8;
  uint16_t blockHeight = 8;
  uint16_t frameRate = 15 * 256;  // frames per second x 256
  uint16_t frameCount = 0;        // 0: the number of "BODY" hunks
  uint32_t largestHunk = 0;       // 0: the largest payload written
  uint16_t sampleRate = 22050;
  uint8_t encoding = 0;  // 0 PCM16, 1 PCM8, 2 LOG8, 3 TADPCM
  uint8_t channels = 1;
  int16_t leadIn = 0;  // ms
};

struct NmmHunk {
  std::string id;  // four characters
  Bytes payload;
};

// One frame's hunks, written in this order: "YCCF" (when given), "AUDO"
// (when given), the owner's hunks as listed ("DATA", "CRET", "SYNC", ...),
// then "BODY" (an empty body repeats the previous picture).
struct NmmFrame {
  bool hasYccf = false;
  Bytes yccf;  // 44 bytes: 9 floats, Y offset, chroma offset
  bool hasAudio = false;
  Bytes audio;
  std::vector<NmmHunk> owner;
  Bytes body;
};

struct NmmMovie {
  NmmHeader header;
  std::vector<NmmHunk> hunks;  // in file order
};

void NmmAddFrame(NmmMovie* movie, const NmmFrame& frame);
// Hunks after the last frame (trailing sound, owner hunks).
void NmmAddHunk(NmmMovie* movie, const std::string& id, const Bytes& payload);

// The header's 64 bytes, little-endian or swapped as a big-endian movie
// holds them.
Bytes NmmHeaderPayload(const NmmMovie& movie, bool bigEndian);
Bytes WriteNmm(const NmmMovie& movie, bool bigEndian = false);
bool WriteNmmFile(const std::string& path, const NmmMovie& movie, bool bigEndian = false);

}  // namespace tools
