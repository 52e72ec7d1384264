// Speed of the frame conversion through the pixel table (DumpSurface16) on a
// movie picture and on random pixels, next to a memcpy of the same 153,600
// bytes: the conversion's cost is read as a multiple of the copy's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "moviescene.h"
#include "pixeltable.h"

namespace {

std::vector<FramePixel> Picture(int content) {
  if (content == 0) return bench::ShotFrame(bench::Shot::kStillWithFigures, 0);
  std::mt19937 rng(99);
  std::vector<FramePixel> p(kFrameWidth * kFrameHeight);
  for (FramePixel& v : p) v = FramePixel(rng());
  return p;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<FramePixel> picture = Picture(1);
  std::vector<uint16_t> surface(kFrameWidth * kFrameHeight);
  for (auto _ : state) {
    std::memcpy(surface.data(), picture.data(), kFrameBytes);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_Memcpy);

void BM_DumpSurface16(benchmark::State& state) {
  BuildPixelTable565();
  std::vector<FramePixel> picture = Picture(int(state.range(0)));
  std::vector<uint16_t> surface(kFrameWidth * kFrameHeight);
  for (auto _ : state) {
    DumpSurface16(picture.data(), surface.data(), PTranslate, kFrameWidth * 2, kFrameWidth, kFrameHeight);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
// content 0: a movie picture; 1: random pixels (every table entry equally likely).
BENCHMARK(BM_DumpSurface16)->Arg(0)->Arg(1)->ArgName("content");

}  // namespace

BENCHMARK_MAIN();
