// Tones and noise (synth.h).
#include "tools/disc/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace disc {
namespace {

constexpr int kSineBits = 10;

const std::array<int16_t, 1 << kSineBits>& SineTable() {
  static const std::array<int16_t, 1 << kSineBits> table = [] {
    std::array<int16_t, 1 << kSineBits> t{};
    for (size_t i = 0; i < t.size(); ++i)
      t[i] = int16_t(std::lround(32767.0 * std::sin(2.0 * 3.14159265358979323846 * double(i) / double(t.size()))));
    return t;
  }();
  return table;
}

// Unsigned overflow supplies the modulus 2^32. AddVoice takes the upper 16 bits, since the low
// bits of such a generator repeat after short periods.
uint32_t NextNoise(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return *state;
}

}  // namespace

Mix MakeMix(int rate, int samples) {
  Mix m;
  m.rate = rate;
  m.sum.assign(size_t(std::max(samples, 0)), 0);
  return m;
}

void AddVoice(Mix* mix, int start, int length, const Voice& v) {
  if (length <= 0 || mix->rate <= 0) return;
  const auto& sine = SineTable();
  uint32_t phase = 0, noise = v.seed;
  int32_t held = int16_t(NextNoise(&noise) >> 16);
  int32_t filtered = 0;
  // A full cycle is 2^32 of phase, so the step is Hz * 2^32 / rate: 11025 Hz at rate 22050 gives
  // 2^31, a wrap every second sample.
  const uint32_t steady = uint32_t(std::max<int64_t>(int64_t(v.startHz) * 256, 0) * (int64_t(1) << 24) / mix->rate);
  for (int t = 0; t < length; ++t) {
    const int at = start + t;
    // Pitch in 1/256 Hz, swept linearly over the voice.
    uint32_t step = steady;
    if (v.endHz != v.startHz) {
      const int64_t hz256 = int64_t(v.startHz) * 256 + int64_t(v.endHz - v.startHz) * 256 * t / length;
      step = uint32_t(std::max<int64_t>(hz256, 0) * (int64_t(1) << 24) / mix->rate);
    }
    int32_t x;
    switch (v.wave) {
      case WAVE_SINE: x = sine[phase >> (32 - kSineBits)]; break;
      case WAVE_SQUARE: x = phase < 0x80000000u ? 32767 : -32767; break;
      case WAVE_TRIANGLE: {
        int32_t s = int32_t(phase >> 15);  // 0..131071
        // Rises from -32768 to 32767 over the first half cycle and falls back over the second; the
        // clamp then lifts the lowest value to -32767.
        x = s < 65536 ? s - 32768 : 98303 - s;
        x = std::clamp(x, -32767, 32767);
        break;
      }
      case WAVE_SAW: x = int32_t(phase >> 16) - 32768; break;
      case WAVE_NOISE:
      default: x = held; break;
    }
    const uint32_t before = phase;
    phase += step;
    // A sum smaller than before means that the phase wrapped, so noise draws one new value per
    // cycle and holds it in between.
    if (phase < before) held = int16_t(NextNoise(&noise) >> 16);
    if (v.lowpass > 0) {
      // Strength 2 closes a quarter of the gap on each sample.
      filtered += (x - filtered) >> std::min(v.lowpass, 15);
      x = filtered;
    }
    int64_t env = v.amplitude;
    if (v.attack > 0 && t < v.attack) env = env * t / v.attack;
    // The last sample still gets 1/release of the level. Where attack and release overlap, both
    // factors apply.
    if (v.release > 0 && length - t < v.release) env = env * (length - t) / v.release;
    // Samples outside the mix are dropped, but t still advances, so a voice with a negative start
    // enters with its pitch and envelope already under way.
    if (at >= 0 && at < int(mix->sum.size())) mix->sum[size_t(at)] += int32_t(int64_t(x) * env / 32767);
  }
}

// Rounded to whole hertz: note 60 is 261.63 Hz and returns 262.
int NoteHz(int note) { return int(std::lround(440.0 * std::pow(2.0, (note - 69) / 12.0))); }

std::vector<int16_t> MixSamples(const Mix& mix) {
  std::vector<int16_t> out(mix.sum.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(std::clamp(mix.sum[i], -32768, 32767));
  return out;
}

std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) {
    out.push_back(uint8_t(uint16_t(s)));
    out.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return out;
}

std::vector<uint8_t> Pcm8UnsignedBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size());
  // Silence, 0, becomes 128; -32768 becomes 0 and 32767 becomes 255.
  for (int16_t s : samples) out.push_back(uint8_t((s >> 8) + 128));
  return out;
}

}  // namespace disc
