// The sound decoders of movies: one "AUDO" payload in one of the four
// encodings becomes interleaved signed 16-bit samples. The running samples
// of the TADPCM decoder belong to the movie (a record its owner keeps), so a
// parked movie's sound is not disturbed by another movie's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Sound encodings (the movie header's byte at offset 54).
constexpr int NMP_AUDIO_PCM16 = 0;   // signed 16-bit samples
constexpr int NMP_AUDIO_PCM8 = 1;    // signed 8-bit samples, the high half of the 16-bit sample
constexpr int NMP_AUDIO_LOG8 = 2;    // one byte per sample through DSdlogsample
constexpr int NMP_AUDIO_TADPCM = 3;  // 16-byte blocks of 30 four-bit deltas, one block per channel in turn

// The decoding buffers' sizes: a hunk whose output would not fit is refused.
constexpr size_t kAudPlayBufBytes = 262144;  // every encoding's output
constexpr size_t kTBufBytes = 98304;         // the TADPCM decoder's output
constexpr int kTADPCMMaxChannels = 4;

// The decoding table of NMP_AUDIO_LOG8.
extern const std::array<int16_t, 256> DSdlogsample;
// The two's-complement value of each nibble.
extern const std::array<int16_t, 16> nibval;

// The TADPCM decoder's state of one movie: a running sample per channel.
struct AudioDecodeState {
  int32_t lastsams[kTADPCMMaxChannels];
};

// Clears the running samples (when a movie's sound starts).
void IniPlayAudio(AudioDecodeState* state);

// Decodes size / (16 x channels) whole groups of TADPCM blocks into dst,
// interleaved by channel, 30 sample frames per group; returns the samples
// written. Channels outside 1..4 decode nothing.
size_t DeTADPCM(AudioDecodeState* state, const unsigned char* src, short* dst, size_t size, int channels);

// Decodes one "AUDO" payload by the encoding into dst, which holds dstBytes
// bytes; swap (nonzero) byte-swaps PCM16 samples (big-endian movies). An
// incomplete last sample frame is dropped. Returns the output bytes (0 for an
// empty payload), or -1 when the payload is refused: an unknown encoding,
// channels outside 1..255 (1..4 for TADPCM), or output that would exceed
// its buffer (kAudPlayBufBytes, kTBufBytes for TADPCM, and dstBytes).
long NMPDecodeAudio(AudioDecodeState* state, int encoding, int channels, const void* data, size_t size, int swap,
                    short* dst, size_t dstBytes);
