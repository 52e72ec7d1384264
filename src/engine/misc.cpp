// RECT filling, the pseudo-random generator, the checksum and the run-length
// decoder.
#include "engine/misc.h"

uint32_t _randomseed = 1;

void KESetRect(RECT* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (rect == nullptr) return;
  rect->left = left;
  rect->top = top;
  rect->right = right;
  rect->bottom = bottom;
}

namespace {
uint32_t NextSeed() {
  _randomseed = _randomseed * 22695477u + 1u;
  return _randomseed;
}
}  // namespace

// The shift works on the signed value, so the sign survives: seed 1 becomes 22695478, which gives
// 346.
int RandomNumber(void) { return int(int32_t(NextSeed()) >> 16); }

int RandomRangeNumber(int lo, int hi) {
  uint32_t seed = NextSeed();
  uint32_t range = uint32_t(hi) - uint32_t(lo) + 1u;
  // The full 32-bit range wraps to 0, which cannot be a divisor. For 1 to 6, seed 22695478 leaves
  // 4, so the result is 5.
  uint32_t offset = range == 0 ? seed : seed % range;
  return int(uint32_t(lo) + offset);
}

void SetRandomSeed(uint32_t seed) { _randomseed = seed; }

uint32_t GenerateCheckSum(const void* data, uint32_t n) {
  auto* p = static_cast<const uint8_t*>(data);
  uint32_t s1 = 0;
  uint32_t s2 = 0;
  for (uint32_t i = 0; i < n; ++i) {
    s1 += p[i];
    s2 += s1;
  }
  // The sum is divided as a signed number, so from 2^31 up an unsigned division would give another
  // checksum. Bytes 1, 2 make the sums 3 and 4, hence 0xFFFB0004.
  int32_t a = int32_t(s2) % 65535;
  return (uint32_t(a) & 0xFFFFu) | ((~uint32_t(a) & 0xFFFFu) << 16);
}

// With n = 4, bytes 02 41 42 FE 43 decode to 41 42 43 43; five are consumed and the end moves to
// 8, or to srcLength if that is less. A zero count is passed over.
const uint8_t* KEvroRunLengthDecode(const uint8_t* src, uint32_t n, uint8_t* dst, uint32_t srcLength) {
  uint32_t in = 0;
  uint32_t written = 0;  // bytes decoded, kept or dropped
  auto put = [&](uint8_t b) {
    if (written < n) dst[written] = b;
    ++written;
  };
  while (written < n) {
    if (in >= srcLength) return nullptr;
    int count = int8_t(src[in++]);
    if (count > 0) {
      if (uint32_t(count) > srcLength - in) return nullptr;
      for (int i = 0; i < count; ++i) put(src[in++]);
    } else if (count < 0) {
      if (in >= srcLength) return nullptr;
      uint8_t b = src[in++];
      for (int i = 0; i < -count; ++i) put(b);
    }
  }
  uint64_t end = (uint64_t(in) + 3u) & ~uint64_t(3);  // skip to a multiple of 4
  return src + (end > srcLength ? srcLength : end);
}
