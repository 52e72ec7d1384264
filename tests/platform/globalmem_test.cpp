// Global memory: allocation, zero-init, lock counts and freeing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/win32.h"

namespace {

TEST(GlobalMemTest, ZeroInitBlockOfTheEngineHeapSize) {
  constexpr SIZE_T kBytes = 4194304;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBytes);
  ASSERT_NE(mem, nullptr);
  auto* p = static_cast<uint8_t*>(GlobalLock(mem));
  ASSERT_NE(p, nullptr);
  SIZE_T nonZero = 0;
  for (SIZE_T i = 0; i < kBytes; ++i) nonZero += p[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  std::memset(p, 0xA5, kBytes);  // the whole block is ours to write
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

TEST(GlobalMemTest, LockCountsAndUnlockResults) {
  HGLOBAL mem = GlobalAlloc(GMEM_FIXED, 100);
  ASSERT_NE(mem, nullptr);
  void* first = GlobalLock(mem);
  ASSERT_NE(first, nullptr);
  std::memset(first, 1, 100);
  EXPECT_EQ(GlobalLock(mem), first);  // the same block, locked twice
  EXPECT_TRUE(GlobalUnlock(mem));     // still locked once
  EXPECT_FALSE(GlobalUnlock(mem));    // now unlocked
  EXPECT_FALSE(GlobalUnlock(mem));    // was not locked
  EXPECT_EQ(GlobalLock(mem), first);
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

TEST(GlobalMemTest, BadHandlesFailWithoutTouchingMemory) {
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_FALSE(GlobalUnlock(nullptr));
  EXPECT_EQ(GlobalFree(nullptr), nullptr);

  // A handle freed already, and one that was never a handle: the call fails
  // and GlobalFree gives the handle back.
  HGLOBAL mem = GlobalAlloc(GHND, 16);
  ASSERT_NE(mem, nullptr);
  ASSERT_EQ(GlobalFree(mem), nullptr);
  EXPECT_EQ(GlobalFree(mem), mem);
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_FALSE(GlobalUnlock(mem));
  int local = 0;
  HGLOBAL foreign = reinterpret_cast<HGLOBAL>(&local);
  EXPECT_EQ(GlobalLock(foreign), nullptr);
  EXPECT_EQ(GlobalFree(foreign), foreign);
}

TEST(GlobalMemTest, SizesThatCannotBeHadGiveNull) {
  for (SIZE_T bytes : {SIZE_T(-1), SIZE_T(-1) / 2, SIZE_T(1) << 48}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, bytes), nullptr);
  }
}

}  // namespace
