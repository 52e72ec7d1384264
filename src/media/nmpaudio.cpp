// The sound decoders of movies: PCM16, PCM8, LOG8 and TADPCM payloads into
// interleaved signed 16-bit samples.
#include "media/nmpaudio.h"

#include <cstring>

#include "engine/byteorder.h"

// Entry 127 + k is floor(32767.5 ^ (k / 127)), entry 127 - k its negative;
// three entries are one above the formula, and the last repeats 32767.
constexpr std::array<int16_t, 256> DSdlogsample = {
    -32767, -30191, -27818, -25631, -23617, -21760, -20050, -18474, -17021, -15683, -14451, -13315,
    -12268, -11304, -10415, -9596, -8842, -8147, -7506, -6916, -6373, -5872, -5410, -4985,
    -4593, -4232, -3899, -3593, -3310, -3050, -2810, -2589, -2386, -2198, -2025, -1866,
    -1719, -1584, -1460, -1345, -1239, -1142, -1052, -969, -893, -823, -758, -698,
    -643, -593, -546, -503, -464, -427, -393, -363, -334, -308, -283, -261,
    -241, -222, -204, -188, -173, -160, -147, -135, -125, -115, -106, -97,
    -90, -83, -76, -70, -65, -59, -55, -50, -46, -43, -39, -36,
    -33, -31, -28, -26, -24, -22, -20, -19, -17, -16, -14, -13,
    -12, -11, -10, -9, -9, -8, -7, -7, -6, -6, -5, -5,
    -4, -4, -4, -3, -3, -3, -2, -2, -2, -2, -2, -1,
    -1, -1, -1, -1, -1, -1, -1, 0, 1, 1, 1, 1,
    1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3,
    4, 4, 4, 5, 5, 6, 6, 7, 7, 8, 9, 9,
    10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 24, 26,
    28, 31, 33, 36, 39, 43, 46, 50, 55, 59, 65, 70,
    76, 83, 90, 97, 106, 115, 125, 135, 147, 160, 173, 188,
    204, 222, 241, 261, 283, 308, 334, 363, 393, 427, 464, 503,
    546, 593, 643, 698, 758, 823, 893, 969, 1052, 1142, 1239, 1345,
    1460, 1584, 1719, 1866, 2025, 2198, 2386, 2589, 2810, 3050, 3310, 3593,
    3899, 4232, 4593, 4985, 5410, 5872, 6373, 6916, 7506, 8147, 8842, 9596,
    10415, 11304, 12268, 13315, 14451, 15683, 17021, 18474, 20050, 21760, 23617, 25631,
    27818, 30191, 32767, 32767,
};

// Indexed by the raw nibble: 7 stays 7, 8 becomes -8 and 15 becomes -1.
constexpr std::array<int16_t, 16> nibval = {0, 1, 2, 3, 4, 5, 6, 7, -8, -7, -6, -5, -4, -3, -2, -1};

// A null state is ignored. Between calls the samples carry over, so the payloads of one movie must
// be decoded in file order.
void IniPlayAudio(AudioDecodeState* state) {
  if (state != nullptr) std::memset(state->lastsams, 0, sizeof(state->lastsams));
}

size_t DeTADPCM(AudioDecodeState* state, const unsigned char* src, short* dst, size_t size, int channels) {
  if (state == nullptr || channels < 1 || channels > kTADPCMMaxChannels) return 0;
  // Rounds down to whole groups, so trailing bytes are ignored. With two channels a group is 32
  // bytes, and 100 bytes give 3 groups.
  size_t groups = size / (16 * size_t(channels));
  for (size_t g = 0; g < groups; ++g) {
    short* frame = dst + g * 30 * size_t(channels);
    // The blocks of a group follow one another in src, one per channel, while the output
    // interleaves them: channel c writes every channels-th sample, starting at c.
    for (int c = 0; c < channels; ++c, src += 16) {
      // Computed wide: a shift of up to 31 must not overflow before the clamp.
      int64_t scale = int64_t(1) << (src[0] & 31);
      int64_t sample = state->lastsams[c];
      for (int i = 0; i < 30; ++i) {
        // Byte 0 of the block holds the shift; the 15 bytes after it hold two deltas each, low
        // nibble first.
        int nibble = (i & 1) ? src[1 + i / 2] >> 4 : src[1 + i / 2] & 15;
        // With a shift of 4 the scale is 16, so nibble 15 lowers the sample by 16 and nibble 7
        // raises it by 112.
        sample += nibval[nibble] * scale;
        // The clamped value is the base of the next delta, so clamping only on output would change
        // the samples that follow.
        if (sample > 32767) sample = 32767;
        if (sample < -32768) sample = -32768;
        frame[i * channels + c] = short(sample);
      }
      state->lastsams[c] = int32_t(sample);
    }
  }
  return groups * 30 * size_t(channels);
}

// Works in two passes: the first switch only computes sizes, so a refused payload leaves dst and
// the running samples untouched; the second decodes.
long NMPDecodeAudio(AudioDecodeState* state, int encoding, int channels, const void* data, size_t size, int swap,
                    short* dst, size_t dstBytes) {
  // Comes before the other checks, so an empty payload gives 0 even with null pointers or an
  // unknown encoding.
  if (size == 0) return 0;
  if (data == nullptr || dst == nullptr || channels < 1 || channels > 255) return -1;
  const auto* in = static_cast<const uint8_t*>(data);
  size_t ch = size_t(channels);
  // nominal: the output the hunk is sized by; out: the complete sample frames decoded.
  uint64_t nominal = 0, limit = kAudPlayBufBytes;
  size_t out = 0;
  switch (encoding) {
    case NMP_AUDIO_PCM16:
      nominal = size;
      // Ten bytes of stereo PCM16 hold two whole 4-byte sample frames, so out is 8.
      out = size / (2 * ch) * (2 * ch);
      break;
    case NMP_AUDIO_PCM8:
    case NMP_AUDIO_LOG8:
      nominal = uint64_t(size) * 2;
      out = size / ch * ch * 2;
      break;
    case NMP_AUDIO_TADPCM:
      if (channels > kTADPCMMaxChannels || state == nullptr) return -1;
      // Each 16-byte block becomes 30 samples, or 60 bytes. For 100 stereo bytes nominal is 375,
      // while out counts three whole groups, 360.
      nominal = uint64_t(size) * 60 / 16;
      limit = kTBufBytes;
      out = size / (16 * ch) * ch * 60;
      break;
    default:
      return -1;
  }
  // The limit is tested on nominal, which includes an incomplete tail, whereas dst needs room only
  // for out.
  if (nominal > limit || out > dstBytes) return -1;

  size_t samples = out / 2;
  switch (encoding) {
    case NMP_AUDIO_PCM16:
      for (size_t i = 0; i < samples; ++i) {
        const uint16_t v = Le16(in + 2 * i);
        dst[i] = short(int16_t(swap ? Swap16(v) : v));
      }
      break;
    case NMP_AUDIO_PCM8:
      // The byte becomes the high half: 0xFF gives 0xFF00, which is -256.
      for (size_t i = 0; i < samples; ++i) dst[i] = short(int16_t(uint16_t(in[i] << 8)));
      break;
    case NMP_AUDIO_LOG8:
      for (size_t i = 0; i < samples; ++i) dst[i] = DSdlogsample[in[i]];
      break;
    case NMP_AUDIO_TADPCM:
      // Gets the full size, as DeTADPCM rounds down to the same groups that out was computed from.
      DeTADPCM(state, in, dst, size, channels);
      break;
  }
  return long(out);
}
