// libFuzzer target of the movie decoders. An input is three bytes of
// parameters (blocks across, blocks down, sound channels with the swap flag
// in bit 3) and a payload, which goes through the block video decoder into a
// frame buffer of exactly 320 x 240 pixels and through each of the four
// sound decoders. Pixels outside the picture must keep their value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "media/nmpaudio.h"
#include "media/nmpvideo.h"

namespace {

constexpr FramePixel kSentinel = 0x5A5A;
std::unique_ptr<FramePixel[]> gFrame, gClean;
std::vector<short> gSamples;
AudioDecodeState gState;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFrame.reset(new FramePixel[kFrameWidth * kFrameHeight]);
  gClean.reset(new FramePixel[kFrameWidth * kFrameHeight]);
  for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) gClean[i] = kSentinel;
  gSamples.resize(kAudPlayBufBytes / 2);
  IniPlayAudio(&gState);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  int across = data[0], down = data[1], channels = data[2] & 7, swap = data[2] & 8;
  // The payload in a block of its own size, so that any read past it is caught.
  size_t n = size - 3;
  std::unique_ptr<uint8_t[]> body(new uint8_t[n ? n : 1]);
  if (n) std::memcpy(body.get(), data + 3, n);

  std::memcpy(gFrame.get(), gClean.get(), kFrameBytes);
  bool fits = across * 8 <= kFrameWidth && down * 8 <= kFrameHeight;
  int x0 = fits ? (kFrameWidth - across * 8) / 2 : 0, y0 = fits ? (kFrameHeight - down * 8) / 2 : 0;
  NMCResult r = GenerateNMCFrame(gFrame.get() + y0 * kFrameWidth + x0, across, down, 8, 8, body.get(), n, gFrame.get());
  if (!fits && across != 0 && down != 0 && (r == NMC_OK || r == NMC_SHORT) && n != 0) std::abort();
  for (int y = 0; y < kFrameHeight; ++y) {
    const FramePixel* row = gFrame.get() + y * kFrameWidth;
    const FramePixel* clean = gClean.get() + y * kFrameWidth;
    if (!fits || y < y0 || y >= y0 + down * 8) {
      if (std::memcmp(row, clean, kFrameWidth * sizeof(FramePixel)) != 0) std::abort();
    } else {
      int x1 = x0 + across * 8;
      if (std::memcmp(row, clean, size_t(x0) * sizeof(FramePixel)) != 0) std::abort();
      if (std::memcmp(row + x1, clean + x1, size_t(kFrameWidth - x1) * sizeof(FramePixel)) != 0) std::abort();
    }
  }

  for (int encoding = NMP_AUDIO_PCM16; encoding <= NMP_AUDIO_TADPCM + 1; ++encoding) {
    long out = NMPDecodeAudio(&gState, encoding, channels, body.get(), n, swap, gSamples.data(), gSamples.size() * 2);
    if (out > long(gSamples.size() * 2)) std::abort();
  }
  return 0;
}
