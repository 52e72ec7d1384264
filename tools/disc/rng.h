// The sample disc's random numbers: a linear congruential generator seeded
// per scene, so that layouts and figures vary between movies and repeat on
// every run.
#pragma once

#include <cstdint>

namespace disc {

struct Rng {
  uint32_t state = 1;
  // A number in 0..n-1 (0 when n <= 0).
  int Below(int n) {
    state = state * 1103515245u + 12345u;
    return n > 0 ? int((state >> 16) % uint32_t(n)) : 0;
  }
  // A number in lo..hi, both included.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
};

}  // namespace disc
