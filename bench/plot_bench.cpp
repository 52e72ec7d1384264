// Plotter benchmark: a frame's worth of CLUT sprites (250 tiles of 16 x 16
// to 64 x 64 texels, see-through texel 0) clipped and plotted as the drawing
// pass does it, 1:1 and scaled, and the conversion of the finished picture
// through the pixel table onto a 16-bit surface. Reports pixels per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "display/clip.h"
#include "display/plot.h"
#include "display/ptranslate.h"
#include "display/texmem.h"

namespace {

constexpr int kSprites = 250;
constexpr int16_t kClut = 64;

// A fixed pseudo-random sequence, so every run draws the same frame.
uint32_t Next(uint32_t& s) {
  s = s * 1103515245u + 12345u;
  return s >> 16;
}

struct Scene {
  std::vector<Prim> sprites;
  std::vector<FramePixel> picture;
  int64_t pixels = 0;  // pixels covered per frame (inside the picture)
};

void SetUpTextures() {
  static bool done = false;
  if (done) return;
  done = true;
  setup_bitmap();
  uint32_t s = 7;
  for (uint32_t i = 0; i < 4 * kTexturePageBytes; ++i) bitmap[i] = uint8_t(Next(s) % 8 == 0 ? 0 : Next(s));
  Clut* c = AllocateClut(256, kClut);
  for (int i = 0; i < 256; ++i) c->colour[i] = FramePixel(i * 0x0101 & 0x7FFF);
  c->colour[0] = PIXEL_TRANSPARENT;
  AddClut(ClutIDTable, ClutPointerTable, c);
}

Scene MakeScene(bool scaled) {
  SetUpTextures();
  Scene sc;
  sc.picture.assign(kFrameWidth * kFrameHeight, 0);
  uint32_t s = 12345;
  for (int i = 0; i < kSprites; ++i) {
    const int tw = 16 + int(Next(s) % 49), th = 16 + int(Next(s) % 49);
    // Scaled sprites show the tile at 24/32 .. 48/32 of its size.
    const int k = scaled ? 24 + int(Next(s) % 25) : 32;
    Prim p{};
    p.kind = PRIM_SPRITE;
    p.spr.clut = kClut;
    p.spr.tpage = int16_t(Next(s) % 4);
    p.spr.xflip = int16_t(Next(s) % 2);
    p.spr.w = int16_t(tw * k / 32);
    p.spr.h = int16_t(th * k / 32);
    p.spr.x = int16_t(int(Next(s) % (kFrameWidth + 40)) - 20);
    p.spr.y = int16_t(int(Next(s) % (kFrameHeight + 40)) - 20);
    p.spr.u = int32_t(Next(s) % (256 - tw)) << 16;
    p.spr.v = int32_t(Next(s) % (256 - th)) << 16;
    p.spr.uspan = tw << 16;
    p.spr.vspan = th << 16;
    sc.sprites.push_back(p);
    const int x0 = std::max<int>(p.spr.x, 0), x1 = std::min<int>(p.spr.x + p.spr.w, kFrameWidth);
    const int y0 = std::max<int>(p.spr.y, 0), y1 = std::min<int>(p.spr.y + p.spr.h, kFrameHeight);
    if (x1 > x0 && y1 > y0) sc.pixels += int64_t(x1 - x0) * (y1 - y0);
  }
  return sc;
}

void DrawFrame(benchmark::State& state, bool scaled) {
  Scene sc = MakeScene(scaled);
  output = sc.picture.data();
  W = kFrameWidth;
  ClipRect16 clip{0, 0, kFrameWidth, kFrameHeight};
  std::vector<Prim> work = sc.sprites;
  for (auto _ : state) {
    // The drawing pass works on the frame's records; fresh copies each frame.
    std::copy(sc.sprites.begin(), sc.sprites.end(), work.begin());
    c_p8 = p_ft8;
    for (Prim& p : work) {
      if (Prim* q = ClipSprite(&p, &clip)) ProcessSprN(q);
    }
    benchmark::DoNotOptimize(sc.picture.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(double(sc.pixels), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pixels/frame"] = double(sc.pixels);
  output = nullptr;
}

void BM_Sprites1to1(benchmark::State& state) { DrawFrame(state, false); }
void BM_SpritesScaled(benchmark::State& state) { DrawFrame(state, true); }

void BM_DumpSurface16(benchmark::State& state) {
  std::vector<FramePixel> picture(kFrameWidth * kFrameHeight);
  uint32_t s = 99;
  for (FramePixel& p : picture) p = FramePixel(Next(s));
  for (uint32_t i = 0; i < 65536; ++i) PTranslate[i] = i ^ 0x5A5A;
  std::vector<uint16_t> surface(kFrameWidth * kFrameHeight);
  for (auto _ : state) {
    DumpSurface16(picture.data(), surface.data(), PTranslate, kFrameWidth * 2, kFrameWidth, kFrameHeight);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(double(kFrameWidth * kFrameHeight), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_Sprites1to1);
BENCHMARK(BM_SpritesScaled);
BENCHMARK(BM_DumpSurface16);
BENCHMARK_MAIN();
