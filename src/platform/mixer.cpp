// The software mixer (mixer.h): resampling, gains and the sum of the voices.
#include "platform/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plat {
namespace {

// Output frames summed at a time.
constexpr uint32_t kBlockFrames = 256;

// Brings both sample sizes to the 16-bit scale: 8-bit 0 becomes -32768, 128 becomes 0 and 255
// becomes 32512. The 16-bit value is built from single bytes, so the data needs no alignment.
int32_t SampleAt(const MixVoice& v, uint32_t frame, int channel) {
  const uint32_t align = v.format.BlockAlign();
  const uint8_t* p = v.data + size_t(frame) * align + size_t(channel) * (v.format.bits / 8);
  if (v.format.bits == 8) return (int32_t(p[0]) - 128) * 256;
  return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// Adds `frames` frames of one voice into the stereo sum `acc` and advances
// it; stops early when a voice played once ends.
void MixVoiceInto(MixVoice& v, const MixFormat& out, double* acc, uint32_t frames) {
  double gl = 0, gr = 0;
  MixPanGains(v.volume, v.pan, &gl, &gr);
  const uint64_t step = MixStep(v.frequency, out.rate);
  // The voice must have frames and a position below this end: the first sample is read before any
  // check, and a zero end would break the remainder used for looping.
  const uint64_t end = uint64_t(v.frames) << 32;
  const bool stereo = v.format.channels == 2;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t f0 = uint32_t(v.position >> 32);
    // The last frame blends into the first one when looping, and into itself otherwise, so nothing
    // past the data is read.
    const uint32_t f1 = f0 + 1 < v.frames ? f0 + 1 : (v.looping ? 0 : f0);
    const double frac = double(v.position & 0xFFFFFFFFu) / 4294967296.0;
    const int32_t l0 = SampleAt(v, f0, 0), l1 = SampleAt(v, f1, 0);
    const double l = l0 + (l1 - l0) * frac;
    double r = l;
    if (stereo) {
      const int32_t r0 = SampleAt(v, f0, 1), r1 = SampleAt(v, f1, 1);
      r = r0 + (r1 - r0) * frac;
    }
    acc[2 * i] += l * gl;
    acc[2 * i + 1] += r * gr;
    v.position += step;
    if (v.position >= end) {
      if (v.looping) {
        // The remainder keeps the overshoot, so the loop stays in time: 100 frames, at 99.5 with a
        // step of 1.5, continue at 1.0. It also holds for steps longer than the buffer.
        v.position %= end;
      } else {
        v.playing = false;
        v.position = 0;
        return;
      }
    }
  }
}

void Store(const MixFormat& out, const double* acc, uint8_t* dst, uint32_t frames, double ml, double mr) {
  for (uint32_t i = 0; i < frames; ++i) {
    double l = acc[2 * i] * ml, r = acc[2 * i + 1] * mr;
    double side[2] = {l, r};
    int n = out.channels == 2 ? 2 : 1;
    if (n == 1) side[0] = (l + r) / 2;
    for (int c = 0; c < n; ++c) {
      if (out.bits == 8) {
        // Clamping follows the offset because rounding can overshoot: 32767 / 256 rounds to 128,
        // plus 128 is 256, stored as 255.
        long v = std::lround(side[c] / 256.0) + 128;
        *dst++ = uint8_t(std::clamp(v, 0L, 255L));
      } else {
        // The sum is limited only here, so loud voices of opposite sign can still cancel each
        // other.
        long v = std::clamp(std::lround(side[c]), -32768L, 32767L);
        uint16_t u = uint16_t(int16_t(v));
        *dst++ = uint8_t(u & 0xFF);
        *dst++ = uint8_t(u >> 8);
      }
    }
  }
}

}  // namespace

double MixGain(int32_t hundredths) {
  if (hundredths <= -10000) return 0.0;
  if (hundredths >= 0) return 1.0;
  // For example, -2000 gives 0.1 and -600 about 0.5.
  return std::pow(10.0, hundredths / 2000.0);
}

void MixPanGains(int32_t volume, int32_t pan, double* left, double* right) {
  // With volume -500 and pan 1000, the left side gets -1500 and the right stays at -500.
  pan = std::clamp(pan, -10000, 10000);
  *left = MixGain(volume - std::max(pan, 0));
  *right = MixGain(volume + std::min(pan, 0));
}

uint64_t MixStep(uint32_t frequency, uint32_t outputRate) {
  if (outputRate == 0) return 0;
  // Playing 11025 at an output rate of 22050 gives 2^31, half a frame per output frame.
  return (uint64_t(frequency) << 32) / outputRate;
}

void MixRender(MixVoice* const* voices, size_t count, const MixFormat& out, int32_t masterVolume,
               int32_t masterPan, uint8_t* dst, uint32_t frames) {
  // The start is recorded before mixing, which moves the positions; MixCursorFrame counts from it.
  for (size_t k = 0; k < count; ++k) {
    MixVoice& v = *voices[k];
    v.renderValid = v.playing;
    v.renderStart = v.position;
    v.renderStep = MixStep(v.frequency, out.rate);
    v.renderFrames = frames;
  }
  double ml = 0, mr = 0;
  MixPanGains(masterVolume, masterPan, &ml, &mr);
  std::array<double, 2 * kBlockFrames> acc;
  const uint32_t align = out.BlockAlign();
  while (frames > 0) {
    const uint32_t n = std::min(frames, kBlockFrames);
    // Voices add to the sums, so each block must start from zero. 600 frames run as blocks of 256,
    // 256 and 88.
    std::fill(acc.begin(), acc.begin() + 2 * n, 0.0);
    for (size_t k = 0; k < count; ++k) {
      MixVoice& v = *voices[k];
      // A voice that ended in an earlier block is skipped from then on.
      if (v.playing && v.data && v.frames > 0) MixVoiceInto(v, out, acc.data(), n);
    }
    Store(out, acc.data(), dst, n, ml, mr);
    dst += size_t(n) * align;
    frames -= n;
  }
}

uint32_t MixCursorFrame(const MixVoice& voice, uint32_t framesSinceRender) {
  if (!voice.playing || !voice.renderValid || voice.frames == 0) return uint32_t(voice.position >> 32);
  // The cap keeps the cursor within what was rendered. From frame 10 with a step of one half, 100
  // frames heard give frame 60.
  const uint64_t heard = std::min(framesSinceRender, voice.renderFrames);
  uint64_t p = voice.renderStart + heard * voice.renderStep;
  uint64_t frame = p >> 32;
  // The start plus the advance may pass the end, so a looping voice wraps, while one played once
  // stays on its last frame.
  if (voice.looping) return uint32_t(frame % voice.frames);
  return uint32_t(std::min<uint64_t>(frame, voice.frames - 1));
}

}  // namespace plat
