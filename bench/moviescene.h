// Bench helper: movie-like pictures of 320 x 240 movie pixels (bit 15 set,
// Y in bits 10-14, Cr 5-9, Cb 0-4), as a shot of a film gives them: a
// detailed still scene (sky, hills, a brick wall, grain) with figures moving
// over it, or the same scene under a camera pan.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

constexpr int kSceneW = 320, kSceneH = 240;

inline uint16_t MoviePixel(int y, int cr, int cb) {
  auto c = [](int v) { return v < 0 ? 0 : v > 31 ? 31 : v; };
  return uint16_t(0x8000 | c(y) << 10 | c(cr) << 5 | c(cb));
}

// Fixed grain of the scene point (x, y): -1, 0 or 1.
inline int Grain(int x, int y) {
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return int((h >> 15) % 3) - 1;
}

// The still scene at scene point (x, y); x may run past the picture (pans).
inline uint16_t ScenePixel(int x, int y) {
  const int horizon = 90 + (((x / 3) % 40) < 20 ? ((x / 3) % 20) : 20 - ((x / 3) % 20));
  if (y < horizon) return MoviePixel(24 - y / 12 + Grain(x, y) / 2, 12, 22);  // sky
  if (y < 170) {
    // A brick wall: mortar lines every 8 rows and, staggered, every 16 columns.
    const bool mortar = y % 8 == 0 || (x + (y / 8 % 2) * 8) % 16 == 0;
    return mortar ? MoviePixel(20, 16, 15) : MoviePixel(11 + (x / 16 + y / 8) % 3 + Grain(x, y), 20, 12);
  }
  return MoviePixel(8 + (y - 170) / 10 + Grain(x, y), 15, 11);  // ground
}

enum class Shot { kStillWithFigures, kPan };

// Frame `k` of the shot.
inline std::vector<uint16_t> ShotFrame(Shot shot, int k) {
  std::vector<uint16_t> p(size_t(kSceneW) * kSceneH);
  const int pan = shot == Shot::kPan ? 2 * k : 0;
  for (int y = 0; y < kSceneH; ++y)
    for (int x = 0; x < kSceneW; ++x) p[size_t(y) * kSceneW + x] = ScenePixel(x + pan, y);
  if (shot == Shot::kStillWithFigures) {
    // Three figures of 24 x 56 pixels walking at 1, 2 and 3 pixels a frame.
    for (int f = 0; f < 3; ++f) {
      const int fx = 20 + f * 90 + (f + 1) * k, fy = 110 + f * 12;
      for (int y = fy; y < fy + 56 && y < kSceneH; ++y)
        for (int x = fx; x < fx + 24 && x < kSceneW; ++x) {
          const bool head = y < fy + 12;
          p[size_t(y) * kSceneW + x] = head ? MoviePixel(22, 19, 13) : MoviePixel(6 + f * 4 + (x - fx) / 8, 14, 18);
        }
    }
  }
  return p;
}

}  // namespace bench
