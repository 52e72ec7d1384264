// Encoders of the four movie sound encodings (see nmmaudio.h).
#include "nmmaudio.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tools {

// Turns 16-bit samples into movie sound bytes. The PCM and LOG8 encoders treat each sample by
// itself and keep no state. EncodeTadpcm works on blocks: it tries each shift through TryShift,
// keeps the best block and carries its last decoded sample into the next, so one encoder state
// must serve a movie's hunks in playing order.
Bytes EncodePcm16(const std::vector<int16_t>& samples, bool bigEndian) {
  Bytes out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) {
    uint16_t u = uint16_t(s);
    if (bigEndian) {
      out.push_back(uint8_t(u >> 8));
      out.push_back(uint8_t(u));
    } else {
      out.push_back(uint8_t(u));
      out.push_back(uint8_t(u >> 8));
    }
  }
  return out;
}

Bytes EncodePcm8(const std::vector<int16_t>& samples) {
  Bytes out;
  out.reserve(samples.size());
  for (int16_t s : samples) out.push_back(uint8_t(uint16_t(s) >> 8));
  return out;
}

// Entry 127 + k is floor(32767.5 ^ (k / 127)) and entry 127 - k its
// negative; entries 244, 247 and 250 (and their negatives) are one more than
// the formula gives, and entry 255 repeats 32767.
const std::array<int16_t, 256>& Log8Table() {
  static const std::array<int16_t, 256> table = [] {
    // Entry 127 stays 0 from this initialisation; the loop fills outwards from it on both sides.
    std::array<int16_t, 256> t{};
    for (int k = 1; k <= 127; ++k) {
      int m = int(std::floor(std::pow(32767.5, k / 127.0)));
      if (k == 117 || k == 120 || k == 123) m += 1;
      t[127 + k] = int16_t(m);
      t[127 - k] = int16_t(-m);
    }
    t[255] = 32767;
    return t;
  }();
  return table;
}

Bytes EncodeLog8(const std::vector<int16_t>& samples) {
  const auto& table = Log8Table();
  Bytes out;
  out.reserve(samples.size());
  for (int16_t s : samples) {
    // Only a strictly nearer entry replaces the best, so ties go to the lowest index: 32767 gives
    // 254, not 255.
    int best = 0;
    for (int b = 1; b < 256; ++b)
      if (std::abs(table[b] - s) < std::abs(table[best] - s)) best = b;
    out.push_back(uint8_t(best));
  }
  return out;
}

namespace {

int32_t Clamp16(int64_t v) { return int32_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The result of one trial: the bytes to write, what they decode to, the running sample left for
// the next block and the summed squared error.
struct TadpcmBlock {
  uint8_t bytes[16];
  int16_t decoded[30];
  int32_t last;
  int64_t error;
};

// One channel's block of 30 samples at one shift, closed loop.
TadpcmBlock TryShift(const int16_t* x, int32_t last, int shift) {
  TadpcmBlock b{};
  b.bytes[0] = uint8_t(shift);
  int64_t step = int64_t(1) << shift;
  for (int i = 0; i < 30; ++i) {
    int64_t d = int64_t(x[i]) - last;
    // With last 0, shift 4 and a sample of 100, 100 / 16 rounds to 6; last becomes 96 and the
    // error grows by 16.
    int64_t q = std::llround(double(d) / double(step));
    if (q < -8) q = -8;
    if (q > 7) q = 7;
    // Later deltas start from the decoded value, not the input, so rounding errors do not pile up.
    last = Clamp16(last + q * step);
    b.decoded[i] = int16_t(last);
    int64_t e = int64_t(x[i]) - last;
    b.error += e * e;
    b.bytes[1 + i / 2] |= uint8_t((q & 15) << ((i & 1) * 4));
  }
  b.last = last;
  return b;
}

}  // namespace

Bytes EncodeTadpcm(TadpcmEncoder* state, const std::vector<int16_t>& samples, std::vector<int16_t>* decoded) {
  Bytes out;
  int ch = state->channels;
  if (ch < 1 || ch > 4) return out;
  size_t frames = samples.size() / size_t(ch);
  // Rounds up, so 31 frames make 2 groups; no frames make none, which keeps frames - 1 below from
  // wrapping.
  size_t groups = (frames + 29) / 30;
  if (decoded) decoded->assign(groups * 30 * size_t(ch), 0);
  for (size_t g = 0; g < groups; ++g) {
    for (int c = 0; c < ch; ++c) {
      int16_t x[30];
      for (size_t i = 0; i < 30; ++i) {
        size_t f = g * 30 + i;
        if (f >= frames) f = frames - 1;
        x[i] = samples[f * size_t(ch) + size_t(c)];
      }
      TadpcmBlock best{};
      best.error = std::numeric_limits<int64_t>::max();
      for (int shift = 0; shift <= 15; ++shift) {
        TadpcmBlock b = TryShift(x, state->last[c], shift);
        // On equal errors the smallest shift stays.
        if (b.error < best.error) best = b;
      }
      out.insert(out.end(), best.bytes, best.bytes + 16);
      state->last[c] = best.last;
      if (decoded)
        for (size_t i = 0; i < 30; ++i) (*decoded)[(g * 30 + i) * size_t(ch) + size_t(c)] = best.decoded[i];
    }
  }
  return out;
}

}  // namespace tools
