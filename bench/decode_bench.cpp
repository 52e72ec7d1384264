// Speed of the movie decoders. The video benchmarks decode a sequence of
// 320 x 240 frames (40 x 30 blocks) made by the block encoder, one frame per
// iteration, and report frames per second; BM_MovieFrame does what a player
// pays for each shown frame of a movie-like shot (a still scene with figures
// walking over it, or a camera pan): the decode and the conversion through
// the pixel table, next to a memcpy of the frame (BM_FrameMemcpy). The sound
// benchmarks decode one second of 22,050 Hz stereo per iteration and report
// samples per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "moviescene.h"
#include "pixeltable.h"
#include "media/nmpaudio.h"
#include "media/nmpvideo.h"
#include "tools/nmmaudio.h"
#include "tools/nmmvideo.h"

namespace {

constexpr int kAcross = 40, kDown = 30, kW = kAcross * 8, kH = kDown * 8, kFrames = 32;

uint16_t Movie(int y, int cr, int cb) { return uint16_t(0x8000 | (y & 31) << 10 | (cr & 31) << 5 | (cb & 31)); }

// A sequence of kFrames pictures of one kind of content.
std::vector<tools::Picture> Content(int kind) {
  std::mt19937 rng(99);
  std::vector<tools::Picture> frames;
  tools::Picture p(kW * kH);
  for (int k = 0; k < kFrames; ++k) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint16_t& v = p[y * kW + x];
        switch (kind) {
          case 0:  // flat: one colour, changing every eighth frame
            v = Movie(k / 8 * 3, 16, 16);
            break;
          case 1:  // smooth gradients scrolling sideways
            v = Movie((x + 2 * k) * 31 / kW, y * 31 / kH, (x + y + k) / 16);
            break;
          case 2:  // a scene of flat 16-pixel tiles with a square moving across it
            v = (x >= k * 8 && x < k * 8 + 64 && y >= 80 && y < 144) ? Movie(31, 8, 24)
                                                                      : Movie((x / 16 + y / 16) % 32, 12, (x / 16) % 32);
            break;
          default:  // noise: every pixel new in every frame
            v = uint16_t(0x8000 | (rng() & 0x7FFF));
            break;
        }
      }
    frames.push_back(p);
  }
  return frames;
}

void BM_Video(benchmark::State& state) {
  std::vector<tools::Bytes> bodies = tools::NmcEncodeFrames(Content(int(state.range(0))), kAcross, kDown);
  if (bodies.size() != kFrames) {
    state.SkipWithError("encoding failed");
    return;
  }
  size_t bytes = 0;
  for (const auto& b : bodies) bytes += b.size();
  std::vector<FramePixel> frame(kFrameWidth * kFrameHeight, 0);
  size_t k = 0;
  for (auto _ : state) {
    const tools::Bytes& b = bodies[k];
    benchmark::DoNotOptimize(GenerateNMCFrame(frame.data(), kAcross, kDown, 8, 8, b.data(), b.size(), frame.data()));
    benchmark::ClobberMemory();
    k = (k + 1) % bodies.size();  // a full cycle starts again from the first frame, which sets every block
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["payload_bytes_per_frame"] = double(bytes) / double(bodies.size());
}
BENCHMARK(BM_Video)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("content");

// One shown frame of a movie-like shot: decode, then convert onto a 16-bit
// surface as the frame finish does.
void BM_MovieFrame(benchmark::State& state) {
  const auto shot = state.range(0) == 0 ? bench::Shot::kStillWithFigures : bench::Shot::kPan;
  std::vector<tools::Picture> pictures;
  for (int k = 0; k < kFrames; ++k) pictures.push_back(bench::ShotFrame(shot, k));
  std::vector<tools::Bytes> bodies = tools::NmcEncodeFrames(pictures, kAcross, kDown);
  if (bodies.size() != kFrames) {
    state.SkipWithError("encoding failed");
    return;
  }
  BuildPixelTable565();
  size_t bytes = 0;
  for (const auto& b : bodies) bytes += b.size();
  std::vector<FramePixel> frame(kFrameWidth * kFrameHeight, 0);
  std::vector<uint16_t> surface(kFrameWidth * kFrameHeight);
  size_t k = 0;
  for (auto _ : state) {
    const tools::Bytes& b = bodies[k];
    benchmark::DoNotOptimize(GenerateNMCFrame(frame.data(), kAcross, kDown, 8, 8, b.data(), b.size(), frame.data()));
    DumpSurface16(frame.data(), surface.data(), PTranslate, kFrameWidth * 2, kFrameWidth, kFrameHeight);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
    k = (k + 1) % bodies.size();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["payload_bytes_per_frame"] = double(bytes) / double(bodies.size());
}
BENCHMARK(BM_MovieFrame)->Arg(0)->Arg(1)->ArgName("shot");

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<FramePixel> frame(kFrameWidth * kFrameHeight, 0x8421);
  std::vector<uint16_t> surface(kFrameWidth * kFrameHeight);
  for (auto _ : state) {
    std::memcpy(surface.data(), frame.data(), kFrameBytes);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_FrameMemcpy);

void BM_Audio(benchmark::State& state) {
  int encoding = int(state.range(0)), channels = 2;
  std::vector<int16_t> tone;
  for (int i = 0; i < 22050; ++i)
    for (int c = 0; c < channels; ++c)
      tone.push_back(int16_t(std::lround(12000 * std::sin(i * (0.03 + 0.02 * c)) + 4000 * std::sin(i * 0.5))));
  // Hunks of one frame at 15 frames a second.
  std::vector<tools::Bytes> hunks;
  tools::TadpcmEncoder enc;
  enc.channels = channels;
  for (size_t at = 0; at < tone.size(); at += 1470 * size_t(channels)) {
    std::vector<int16_t> part(tone.begin() + long(at), tone.begin() + long(std::min(tone.size(), at + 1470 * size_t(channels))));
    switch (encoding) {
      case NMP_AUDIO_PCM16: hunks.push_back(tools::EncodePcm16(part)); break;
      case NMP_AUDIO_PCM8: hunks.push_back(tools::EncodePcm8(part)); break;
      case NMP_AUDIO_LOG8: hunks.push_back(tools::EncodeLog8(part)); break;
      default: hunks.push_back(tools::EncodeTadpcm(&enc, part)); break;
    }
  }
  std::vector<short> out(kAudPlayBufBytes / 2);
  AudioDecodeState st;
  IniPlayAudio(&st);
  int64_t samples = 0;
  for (auto _ : state) {
    for (const auto& h : hunks) {
      long n = NMPDecodeAudio(&st, encoding, channels, h.data(), h.size(), 0, out.data(), kAudPlayBufBytes);
      samples += n / 2;
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(samples);
}
BENCHMARK(BM_Audio)->Arg(NMP_AUDIO_PCM16)->Arg(NMP_AUDIO_PCM8)->Arg(NMP_AUDIO_LOG8)->Arg(NMP_AUDIO_TADPCM)->ArgName("encoding");

}  // namespace

BENCHMARK_MAIN();
