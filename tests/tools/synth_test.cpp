// Tones and noise of the sample disc: pitch by zero crossings, sweeps,
// envelopes, repeatable noise, clipping of the mix and the sample formats.
#include "tools/disc/synth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using disc::Voice;

// Compares neighbours inside [from, to). Zero counts as positive, so a wave falling to exactly 0
// has not crossed yet.
int Crossings(const std::vector<int16_t>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

std::vector<int16_t> Render(const Voice& v, int length, int rate = 22050) {
  disc::Mix mix = disc::MakeMix(rate, length);
  disc::AddVoice(&mix, 0, length, v);
  return disc::MixSamples(mix);
}

TEST(Synth, EveryWaveKeepsItsPitch) {
  // 1,000 Hz for a tenth of a second: 100 cycles, two crossings each.
  for (disc::Wave w : {disc::WAVE_SINE, disc::WAVE_SQUARE, disc::WAVE_TRIANGLE, disc::WAVE_SAW}) {
    const std::vector<int16_t> s = Render({w, 1000, 1000, 10000, 0, 0, 0, 1}, 2205);
    // A tone that starts at phase zero has no crossing at its first sample, so 199 is as right as
    // 200.
    EXPECT_NEAR(Crossings(s, 0, s.size()), 200, 2) << int(w);
  }
  const std::vector<int16_t> square = Render({disc::WAVE_SQUARE, 1000, 1000, 10000, 0, 0, 0, 1}, 100);
  // A square wave has two levels, so without an envelope every sample sits at full amplitude.
  for (int16_t x : square) EXPECT_EQ(std::abs(x), 10000);
}

TEST(Synth, ASweepRisesFromItsStartToItsEnd) {
  const std::vector<int16_t> s = Render({disc::WAVE_SINE, 200, 2000, 10000, 0, 0, 0, 1}, 22050);
  // First and last tenth of a second: a linear sweep gives about 58 crossings and 382.
  EXPECT_LT(Crossings(s, 0, 2205), Crossings(s, 19845, 22050));
  // The mean also tells the curve: a geometric sweep would average about 782 Hz and fail.
  EXPECT_NEAR(Crossings(s, 0, s.size()), 2 * 1100, 20);  // the mean pitch for a second
}

TEST(Synth, AttackAndReleaseStartAndEndInSilence) {
  const std::vector<int16_t> s = Render({disc::WAVE_SQUARE, 500, 500, 20000, 100, 200, 0, 1}, 1000);
  EXPECT_EQ(s.front(), 0);
  // The last sample may be one release step from silence: 20000 / 200 = 100.
  EXPECT_LE(std::abs(s.back()), 100);
  EXPECT_LE(std::abs(s[50]), 10001);  // half way up the attack
  // Sample 500 lies after the 100-sample attack and before the release begins at 800.
  EXPECT_EQ(std::abs(s[500]), 20000);
}

TEST(Synth, NoiseRepeatsForItsSeedAndDiffersForAnother) {
  const Voice a{disc::WAVE_NOISE, 8000, 8000, 10000, 0, 0, 0, 7};
  Voice b = a;
  b.seed = 8;
  // Two separate renders, so no noise state may carry over from one to the next.
  EXPECT_EQ(Render(a, 500), Render(a, 500));
  EXPECT_NE(Render(a, 500), Render(b, 500));
  Voice dull = a;
  dull.lowpass = 4;
  EXPECT_LT(Crossings(Render(dull, 2000), 0, 2000), Crossings(Render(a, 2000), 0, 2000));
}

TEST(Synth, TheMixClipsAndItsSamplesConvert) {
  disc::Mix mix = disc::MakeMix(22050, 10);
  disc::AddVoice(&mix, 0, 10, {disc::WAVE_SQUARE, 10, 10, 30000, 0, 0, 0, 1});
  disc::AddVoice(&mix, 0, 10, {disc::WAVE_SQUARE, 10, 10, 30000, 0, 0, 0, 1});
  disc::AddVoice(&mix, 5, 100, {disc::WAVE_SQUARE, 10, 10, 1, 0, 0, 0, 1});  // runs past the end
  // Half a cycle at 10 Hz is about 1,102 samples, so all ten stay on the first, positive level and
  // 30000 + 30000 clips to 32767.
  EXPECT_EQ(disc::MixSamples(mix), std::vector<int16_t>(10, 32767));

  // The high byte plus 128, rounded down: 256 gives 129, and -1 gives 127 rather than 128.
  EXPECT_EQ(disc::Pcm8UnsignedBytes({0, -32768, 32767, 256, -1}), (std::vector<uint8_t>{128, 0, 255, 129, 127}));
  EXPECT_EQ(disc::Pcm16Bytes({0x1234, -2}), (std::vector<uint8_t>{0x34, 0x12, 0xFE, 0xFF}));
  EXPECT_EQ(disc::NoteHz(69), 440);
  EXPECT_EQ(disc::NoteHz(57), 220);
  // 261.63 Hz, rounded to a whole number.
  EXPECT_EQ(disc::NoteHz(60), 262);
}

}  // namespace
