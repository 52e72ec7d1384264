// Tones and noise for the sample disc's sounds: voices of a few wave shapes
// with a pitch sweep and a linear attack and release, mixed into a buffer of
// 32-bit sums and then clipped to 16-bit samples. All integer arithmetic
// (phase accumulators, a sine table, a linear congruential noise), so the
// same call gives the same samples on every run.
#pragma once

#include <cstdint>
#include <vector>

namespace disc {

enum Wave : uint8_t { WAVE_SINE, WAVE_SQUARE, WAVE_TRIANGLE, WAVE_SAW, WAVE_NOISE };

struct Voice {
  Wave wave = WAVE_SINE;
  int startHz = 440;       // pitch at the first sample (noise: the rate of new values)
  int endHz = 440;         // pitch at the last sample, reached linearly
  int amplitude = 8000;    // peak, 0..32767
  int attack = 0;          // samples of rise from 0
  int release = 0;         // samples of fall to 0 at the end
  int lowpass = 0;         // 0: none; else a one-pole filter of strength 1..15 (higher is duller)
  uint32_t seed = 1;       // the noise's start
};

// A mono mix at one sample rate.
struct Mix {
  int rate = 22050;
  std::vector<int32_t> sum;
};

Mix MakeMix(int rate, int samples);
// Adds `length` samples of the voice from sample `start` (clipped to the mix).
void AddVoice(Mix* mix, int start, int length, const Voice& voice);
// The frequency in Hz of a MIDI-style note number (69 = 440 Hz).
int NoteHz(int note);
// The mix held to 16-bit samples.
std::vector<int16_t> MixSamples(const Mix& mix);
// 16-bit samples as little-endian bytes, and as unsigned 8-bit samples.
std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples);
std::vector<uint8_t> Pcm8UnsignedBytes(const std::vector<int16_t>& samples);

}  // namespace disc
