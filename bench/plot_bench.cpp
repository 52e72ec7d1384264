// Plotter benchmark: a frame's worth of CLUT sprites (250 tiles of 16 x 16
// to 64 x 64 texels, one texel in eight see-through) clipped and plotted as
// the drawing pass does it: 1:1, 1:1 with every second sprite mirrored, and
// scaled. Next to it SDL_BlitSurface draws the same 1:1 sprites from 8-bit
// colour-keyed surfaces over the same texture pages (and SDL_BlitScaled the
// scaled ones, where SDL can blit them). pixels/s counts only the pixels
// drawn: the opaque texels that land inside the picture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/clip.h"
#include "display/plot.h"
#include "display/texmem.h"

namespace {

constexpr int kSprites = 250;
constexpr int16_t kClut = 64;
constexpr int kPages = 4;

// A fixed pseudo-random sequence, so every run draws the same frame.
uint32_t Next(uint32_t& s) {
  s = s * 1103515245u + 12345u;
  return s >> 16;
}

enum Mode { k1to1 = 0, k1to1Mirrored = 1, kScaled = 2 };

struct Scene {
  std::vector<Prim> sprites;
  std::vector<FramePixel> picture;
  int64_t drawn = 0;  // opaque pixels drawn per frame (inside the picture)
};

void SetUpTextures() {
  static bool done = false;
  if (done) return;
  done = true;
  setup_bitmap();
  uint32_t s = 7;
  for (uint32_t i = 0; i < kPages * kTexturePageBytes; ++i) bitmap[i] = uint8_t(Next(s) % 8 == 0 ? 0 : Next(s));
  Clut* c = AllocateClut(256, kClut);
  for (int i = 0; i < 256; ++i) c->colour[i] = FramePixel(i * 0x0101 & 0x7FFF);
  c->colour[0] = PIXEL_TRANSPARENT;
  AddClut(ClutIDTable, ClutPointerTable, c);
}

// The opaque pixels a sprite record draws inside the picture, by the
// plotter's own column and row rule (source column floor(U + i du)).
int64_t DrawnPixels(const Prim& p) {
  const PrimSpriteBody& s = p.spr;
  int64_t du = uint32_t(s.uspan) / uint16_t(s.w), dv = uint32_t(s.vspan) / uint16_t(s.h);
  int64_t U = s.u, V = s.v;
  if (s.xflip) U = int64_t(s.u) + s.uspan - du, du = -du;
  if (s.yflip) V = int64_t(s.v) + s.vspan - dv, dv = -dv;
  int64_t n = 0;
  for (int j = 0; j < s.h; ++j) {
    if (s.y + j < 0 || s.y + j >= kFrameHeight) continue;
    const int64_t row = (V + j * dv) >> 16;
    for (int i = 0; i < s.w; ++i) {
      if (s.x + i < 0 || s.x + i >= kFrameWidth) continue;
      n += bitmap[s.tpage * kTexturePageBytes + row * 256 + ((U + i * du) >> 16)] != 0;
    }
  }
  return n;
}

Scene MakeScene(Mode mode) {
  SetUpTextures();
  Scene sc;
  sc.picture.assign(kFrameWidth * kFrameHeight, 0);
  uint32_t s = 12345;
  for (int i = 0; i < kSprites; ++i) {
    const int tw = 16 + int(Next(s) % 49), th = 16 + int(Next(s) % 49);
    // Scaled sprites show the tile at 24/32 .. 48/32 of its size.
    const int k = mode == kScaled ? 24 + int(Next(s) % 25) : 32;
    Prim p{};
    p.kind = PRIM_SPRITE;
    p.spr.clut = kClut;
    p.spr.tpage = int16_t(Next(s) % kPages);
    p.spr.xflip = int16_t(mode == k1to1 ? 0 : i % 2);
    p.spr.w = int16_t(tw * k / 32);
    p.spr.h = int16_t(th * k / 32);
    p.spr.x = int16_t(int(Next(s) % (kFrameWidth + 40)) - 20);
    p.spr.y = int16_t(int(Next(s) % (kFrameHeight + 40)) - 20);
    p.spr.u = int32_t(Next(s) % (256 - tw)) << 16;
    p.spr.v = int32_t(Next(s) % (256 - th)) << 16;
    p.spr.uspan = tw << 16;
    p.spr.vspan = th << 16;
    sc.sprites.push_back(p);
    sc.drawn += DrawnPixels(p);
  }
  return sc;
}

void Count(benchmark::State& state, const Scene& sc) {
  state.counters["pixels/s"] = benchmark::Counter(double(sc.drawn), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["pixels/frame"] = double(sc.drawn);
}

void BM_Sprites(benchmark::State& state) {
  Scene sc = MakeScene(Mode(state.range(0)));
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
  Count(state, sc);
  output = nullptr;
}
// mode 0: 1:1; 1: 1:1, every second sprite mirrored; 2: scaled.
BENCHMARK(BM_Sprites)->Arg(k1to1)->Arg(k1to1Mirrored)->Arg(kScaled)->ArgName("mode");

// SDL's 8-bit colour-keyed blit of the same sprites onto a 16-bit picture
// of the same layout (bits 0-4 red, 5-9 green, 10-14 blue).
void BM_SdlBlit(benchmark::State& state) {
  const Mode mode = Mode(state.range(0));
  Scene sc = MakeScene(mode);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(sc.picture.data(), kFrameWidth, kFrameHeight, 16,
                                                        kFrameWidth * 2, SDL_PIXELFORMAT_BGR555);
  const FramePixel* clut = ClutColours(kClut);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    const unsigned c = clut[i];
    colours[i] = SDL_Color{Uint8((c & 31) << 3), Uint8(((c >> 5) & 31) << 3), Uint8(((c >> 10) & 31) << 3), 255};
  }
  SDL_Surface* pages[kPages];
  for (int p = 0; p < kPages; ++p) {
    pages[p] = SDL_CreateRGBSurfaceWithFormatFrom(bitmap + p * kTexturePageBytes, 256, 256, 8, 256,
                                                  SDL_PIXELFORMAT_INDEX8);
    SDL_SetPaletteColors(pages[p]->format->palette, colours, 0, 256);
    SDL_SetColorKey(pages[p], SDL_TRUE, 0);
  }
  auto blit = [&](const Prim& p) {
    SDL_Rect from{p.spr.u >> 16, p.spr.v >> 16, p.spr.uspan >> 16, p.spr.vspan >> 16};
    SDL_Rect to{p.spr.x, p.spr.y, p.spr.w, p.spr.h};
    return mode == kScaled ? SDL_BlitScaled(pages[p.spr.tpage], &from, dst, &to)
                           : SDL_BlitSurface(pages[p.spr.tpage], &from, dst, &to);
  };
  if (blit(sc.sprites[0]) != 0) {
    state.SkipWithError(SDL_GetError());
  } else {
    for (auto _ : state) {
      for (const Prim& p : sc.sprites) blit(p);
      benchmark::DoNotOptimize(sc.picture.data());
      benchmark::ClobberMemory();
    }
    Count(state, sc);
  }
  for (SDL_Surface* p : pages) SDL_FreeSurface(p);
  SDL_FreeSurface(dst);
}
BENCHMARK(BM_SdlBlit)->Arg(k1to1)->Arg(kScaled)->ArgName("mode");

}  // namespace

BENCHMARK_MAIN();
