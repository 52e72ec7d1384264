// Encoders of the four movie sound encodings, for "AUDO" payloads: PCM16,
// PCM8, LOG8 and TADPCM. Samples are interleaved signed 16-bit values.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hiff.h"

namespace tools {

// Signed 16-bit samples, little-endian (big-endian for a big-endian movie).
Bytes EncodePcm16(const std::vector<int16_t>& samples, bool bigEndian = false);
// Signed 8-bit samples: the high half of each sample.
Bytes EncodePcm8(const std::vector<int16_t>& samples);
// One byte per sample: the index of the nearest entry of the LOG8 table.
Bytes EncodeLog8(const std::vector<int16_t>& samples);
// The LOG8 decoding table, worked out from its rule.
const std::array<int16_t, 256>& Log8Table();

// The running sample per channel that a TADPCM decoder will hold: zero when
// a movie's sound starts, carried from hunk to hunk.
struct TadpcmEncoder {
  int channels = 1;  // 1..4
  std::array<int32_t, 4> last{};
};

// Groups of 30 sample frames, one 16-byte block per channel in turn: a
// shift count, then 30 four-bit deltas, low nibble first. A last, short
// group is filled out with its final sample frame. For each block the
// shift with the least squared error is chosen, tracking the decoder's
// clamped running sample. When `decoded` is given it receives the samples a
// decoder will produce (padding included).
Bytes EncodeTadpcm(TadpcmEncoder* state, const std::vector<int16_t>& samples, std::vector<int16_t>* decoded = nullptr);

}  // namespace tools
