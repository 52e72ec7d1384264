// The layer's software sound mixer: a pure function over voices (the play
// state of DirectSound buffers), testable without any device. Each voice's
// PCM samples (8-bit unsigned or 16-bit signed little-endian, mono or stereo)
// are resampled to the output rate by linear interpolation, scaled by its
// volume and pan in hundredths of a decibel, summed, scaled by the master
// volume and pan, rounded to the nearest value and clamped to the output's
// sample size. Fixed-point positions keep the mix exactly repeatable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// A PCM stream: sample frames per second, 1 or 2 channels, 8 or 16 bits.
struct MixFormat {
  uint32_t rate = 22050;
  uint16_t channels = 1;
  uint16_t bits = 8;
  uint32_t BlockAlign() const { return uint32_t(channels) * bits / 8; }
};

// One buffer being played. `data` holds `frames` whole frames of `format`;
// `frequency` is the rate it plays at (its format's rate unless changed).
struct MixVoice {
  const uint8_t* data = nullptr;
  uint32_t frames = 0;
  MixFormat format;
  uint32_t frequency = 22050;
  int32_t volume = 0;  // hundredths of a decibel, -10000..0
  int32_t pan = 0;     // hundredths of a decibel, -10000 (left) .. 10000 (right)
  bool playing = false;
  bool looping = false;
  // The next frame to mix, in frames with 32 fraction bits.
  uint64_t position = 0;
  // Where the last render began, so that a cursor can be placed between two
  // renders (MixCursorFrame). Cleared by whoever moves the voice.
  bool renderValid = false;
  uint64_t renderStart = 0;
  uint64_t renderStep = 0;
  uint32_t renderFrames = 0;
};

// The linear gain of an attenuation in hundredths of a decibel:
// 10^(hundredths / 2000); 0 at -10000 or below, 1 at 0 or above.
double MixGain(int32_t hundredths);

// Left and right gains of a volume and a pan: the side away from the pan is
// attenuated by |pan| on top of the volume.
void MixPanGains(int32_t volume, int32_t pan, double* left, double* right);

// Source frames advanced per output frame, with 32 fraction bits.
uint64_t MixStep(uint32_t frequency, uint32_t outputRate);

// Mixes `frames` output frames of the playing voices into `dst` (frames x
// out.BlockAlign() bytes; silence when none plays) and advances them. A voice
// played once stops at its end, with its position back at 0; a looping one
// wraps. Mono output is the mean of left and right. 8-bit output is unsigned:
// the 16-bit value / 256 rounded, plus 128.
void MixRender(MixVoice* const* voices, size_t count, const MixFormat& out, int32_t masterVolume,
               int32_t masterPan, uint8_t* dst, uint32_t frames);

// The frame a voice's play cursor is at when `framesSinceRender` output
// frames of the last render have been heard: between the render's start and
// its end; the voice's position when it is not playing or was moved since.
uint32_t MixCursorFrame(const MixVoice& voice, uint32_t framesSinceRender);

}  // namespace plat
