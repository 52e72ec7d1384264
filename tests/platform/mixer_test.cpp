// The software mixer over hand-worked cases: gains of volume and pan, 8- and
// 16-bit samples, mono and stereo, resampling, one-shot ends, looping wraps,
// clamping and the cursor between renders.
#include "platform/mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using plat::MixFormat;
using plat::MixVoice;

std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(uint8_t(uint16_t(s) & 0xFF));
    bytes.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return bytes;
}

MixVoice Voice(const std::vector<uint8_t>& data, MixFormat format) {
  MixVoice v;
  v.data = data.data();
  v.format = format;
  v.frames = uint32_t(data.size() / format.BlockAlign());
  v.frequency = format.rate;
  v.playing = true;
  return v;
}

// Renders `frames` frames of the voices as 16-bit output of `out`.
std::vector<int16_t> Render16(std::vector<MixVoice*> voices, MixFormat out, uint32_t frames, int32_t master = 0,
                              int32_t masterPan = 0) {
  std::vector<uint8_t> bytes(size_t(frames) * out.BlockAlign());
  plat::MixRender(voices.data(), voices.size(), out, master, masterPan, bytes.data(), frames);
  std::vector<int16_t> samples;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) samples.push_back(int16_t(uint16_t(bytes[i] | (bytes[i + 1] << 8))));
  return samples;
}

constexpr MixFormat kMono16{22050, 1, 16};
constexpr MixFormat kStereo16{22050, 2, 16};

TEST(Mixer, GainsOfVolumeAndPan) {
  // 10^(-600 / 2000) = 0.501187...; -10000 is silence.
  EXPECT_NEAR(plat::MixGain(-600), 0.501187, 1e-6);
  EXPECT_EQ(plat::MixGain(0), 1.0);
  EXPECT_EQ(plat::MixGain(-10000), 0.0);
  double l = 0, r = 0;
  plat::MixPanGains(-600, 600, &l, &r);  // right pan: left side 12 dB down
  EXPECT_NEAR(l, 0.251189, 1e-6);
  EXPECT_NEAR(r, 0.501187, 1e-6);
  plat::MixPanGains(0, -2000, &l, &r);
  EXPECT_EQ(l, 1.0);
  EXPECT_NEAR(r, 0.1, 1e-9);
}

// One frame of a known sample through volume and pan into stereo output.
TEST(Mixer, KnownSamplesAtVolumeAndPan) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    MixFormat format;
    int32_t volume, pan;
    int16_t left, right;
  };
  const Case cases[] = {
      // 10000 x 0.501187 = 5011.87; x 0.251189 = 2511.89.
      {"16-bit, -6 dB, pan right 6 dB", Pcm16({10000}), kMono16, -600, 600, 2512, 5012},
      {"16-bit negative, centre", Pcm16({-10000}), kMono16, -600, 0, -5012, -5012},
      // Unsigned 0xC0 is +64 x 256 = 16384; the right side 20 dB down: 1638.4.
      {"8-bit, full, pan left 20 dB", {0xC0}, MixFormat{22050, 1, 8}, 0, -2000, 16384, 1638},
      {"8-bit 0x00 is the most negative", {0x00}, MixFormat{22050, 1, 8}, 0, 0, -32768, -32768},
      {"8-bit 0x80 is silence", {0x80}, MixFormat{22050, 1, 8}, 0, 0, 0, 0},
      {"silent at -10000", Pcm16({30000}), kMono16, -10000, 0, 0, 0},
      {"16-bit stereo keeps its sides", Pcm16({1000, -2000}), kStereo16, 0, 0, 1000, -2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MixVoice v = Voice(c.data, c.format);
    v.volume = c.volume;
    v.pan = c.pan;
    std::vector<int16_t> out = Render16({&v}, kStereo16, 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
  }
}

TEST(Mixer, MonoAndEightBitOutput) {
  std::vector<uint8_t> stereo = Pcm16({1000, -2000});
  MixVoice v = Voice(stereo, kStereo16);
  // Mono output is the mean of the sides: -500.
  EXPECT_EQ(Render16({&v}, kMono16, 1), std::vector<int16_t>({-500}));

  std::vector<uint8_t> eight = {0xC0};
  MixVoice w = Voice(eight, MixFormat{22050, 1, 8});
  uint8_t out = 0;
  MixVoice* voices[] = {&w};
  plat::MixRender(voices, 1, MixFormat{22050, 1, 8}, 0, 0, &out, 1);
  EXPECT_EQ(out, 0xC0);  // 16384 / 256 + 128 = 192
  // Nothing playing: 8-bit silence is 128.
  plat::MixRender(nullptr, 0, MixFormat{22050, 1, 8}, 0, 0, &out, 1);
  EXPECT_EQ(out, 0x80);
}

TEST(Mixer, MasterVolumeAndClamping) {
  std::vector<uint8_t> data = Pcm16({10000, 10000});
  MixVoice v = Voice(data, kMono16);
  EXPECT_EQ(Render16({&v}, kStereo16, 1, -600), std::vector<int16_t>({5012, 5012}));

  std::vector<uint8_t> loud = Pcm16({30000});
  std::vector<uint8_t> low = Pcm16({-30000});
  MixVoice a = Voice(loud, kMono16), b = Voice(loud, kMono16);
  EXPECT_EQ(Render16({&a, &b}, kMono16, 1), std::vector<int16_t>({32767}));
  MixVoice c = Voice(low, kMono16), d = Voice(low, kMono16);
  EXPECT_EQ(Render16({&c, &d}, kMono16, 1), std::vector<int16_t>({-32768}));
}

// 11,025 Hz to 22,050 Hz: every other output frame lies half way between two
// source frames; the last frame of a one-shot is held, then it ends.
TEST(Mixer, ResamplesElevenToTwentyTwoKilohertz) {
  std::vector<uint8_t> data = Pcm16({0, 1000, 2000, 3000});
  MixVoice v = Voice(data, MixFormat{11025, 1, 16});
  EXPECT_EQ(Render16({&v}, kMono16, 10), std::vector<int16_t>({0, 500, 1000, 1500, 2000, 2500, 3000, 3000, 0, 0}));
  EXPECT_FALSE(v.playing);
  EXPECT_EQ(v.position, 0u);

  // Looping, the frame after the last is the first again: 3000 -> 1500 -> 0.
  MixVoice w = Voice(data, MixFormat{11025, 1, 16});
  w.looping = true;
  EXPECT_EQ(Render16({&w}, kMono16, 10), std::vector<int16_t>({0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0, 500}));
  EXPECT_TRUE(w.playing);
  EXPECT_EQ(w.position, uint64_t(1) << 32);  // 10 x 0.5 frames, wrapped at 4
}

TEST(Mixer, OneShotEndsAndLoopWraps) {
  std::vector<uint8_t> data = Pcm16({100, 200, 300});
  MixVoice once = Voice(data, kMono16);
  EXPECT_EQ(Render16({&once}, kMono16, 5), std::vector<int16_t>({100, 200, 300, 0, 0}));
  EXPECT_FALSE(once.playing);
  EXPECT_EQ(once.position, 0u);

  MixVoice loop = Voice(data, kMono16);
  loop.looping = true;
  EXPECT_EQ(Render16({&loop}, kMono16, 7), std::vector<int16_t>({100, 200, 300, 100, 200, 300, 100}));
  EXPECT_TRUE(loop.playing);
  EXPECT_EQ(loop.position >> 32, 1u);

  // A higher frequency plays faster: 44,100 Hz into 22,050 takes every other frame.
  MixVoice fast = Voice(data, kMono16);
  fast.frequency = 44100;
  EXPECT_EQ(Render16({&fast}, kMono16, 3), std::vector<int16_t>({100, 300, 0}));
  EXPECT_FALSE(fast.playing);
}

// The same samples in two voices with their own volumes and positions.
TEST(Mixer, VoicesSharingSamplesPlayIndependently) {
  std::vector<uint8_t> data = Pcm16({8000, 4000, 2000, 1000});
  MixVoice a = Voice(data, kMono16), b = Voice(data, kMono16);
  b.volume = -600;
  b.position = uint64_t(2) << 32;
  // Frame 0: 8000 + 2000 x 0.501187 = 9002.37; frame 1: 4000 + 501.19.
  EXPECT_EQ(Render16({&a, &b}, kMono16, 3), std::vector<int16_t>({9002, 4501, 2000}));
  EXPECT_FALSE(b.playing);
  EXPECT_TRUE(a.playing);
  EXPECT_EQ(a.position >> 32, 3u);
}

TEST(Mixer, CursorBetweenRenders) {
  std::vector<uint8_t> data(100, 0);  // 50 frames of 16-bit mono
  MixVoice v = Voice(data, kMono16);
  v.looping = true;
  v.frequency = 11025;  // half a frame per output frame
  std::vector<uint8_t> out(2 * 80);
  MixVoice* voices[] = {&v};
  plat::MixRender(voices, 1, kMono16, 0, 0, out.data(), 80);
  EXPECT_EQ(v.position >> 32, 40u);
  EXPECT_EQ(plat::MixCursorFrame(v, 0), 0u);
  EXPECT_EQ(plat::MixCursorFrame(v, 30), 15u);
  EXPECT_EQ(plat::MixCursorFrame(v, 500), 40u);  // never past what was mixed
  plat::MixRender(voices, 1, kMono16, 0, 0, out.data(), 80);
  EXPECT_EQ(plat::MixCursorFrame(v, 40), 10u);  // 40 + 20, wrapped at 50
  v.renderValid = false;                         // moved since
  EXPECT_EQ(plat::MixCursorFrame(v, 40), 30u);
}

}  // namespace
