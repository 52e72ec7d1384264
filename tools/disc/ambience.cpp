// The movies' sound (ambience.h).
#include "tools/disc/ambience.h"

#include "tools/disc/backdrops.h"
#include "tools/disc/synth.h"

namespace disc {
namespace {

// The mono samples as the scene's channels: every channel after the first
// delayed by a further 4 ms.
std::vector<int16_t> Spread(const Scene& scene, const std::vector<int16_t>& mono) {
  const int channels = scene.sound.channels < 1 ? 1 : scene.sound.channels;
  if (channels == 1) return mono;
  // Whole sample frames, rounded down: 88 at a rate of 22050. Channel ch lags by ch times this.
  const size_t delay = size_t(scene.sound.rate) * 4 / 1000;
  std::vector<int16_t> out(mono.size() * size_t(channels));
  for (size_t i = 0; i < mono.size(); ++i)
    for (int ch = 0; ch < channels; ++ch) {
      const size_t lag = delay * size_t(ch);
      // The output is interleaved and no longer than the mono input, so a delayed channel opens
      // with `lag` zeros and loses its last `lag` samples.
      out[i * size_t(channels) + size_t(ch)] = i >= lag ? mono[i - lag] : 0;
    }
  return out;
}

// Multiplying before dividing keeps rounding from piling up over frames: at 22050 Hz and 12 fps,
// frame 3 gives 5512, where three truncated steps of 1837 would give 5511. The 64-bit product
// keeps long movies from overflowing.
int FrameSample(const Scene& scene, int frame) { return int(int64_t(frame) * scene.sound.rate / scene.fps); }

}  // namespace

std::vector<int16_t> AmbientSound(const Scene& scene, int n) {
  const int rate = scene.sound.rate;
  Mix mix = MakeMix(rate, n);
  AddVoice(&mix, 0, n, {WAVE_NOISE, 2400, 2400, 5000, rate / 2, 0, 4, scene.seed});
  const int root = NoteHz(scene.sound.root), fifth = NoteHz(scene.sound.root + 7);
  AddVoice(&mix, 0, n, {WAVE_SINE, root, root, 2000, rate, 0, 0, 1});
  AddVoice(&mix, 0, n, {WAVE_TRIANGLE, fifth, fifth, 900, rate, 0, 0, 1});
  const int thud = rate * 15 / 100;
  // The first thud comes after one second, and one that would not end before n is left out. Adding
  // `at` to the seed gives each thud its own noise seed.
  for (int at = rate; at + thud < n; at += 2 * rate)
    AddVoice(&mix, at, thud, {WAVE_NOISE, 900, 200, 7000, rate / 200, thud, 5, scene.seed + uint32_t(at)});
  return Spread(scene, MixSamples(mix));
}

std::vector<int16_t> TuneSound(const Scene& scene, int n) {
  static constexpr int kSteps[8] = {0, 4, 7, 12, 16, 12, 7, 4};
  const int rate = scene.sound.rate, noteLen = rate / 8;
  Mix mix = MakeMix(rate, n);
  // Notes follow each other without a gap. The rate must be at least 8, or noteLen is 0 and `at`
  // never advances.
  for (int i = 0, at = 0; at < n; ++i, at += noteLen) {
    // Every second run of eight notes is raised by 5, so the phrase repeats after 16 notes, or two
    // seconds. Note 10 takes step 7 and the lift: root + 12 + 7 + 5.
    const int hz = NoteHz(scene.sound.root + 12 + kSteps[i % 8] + ((i / 8) % 2 ? 5 : 0));
    AddVoice(&mix, at, noteLen, {WAVE_SQUARE, hz, hz, 3500, rate / 250, noteLen * 2 / 3, 0, 1});
    // One bass note spans four melody notes and takes the same lift, so both voices change
    // together.
    if (i % 4 == 0) {
      const int bass = NoteHz(scene.sound.root + ((i / 8) % 2 ? 5 : 0));
      AddVoice(&mix, at, 4 * noteLen, {WAVE_TRIANGLE, bass, bass, 7000, rate / 250, noteLen, 0, 1});
    }
  }
  return Spread(scene, MixSamples(mix));
}

std::vector<int16_t> DoorSound(const Scene& scene, int n) {
  const int rate = scene.sound.rate;
  Mix mix = MakeMix(rate, n);
  // These are the constants DoorPanelWidth moves the panels by, which keeps the whirr in step with
  // the picture.
  const int shut = FrameSample(scene, kDoorShutAt), opens = FrameSample(scene, kDoorOpensAt);
  const int open = FrameSample(scene, kDoorOpenAt);
  const int root = NoteHz(scene.sound.root);
  // The whirr of the moving panels, rising as they close and falling as they open.
  AddVoice(&mix, 0, shut, {WAVE_NOISE, 1800, 3200, 5000, rate / 50, rate / 50, 3, scene.seed});
  AddVoice(&mix, 0, shut, {WAVE_SQUARE, root, root * 3 / 2, 2500, rate / 50, rate / 50, 2, 1});
  AddVoice(&mix, opens, open - opens, {WAVE_NOISE, 3200, 1800, 5000, rate / 50, rate / 50, 3, scene.seed + 1});
  AddVoice(&mix, opens, open - opens, {WAVE_SQUARE, root * 3 / 2, root, 2500, rate / 50, rate / 50, 2, 1});
  // The clang where they meet and part.
  const int clang = rate / 4;
  for (int at : {shut, open}) {
    AddVoice(&mix, at, clang, {WAVE_NOISE, 5000, 800, 12000, 0, clang, 2, scene.seed + uint32_t(at)});
    AddVoice(&mix, at, clang, {WAVE_TRIANGLE, root * 2, root * 2, 6000, 0, clang, 0, 1});
  }
  return Spread(scene, MixSamples(mix));
}

}  // namespace disc
