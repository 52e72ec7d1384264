// RECT filling, the pseudo-random sequence, the checksum and the run-length
// decoder.
#include "engine/misc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Misc, SetRectSignExtends) {
  RECT r{};
  KESetRect(&r, -1, 2, -32768, 32767);
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, -32768);
  EXPECT_EQ(r.bottom, 32767);
  KESetRect(nullptr, 0, 0, 0, 0);
}

TEST(Misc, RandomSequenceStartsFromSeedOne) {
  EXPECT_EQ(_randomseed, 1u);
  EXPECT_EQ(RandomNumber(), 346);
  EXPECT_EQ(_randomseed, 22695478u);
  EXPECT_EQ(RandomNumber(), -32638);
  EXPECT_EQ(_randomseed, 2156045615u);
  EXPECT_EQ(RandomNumber(), -21786);
  EXPECT_EQ(_randomseed, 2867233980u);
  SetRandomSeed(1);
  EXPECT_EQ(RandomNumber(), 346);
}

TEST(Misc, RandomRange) {
  struct Case {
    int lo, hi, expected;
  } cases[] = {
      {5, 5, 5},
      {1, 6, 5},                // 22695478 mod 6 = 4
      {-10, 10, -9},            // mod 21 = 1
      {0, -1, 22695478},        // all 2^32 values: lo + seed
      {10, 9, 22695488},
  };
  for (const Case& c : cases) {
    SetRandomSeed(1);
    EXPECT_EQ(RandomRangeNumber(c.lo, c.hi), c.expected) << c.lo << ".." << c.hi;
    EXPECT_EQ(_randomseed, 22695478u);
  }
}

TEST(Misc, CheckSum) {
  EXPECT_EQ(GenerateCheckSum("abc", 3), 0xFDB5024Au);  // 586 and 64949
  EXPECT_EQ(GenerateCheckSum("a", 1), 0xFF9E0061u);
  EXPECT_EQ(GenerateCheckSum("", 0), 0xFFFF0000u);
}

// Runs: "abc" copied, "x" twice, an empty count, "yz" copied; then padding.
const uint8_t kRuns[] = {0x03, 'a', 'b', 'c', 0xFE, 'x', 0x00, 0x02, 'y', 'z', 0xEE, 0xEE, 0x55, 0x55};

TEST(Misc, RunLengthDecode) {
  struct Case {
    uint32_t n, srcLength;
    const char* decoded;
    int consumed;  // -1: refused
  } cases[] = {
      {7, 14, "abcxxyz", 12},
      {5, 14, "abcxx", 8},
      {4, 14, "abcx", 8},   // the run's second x is dropped, not written past n
      {0, 14, "", 0},
      {7, 10, "abcxxyz", 10},  // padding cut at the end of the input
      {7, 3, nullptr, -1},     // a copy run past the end
      {7, 5, nullptr, -1},     // a repeat run without its byte
      {9, 10, nullptr, -1},    // the input ends before n bytes
  };
  for (const Case& c : cases) {
    uint8_t dst[16];
    std::memset(dst, '#', sizeof dst);
    const uint8_t* end = KEvroRunLengthDecode(kRuns, c.n, dst, c.srcLength);
    if (c.consumed < 0) {
      EXPECT_EQ(end, nullptr) << c.n << " " << c.srcLength;
      continue;
    }
    EXPECT_EQ(end, kRuns + c.consumed) << c.n;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dst), c.n), c.decoded);
    EXPECT_EQ(dst[c.n], '#') << c.n;
  }
}

TEST(Misc, RunLengthLongestRepeat) {
  const uint8_t src[] = {0x80, 'q', 0, 0};
  uint8_t dst[129];
  dst[128] = '#';
  EXPECT_EQ(KEvroRunLengthDecode(src, 128, dst, sizeof src), src + 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dst), 128), std::string(128, 'q'));
  EXPECT_EQ(dst[128], '#');
}

}  // namespace
