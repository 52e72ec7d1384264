// The movie sound decoders: each encoding against samples worked out by hand,
// TADPCM's running samples per movie, refused hunks, and the encoders'
// payloads decoding to what they predict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "media/nmpaudio.h"
#include "tools/nmmaudio.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Pairs the decoder's raw return value with the samples it stands for: -1 for a refused hunk and 0
// for an empty one both leave samples empty, so a test that cares which happened must check bytes.
struct Decoded {
  long bytes;
  std::vector<short> samples;
};

// Decodes with the caller's state, so successive calls continue the same TADPCM running samples.
Decoded DecodeHunk(AudioDecodeState* st, int encoding, int channels, const Bytes& data, int swap = 0) {
  std::vector<short> out(kAudPlayBufBytes / 2, 0x5555);
  long n = NMPDecodeAudio(st, encoding, channels, data.data(), data.size(), swap, out.data(), kAudPlayBufBytes);
  // The return value counts bytes and a sample takes two, so 4410 bytes keep 2205 samples. The
  // guard keeps -1 from turning into a huge unsigned size.
  out.resize(n > 0 ? size_t(n) / 2 : 0);
  return {n, out};
}

// Decodes with a state set up just for this call, so running samples start at zero and nothing
// carries over between calls.
Decoded DecodeHunk(int encoding, int channels, const Bytes& data, int swap = 0) {
  AudioDecodeState st;
  IniPlayAudio(&st);
  return DecodeHunk(&st, encoding, channels, data, swap);
}

TEST(MovieAudio, Pcm16CopiesAndSwaps) {
  Bytes data(4410);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
  Decoded d = DecodeHunk(NMP_AUDIO_PCM16, 1, data);
  ASSERT_EQ(d.bytes, 4410);
  // Unswapped data is low byte first: bytes 0 and 7 give 0x0700, then 14 and 21 give 0x150E.
  EXPECT_EQ(d.samples[0], short(0x0700));
  EXPECT_EQ(d.samples[1], short(0x150E));
  Decoded s = DecodeHunk(NMP_AUDIO_PCM16, 1, {0x12, 0x80, 0xFF, 0x7F}, 1);
  EXPECT_EQ(s.samples, (std::vector<short>{0x1280, short(0xFF7F)}));
  // An incomplete last sample frame is dropped: 7 bytes of stereo give one frame.
  EXPECT_EQ(DecodeHunk(NMP_AUDIO_PCM16, 2, Bytes(7, 1)).bytes, 4);
}

TEST(MovieAudio, Pcm8TakesTheHighHalf) {
  EXPECT_EQ(DecodeHunk(NMP_AUDIO_PCM8, 1, Bytes(2205, 0)).bytes, 4410);
  Decoded d = DecodeHunk(NMP_AUDIO_PCM8, 1, {0x80, 0x7F, 0xFF, 0x00, 0x01});
  // The byte becomes the high half and the low half is zero: 0x7F gives 0x7F00, which is 32512,
  // and 0xFF gives 0xFF00, which is -256.
  EXPECT_EQ(d.samples, (std::vector<short>{-32768, 32512, -256, 0, 256}));
  // Five stereo bytes hold two whole frames, so four samples or 8 bytes come out and the odd byte
  // is dropped.
  EXPECT_EQ(DecodeHunk(NMP_AUDIO_PCM8, 2, Bytes(5, 1)).bytes, 8);
}

TEST(MovieAudio, Log8Table) {
  struct Row {
    int index, value;
  } rows[] = {{0, -32767}, {1, -30191}, {4, -23617}, {7, -18474}, {10, -14451}, {126, -1}, {127, 0},
              {128, 1},    {135, 1},    {136, 2},    {191, 188},  {244, 14451}, {247, 18474}, {250, 23617},
              {253, 30191}, {254, 32767}, {255, 32767}};
  for (const Row& r : rows) EXPECT_EQ(DSdlogsample[r.index], r.value) << r.index;
  // The table is odd-symmetric around index 127. The pairs cover 0 to 254; index 255 has no
  // partner and repeats 32767.
  for (int k = 1; k <= 127; ++k) EXPECT_EQ(DSdlogsample[127 - k], -DSdlogsample[127 + k]) << k;
  // The writer's table, worked out from the rule, is the same.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(DSdlogsample[b], tools::Log8Table()[b]) << b;
  Decoded d = DecodeHunk(NMP_AUDIO_LOG8, 1, {0, 127, 191, 255});
  EXPECT_EQ(d.samples, (std::vector<short>{-32767, 0, 188, 32767}));
}

TEST(MovieAudio, TadpcmHandVectors) {
  // Shift 0 and deltas of 1, then shift 2 and deltas of -1.
  Bytes ramp = {0x00};
  // A block is one shift byte and 15 bytes of two 4-bit signed deltas, so 16 bytes give 30
  // samples. Both blocks here give 60 samples, 120 bytes.
  ramp.insert(ramp.end(), 15, 0x11);
  ramp.push_back(0x02);
  ramp.insert(ramp.end(), 15, 0xFF);
  Decoded d = DecodeHunk(NMP_AUDIO_TADPCM, 1, ramp);
  ASSERT_EQ(d.bytes, 120);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(d.samples[i], i + 1);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(d.samples[30 + i], 30 - 4 * (i + 1));  // 26, 22, ... -90

  // Shift 12: 7, 7, -8, -8, then zeros; the clamped value is the one kept.
  Bytes clamp = {0x0C, 0x77, 0x88};
  clamp.insert(clamp.end(), 13, 0);
  Decoded c = DecodeHunk(NMP_AUDIO_TADPCM, 1, clamp);
  ASSERT_EQ(c.samples.size(), 30u);
  // 7 << 12 is 28672; adding it again clamps to 32767. Subtracting 32768 then gives -1, which
  // shows that the clamped value carries on: an unclamped 57344 would have led to 24576. The next
  // step, -32769, clamps to -32768.
  EXPECT_EQ((std::vector<short>(c.samples.begin(), c.samples.begin() + 5)),
            (std::vector<short>{28672, 32767, -1, -32768, -32768}));
  EXPECT_EQ(c.samples[29], -32768);

  // Stereo: the two blocks of a group interleave.
  Decoded s = DecodeHunk(NMP_AUDIO_TADPCM, 2, ramp);
  ASSERT_EQ(s.samples.size(), 60u);
  EXPECT_EQ(s.samples[0], 1);
  EXPECT_EQ(s.samples[1], -4);
  EXPECT_EQ(s.samples[58], 30);
  EXPECT_EQ(s.samples[59], -120);

  // Shift counts past 15 keep their low five bits and clamp without overflow.
  Bytes wide = {0xFF, 0x07, 0x08};
  wide.insert(wide.end(), 13, 0);
  Decoded w = DecodeHunk(NMP_AUDIO_TADPCM, 1, wide);
  // This also fixes the nibble order: byte 0x07 yields 32767 at once, so its low nibble comes
  // first and the zero high nibble holds the value. High nibble first would have given 0.
  EXPECT_EQ((std::vector<short>(w.samples.begin(), w.samples.begin() + 4)), (std::vector<short>{32767, 32767, -32768, -32768}));
  // A partial group decodes nothing of itself.
  EXPECT_EQ(DecodeHunk(NMP_AUDIO_TADPCM, 1, Bytes(ramp.begin(), ramp.begin() + 20)).bytes, 60);
}

TEST(MovieAudio, TadpcmRunningSamplesCarryAndBelongToEachMovie) {
  Bytes up = {0x04};  // shift 4, deltas of 3: +48 a sample
  up.insert(up.end(), 15, 0x33);
  AudioDecodeState a, b;
  IniPlayAudio(&a);
  IniPlayAudio(&b);
  EXPECT_EQ(DecodeHunk(&a, NMP_AUDIO_TADPCM, 1, up).samples.back(), 1440);
  // Another movie's sound in between leaves the first one's state alone.
  EXPECT_EQ(DecodeHunk(&b, NMP_AUDIO_TADPCM, 1, up).samples.back(), 1440);
  // Continues from the 1440 that the first hunk left in this state: 1440 + 48 = 1488, and 30 steps
  // reach 2880.
  Decoded next = DecodeHunk(&a, NMP_AUDIO_TADPCM, 1, up);
  EXPECT_EQ(next.samples.front(), 1488);
  EXPECT_EQ(next.samples.back(), 2880);
  // Initialising again clears the running samples, so the next hunk starts from 0 + 48.
  IniPlayAudio(&a);
  EXPECT_EQ(DecodeHunk(&a, NMP_AUDIO_TADPCM, 1, up).samples.front(), 48);
}

TEST(MovieAudio, RefusedHunksQueueNothing) {
  AudioDecodeState st;
  IniPlayAudio(&st);
  // The limit cases sit on either side of the largest accepted hunk. For PCM the output size
  // decides: 131073 PCM8 bytes would need 262146. TADPCM stops earlier, since 1639 blocks would
  // give only 98340 bytes. The five-channel case is 80 bytes, one whole group, so its channel
  // count is what gets it refused.
  struct Case {
    const char* what;
    int encoding, channels;
    size_t size;
    long result;
  } cases[] = {
      {"PCM16 at the limit", NMP_AUDIO_PCM16, 1, 262144, 262144},
      {"PCM16 over", NMP_AUDIO_PCM16, 1, 262146, -1},
      {"PCM8 at the limit", NMP_AUDIO_PCM8, 1, 131072, 262144},
      {"PCM8 over", NMP_AUDIO_PCM8, 1, 131073, -1},
      {"LOG8 over", NMP_AUDIO_LOG8, 2, 131074, -1},
      {"TADPCM at the limit", NMP_AUDIO_TADPCM, 1, 1638 * 16, 1638 * 60},
      {"TADPCM over", NMP_AUDIO_TADPCM, 1, 1639 * 16, -1},
      {"TADPCM five channels", NMP_AUDIO_TADPCM, 5, 80, -1},
      {"no channels", NMP_AUDIO_PCM16, 0, 4, -1},
      {"unknown encoding", 4, 1, 4, -1},
      {"empty", NMP_AUDIO_PCM16, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes data(c.size, 0);
    std::vector<short> out(kAudPlayBufBytes / 2 + 1, 0x5555);
    EXPECT_EQ(NMPDecodeAudio(&st, c.encoding, c.channels, data.data(), data.size(), 0, out.data(), kAudPlayBufBytes),
              c.result);
    if (c.result <= 0) {
      // The fill value must survive when nothing is decoded. Accepted hunks are left out because
      // they overwrite it.
      EXPECT_EQ(out[0], 0x5555);
    }
  }
  // Output larger than the caller's buffer is refused too.
  std::vector<short> small(4, 0x5555);
  Bytes four(10, 0);
  // Ten PCM8 bytes need 20 bytes of output and the buffer has 8. The hunk is refused whole instead
  // of being cut to fit, so even the first sample stays untouched.
  EXPECT_EQ(NMPDecodeAudio(&st, NMP_AUDIO_PCM8, 1, four.data(), four.size(), 0, small.data(), 8), -1);
  EXPECT_EQ(small[0], 0x5555);
}

// Interleaved test sound. The weights 0.8 and 0.2 add up to 1, so samples never exceed the
// amplitude, which must therefore fit 16 bits. Each channel has its own main frequency, so
// mixed-up channels would not compare equal.
std::vector<int16_t> Tone(size_t frames, int channels, double amplitude) {
  std::vector<int16_t> s;
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(int16_t(std::lround(amplitude * (0.8 * std::sin(double(i) * (0.03 + 0.05 * c)) +
                                                    0.2 * std::sin(double(i) * 0.7)))));
  return s;
}

TEST(MovieAudio, EncodersDecodeBack) {
  std::vector<int16_t> tone = Tone(600, 2, 20000);
  // Plants both 16-bit extremes, which the tone at amplitude 20000 cannot reach.
  tone[5] = -32768;
  tone[6] = 32767;
  std::vector<short> exact(tone.begin(), tone.end());
  EXPECT_EQ(DecodeHunk(NMP_AUDIO_PCM16, 2, tools::EncodePcm16(tone)).samples, exact);
  EXPECT_EQ(DecodeHunk(NMP_AUDIO_PCM16, 2, tools::EncodePcm16(tone, true), 1).samples, exact);

  Decoded p8 = DecodeHunk(NMP_AUDIO_PCM8, 2, tools::EncodePcm8(tone));
  ASSERT_EQ(p8.samples.size(), tone.size());
  // The encoder drops the low byte without rounding: 32767 comes back as 32512.
  for (size_t i = 0; i < tone.size(); ++i) EXPECT_EQ(p8.samples[i], short(tone[i] & ~0xFF)) << i;

  Decoded l8 = DecodeHunk(NMP_AUDIO_LOG8, 2, tools::EncodeLog8(tone));
  ASSERT_EQ(l8.samples.size(), tone.size());
  for (size_t i = 0; i < tone.size(); ++i) {
    // Starts above any possible distance between two 16-bit values, then a search of all 256
    // entries finds the closest. Distances are compared, not values, so a tie or a duplicate entry
    // such as 254 and 255 passes either way.
    int best = 1 << 30;
    for (int b = 0; b < 256; ++b) best = std::min(best, std::abs(DSdlogsample[b] - tone[i]));
    EXPECT_EQ(std::abs(l8.samples[i] - tone[i]), best) << i;
  }
}

TEST(MovieAudio, TadpcmEncoderPredictsTheDecoderAcrossHunks) {
  for (int channels : {1, 2, 4}) {
    SCOPED_TRACE(channels);
    std::vector<int16_t> tone = Tone(900, channels, 30000);
    // The encoder and the decoder state both live across the hunks and must stay in step: each
    // hunk is coded against the running samples the previous one left.
    tools::TadpcmEncoder enc;
    enc.channels = channels;
    AudioDecodeState st;
    IniPlayAudio(&st);
    long worst = 0;
    // Hunks of 300 sample frames, then a short one that is filled out.
    for (size_t at = 0; at < tone.size();) {
      // Counts samples, not frames. The 900 frames split into 300, 290, 290 and 20; the last three
      // are not multiples of 30 and get filled out, 290 to 300 and 20 to 30.
      size_t n = std::min<size_t>(at == 0 ? 300 * channels : 290 * channels, tone.size() - at);
      std::vector<int16_t> part(tone.begin() + long(at), tone.begin() + long(at + n));
      std::vector<int16_t> predicted;
      Bytes data = tools::EncodeTadpcm(&enc, part, &predicted);
      ASSERT_EQ(data.size() % (16 * channels), 0u);
      Decoded d = DecodeHunk(&st, NMP_AUDIO_TADPCM, channels, data);
      // Compares the filler too, because it moves the running samples that the next hunk starts
      // from.
      ASSERT_EQ(d.samples, std::vector<short>(predicted.begin(), predicted.end()));
      // Only the first n samples have a source to measure against; the rest is filler.
      for (size_t i = 0; i < n; ++i) worst = std::max(worst, long(std::abs(d.samples[i] - part[i])));
      at += n;
    }
    EXPECT_LT(worst, 3000);  // a sane coding of a smooth tone, not an exact one
  }
}

}  // namespace
