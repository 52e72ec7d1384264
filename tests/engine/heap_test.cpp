// The engine heap: block layout of a small pool after allocation, splitting,
// lazy merging and exhaustion; the pools built at start-up, the resource pool's
// fall-back to the global heap, and the posted-message pool's limit.
#include "engine/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/events.h"
#include "engine/task.h"

namespace {

// Blocks are 8-byte multiples; the hand-worked layouts below assume the 64-bit
// record sizes.
static_assert(sizeof(NodeHeader) == 32);
static_assert(sizeof(IMessage) == 56);

constexpr uint32_t kUsed = 0x80000000u;

struct SmallPool : ::testing::Test {
  alignas(8) uint8_t bytes[96];
  void SetUp() override {
    std::memset(bytes, 0xAA, sizeof bytes);
    ASSERT_EQ(MemoryInit(bytes, sizeof bytes), bytes);
  }
  uint32_t HeaderAt(size_t offset) const {
    uint32_t h;
    std::memcpy(&h, bytes + offset, 4);
    return h;
  }
  uint8_t* At(size_t offset) { return bytes + offset; }
};

TEST_F(SmallPool, FreshPoolIsOneFreeBlockAndATerminator) {
  EXPECT_EQ(HeaderAt(0), 4u);
  EXPECT_EQ(HeaderAt(4), 88u);
  EXPECT_EQ(HeaderAt(92), 0u);
  EXPECT_EQ(MemoryAvail(bytes), 88u);
}

TEST_F(SmallPool, FirstFitSplitsAndExactFitTakesTheWholeBlock) {
  // 0 bytes: header alone, rounded to 8.
  EXPECT_EQ(MemoryAlloc(bytes, 0), At(8));
  EXPECT_EQ(HeaderAt(4), kUsed | 8);
  EXPECT_EQ(HeaderAt(12), 80u);
  EXPECT_EQ(MemoryAlloc(bytes, 10), At(16));  // 16-byte block at 12
  EXPECT_EQ(MemoryAlloc(bytes, 20), At(32));  // 24-byte block at 28
  EXPECT_EQ(HeaderAt(52), 40u);
  EXPECT_EQ(MemoryAlloc(bytes, 36), At(56));  // exactly the 40 left: no split
  EXPECT_EQ(HeaderAt(52), kUsed | 40);
  EXPECT_EQ(HeaderAt(92), 0u);
  EXPECT_EQ(MemoryAvail(bytes), 0u);
  EXPECT_EQ(MemoryAlloc(bytes, 0), nullptr);
}

TEST_F(SmallPool, SmallestRemainderIsAHeaderOnlyBlock) {
  EXPECT_EQ(MemoryAlloc(bytes, 76), At(8));  // 80 of 88: 8 left over
  EXPECT_EQ(HeaderAt(4), kUsed | 80);
  EXPECT_EQ(HeaderAt(84), 8u);
  EXPECT_EQ(MemoryAlloc(bytes, 0), At(88));
  EXPECT_EQ(HeaderAt(84), kUsed | 8);
  EXPECT_EQ(MemoryAlloc(bytes, 0), nullptr);
}

TEST_F(SmallPool, FreeingOnlyClearsTheBitAndAllocationMergesLazily) {
  void* a = MemoryAlloc(bytes, 10);  // 16 at 4
  void* b = MemoryAlloc(bytes, 10);  // 16 at 20
  void* c = MemoryAlloc(bytes, 10);  // 16 at 36
  void* d = MemoryAlloc(bytes, 0);   // 8 at 52; 32 free at 60
  ASSERT_EQ(d, At(56));
  MemoryFree(nullptr, a);
  MemoryFree(nullptr, b);
  MemoryFree(nullptr, c);
  EXPECT_EQ(HeaderAt(4), 16u);
  EXPECT_EQ(HeaderAt(20), 16u);
  EXPECT_EQ(HeaderAt(36), 16u);
  EXPECT_EQ(MemoryAvail(bytes), 80u);
  // Three 16-byte blocks less one header hold 44 bytes: all three merge.
  EXPECT_EQ(MemoryAlloc(bytes, 44), At(8));
  EXPECT_EQ(HeaderAt(4), kUsed | 48);
  EXPECT_EQ(HeaderAt(52), kUsed | 8);
  EXPECT_EQ(HeaderAt(60), 32u);
}

TEST_F(SmallPool, TwoFreedNeighboursServeTheirSizeLessOneHeader) {
  MemoryAlloc(bytes, 0);               // 8 at 4
  void* b = MemoryAlloc(bytes, 10);    // 16 at 12
  void* c = MemoryAlloc(bytes, 20);    // 24 at 28
  EXPECT_EQ(MemoryAlloc(bytes, 36), At(56));  // the rest
  MemoryFree(nullptr, b);
  MemoryFree(nullptr, c);
  EXPECT_EQ(MemoryAlloc(bytes, 36), At(16));
  EXPECT_EQ(HeaderAt(12), kUsed | 40);
}

TEST_F(SmallPool, ALongEnoughFreeBlockIsTakenWithoutMergingItsNeighbour) {
  void* a = MemoryAlloc(bytes, 20);  // 24 at 4
  void* b = MemoryAlloc(bytes, 20);  // 24 at 28
  MemoryFree(nullptr, a);
  MemoryFree(nullptr, b);
  EXPECT_EQ(MemoryAlloc(bytes, 4), At(8));
  EXPECT_EQ(HeaderAt(4), kUsed | 8);
  EXPECT_EQ(HeaderAt(12), 16u);
  EXPECT_EQ(HeaderAt(28), 24u);  // still a block of its own
}

TEST_F(SmallPool, AShortFreeBlockIsNotMergedWithABlockInUse) {
  void* a = MemoryAlloc(bytes, 10);  // 16 at 4
  MemoryAlloc(bytes, 10);            // 16 at 20, stays in use
  MemoryFree(nullptr, a);
  EXPECT_EQ(MemoryAlloc(bytes, 20), At(40));  // 24 from the free block at 36
  EXPECT_EQ(HeaderAt(4), 16u);
  EXPECT_EQ(HeaderAt(20), kUsed | 16);
  EXPECT_EQ(HeaderAt(36), kUsed | 24);
}

TEST_F(SmallPool, RequestsBeyondTheHeaderLengthAreRefused) {
  for (uint32_t n : {0xFFFFFFFFu, 0xFFFFFFF9u, 0x80000000u, 0x7FFFFFFCu, 89u}) {
    EXPECT_EQ(MemoryAlloc(bytes, n), nullptr) << n;
  }
  EXPECT_EQ(HeaderAt(4), 88u);
  EXPECT_EQ(MemoryAlloc(bytes, 84), At(8));  // the largest that fits
}

TEST_F(SmallPool, CallocClearsTheRequestInWords) {
  uint8_t* p = static_cast<uint8_t*>(MemoryCalloc(bytes, 5));
  ASSERT_EQ(p, At(8));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], 0) << i;
  EXPECT_EQ(HeaderAt(20), 72u);  // the rest of the pool is intact
}

TEST(Heap, NullArgumentsDoNothing) {
  MemoryFree(nullptr, nullptr);
  EXPECT_EQ(MemoryAlloc(nullptr, 4), nullptr);
  EXPECT_EQ(MemoryAvail(nullptr), 0u);
  EXPECT_EQ(MallocAttrib(4, MEMF_RESOURCE), nullptr);  // no pools yet
}

// A global heap of 32 KiB holding the resource pool.
struct Pools : ::testing::Test {
  alignas(8) static inline uint8_t global[32768];
  void SetUp() override {
    std::memset(global, 0xAA, sizeof global);
    GlobalMemoryInit(global, sizeof global);
    ASSERT_EQ(_GlobalMemoryPool, global);
    TResourceInit(kResourcePoolSize);
  }
  static bool Inside(const void* p, const void* pool, size_t size) {
    auto* b = static_cast<const uint8_t*>(pool);
    auto* q = static_cast<const uint8_t*>(p);
    return q >= b && q < b + size;
  }
};

TEST_F(Pools, StartUpLaysOutThePoolsAndEmptyHeads) {
  // The resource pool: the global heap's first block.
  EXPECT_EQ(ResourceMemory, global + 8);
  EXPECT_EQ(GlobalMemoryAvail(), 32760u - 20008u);
  // The message pool first, then the heads, 40-byte blocks, in their order.
  uint8_t* res = static_cast<uint8_t*>(ResourceMemory);
  EXPECT_EQ(_PostMessageMemory, res + 8);
  NodeHeader* heads[] = {RootTaskRes, RootTimerRes, RootTimerSuspendRes, RootVPRes,
                         RootInputRes, RootWOBRes, RootTick};
  for (size_t i = 0; i < std::size(heads); ++i) {
    EXPECT_EQ(reinterpret_cast<uint8_t*>(heads[i]), res + 3584 + 40 * i) << i;
  }
  EXPECT_EQ(reinterpret_cast<uint8_t*>(RootEvents), res + 3864);
  EXPECT_EQ(RootMessageRes, reinterpret_cast<NodeHeader*>(static_cast<uint8_t*>(_PostMessageMemory) + 8));
  // 19,992 block bytes less 3,576 + 7 x 40 + 2,056.
  EXPECT_EQ(MemoryAvail(ResourceMemory), 14080u);

  for (NodeHeader* h : heads) {
    EXPECT_EQ(h->next, h);
    EXPECT_EQ(h->prev, h);
    EXPECT_EQ(h->owner, nullptr);
  }
  EXPECT_EQ(RootMessageRes->next, RootMessageRes);
  for (int i = 0; i < EVLIST_COUNT; ++i) {
    EXPECT_EQ(RootEvents[i].next, &RootEvents[i]) << i;
    EXPECT_EQ(RootEvents[i].prev, &RootEvents[i]) << i;
  }
}

TEST_F(Pools, ResourceRequestsFallBackToTheGlobalHeapThenFail) {
  void* last = MallocAttrib(14076, MEMF_RESOURCE);  // exactly the rest
  EXPECT_TRUE(Inside(last, ResourceMemory, kResourcePoolSize));
  EXPECT_EQ(MemoryAvail(ResourceMemory), 0u);
  EXPECT_EQ(MallocAttrib(100, MEMF_RESOURCE), global + 20016);  // behind the resource pool
  EXPECT_EQ(GlobalMemoryAvail(), 12752u - 104u);
  EXPECT_NE(MallocAttrib(12644, 0), nullptr);  // exactly the rest
  EXPECT_EQ(MallocAttrib(0, MEMF_RESOURCE), nullptr);
  EXPECT_EQ(MallocAttrib(0, MEMF_RESOURCE | MEMF_ZERO), nullptr);
  EXPECT_EQ(MallocAttrib(0, 0), nullptr);
}

TEST_F(Pools, ZeroClearsAndOtherAttributeBitsAreIgnored) {
  auto* z = static_cast<uint8_t*>(MallocAttrib(10, MEMF_RESOURCE | MEMF_ZERO));
  ASSERT_TRUE(Inside(z, ResourceMemory, kResourcePoolSize));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(z[i], 0) << i;
  auto* g = static_cast<uint8_t*>(MallocAttrib(10, MEMF_ZERO));
  ASSERT_TRUE(Inside(g, global, sizeof global));
  EXPECT_FALSE(Inside(g, ResourceMemory, kResourcePoolSize));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g[i], 0) << i;
  for (uint16_t attr : {1, 4, 5}) {
    auto* p = static_cast<uint8_t*>(MallocAttrib(8, attr));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(Inside(p, ResourceMemory, kResourcePoolSize)) << attr;
    EXPECT_EQ(p[0], 0xAA) << attr;  // not cleared
  }
}

TEST_F(Pools, MessagePoolHoldsFiftyFiveMessages) {
  std::set<void*> seen;
  void* tenth = nullptr;
  for (int i = 0; i < kPostedMessageLimit; ++i) {
    void* m = MessagePoolAlloc();
    ASSERT_NE(m, nullptr) << i;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m) % 8, 0u);
    EXPECT_TRUE(Inside(m, _PostMessageMemory, 3568));
    seen.insert(m);
    if (i == 9) tenth = m;
  }
  EXPECT_EQ(seen.size(), size_t(kPostedMessageLimit));
  EXPECT_EQ(MessagePoolAlloc(), nullptr);
  MessagePoolFree(tenth);
  EXPECT_EQ(MessagePoolAlloc(), tenth);
  EXPECT_EQ(MessagePoolAlloc(), nullptr);
  // A delivered message freed the engine's usual way counts as returned too.
  MemoryFree(nullptr, tenth);
  EXPECT_EQ(MessagePoolAlloc(), tenth);
}

TEST_F(Pools, CloseReturnsTheResourcePoolAndForgetsTheHeads) {
  uint32_t before = GlobalMemoryAvail();
  TResourceClose();
  EXPECT_EQ(GlobalMemoryAvail(), before + 20008);
  EXPECT_EQ(ResourceMemory, nullptr);
  EXPECT_EQ(_PostMessageMemory, nullptr);
  for (NodeHeader* h : {RootTaskRes, RootMessageRes, RootEvents, RootTimerRes, RootTimerSuspendRes,
                        RootVPRes, RootInputRes, RootWOBRes, RootTick}) {
    EXPECT_EQ(h, nullptr);
  }
  EXPECT_EQ(MessagePoolAlloc(), nullptr);
}

}  // namespace
