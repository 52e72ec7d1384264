// The engine heap. A pool is a run of bytes laid out as:
//   word 0      offset from the pool's start to its first block (4)
//   blocks      each a 32-bit header (bits 0-30 the block's length including
//               the header, bit 31 set while in use) and the caller's memory
//   a 0 header  ends the pool
// Block lengths are multiples of 8, so that with the pool itself 8-aligned
// every caller's memory (header + 4) is 8-aligned. Allocation is first fit;
// freeing only clears the in-use bit, and free neighbours are merged when a
// later allocation finds a free block too short for it.
//
// Three pools: the global heap (the block the shell takes at start-up), the
// resource pool (a block of the global heap: the root list heads and, first
// choice, the small kernel records) and the posted-message pool (a block of
// the resource pool: the message queue's head and the posted messages).
#include "engine/heap.h"

#include <cstring>

#include "engine/events.h"
#include "engine/task.h"

void* _GlobalMemoryPool = nullptr;
void* ResourceMemory = nullptr;
void* _PostMessageMemory = nullptr;

NodeHeader* RootTaskRes = nullptr;
NodeHeader* RootMessageRes = nullptr;
NodeHeader* RootEvents = nullptr;
NodeHeader* RootTimerRes = nullptr;
NodeHeader* RootTimerSuspendRes = nullptr;
NodeHeader* RootVPRes = nullptr;
NodeHeader* RootInputRes = nullptr;
NodeHeader* RootWOBRes = nullptr;
NodeHeader* RootTick = nullptr;

std::atomic<uint32_t> RealTimerTickOver{0};

namespace {

constexpr uint32_t kInUse = 0x80000000u;
constexpr uint32_t kLengthMask = 0x7FFFFFFFu;
constexpr uint32_t kHeaderSize = 4;
constexpr uint32_t kGranule = 8;
constexpr uint32_t kFirstBlock = 4;  // word 0 of a pool

// Block length for a request of n bytes: header and memory, rounded up to the
// granule; 0 when it does not fit the header's 31-bit length.
constexpr uint32_t BlockLength(uint32_t n) {
  uint64_t need = (uint64_t(n) + kHeaderSize + kGranule - 1) & ~uint64_t(kGranule - 1);
  return need > kLengthMask ? 0 : uint32_t(need);
}

// The message pool holds the queue head and exactly kPostedMessageLimit
// messages: word 0, the blocks, the terminating header.
constexpr uint32_t kMessageBlock = BlockLength(sizeof(IMessage));
constexpr uint32_t kMessageHeadBlock = BlockLength(sizeof(NodeHeader));
constexpr uint32_t kMessagePoolSize =
    kFirstBlock + kMessageHeadBlock + uint32_t(kPostedMessageLimit) * kMessageBlock + kHeaderSize;

uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }

// Headers are read and written through memcpy: a pool is raw bytes.
uint32_t Header(const uint8_t* at) {
  uint32_t h;
  std::memcpy(&h, at, sizeof h);
  return h;
}

void SetHeader(uint8_t* at, uint32_t h) { std::memcpy(at, &h, sizeof h); }

void ClearWords(void* p, uint32_t n) { std::memset(p, 0, size_t((uint64_t(n) + 3) / 4) * 4); }

// An empty list head: a zeroed node whose links point to itself.
NodeHeader* MakeHead(void* pool, uint32_t count) {
  auto* heads = static_cast<NodeHeader*>(MemoryCalloc(pool, uint32_t(sizeof(NodeHeader)) * count));
  if (heads == nullptr) return nullptr;
  for (uint32_t i = 0; i < count; ++i) heads[i].next = heads[i].prev = &heads[i];
  return heads;
}

}  // namespace

void* MemoryInit(void* pool, uint32_t size) {
  if (pool == nullptr || size < kFirstBlock + kHeaderSize) return nullptr;
  uint8_t* base = Bytes(pool);
  uint32_t length = (size - kFirstBlock - kHeaderSize) & ~(kGranule - 1);
  SetHeader(base, kFirstBlock);
  if (length > 0) SetHeader(base + kFirstBlock, length);
  SetHeader(base + kFirstBlock + length, 0);
  return pool;
}

void* MemoryAlloc(void* pool, uint32_t n) {
  if (pool == nullptr) return nullptr;
  uint32_t need = BlockLength(n);
  if (need == 0) return nullptr;
  uint8_t* base = Bytes(pool);
  uint8_t* block = base + Header(base);
  for (;;) {
    uint32_t h = Header(block);
    if (h == 0) return nullptr;  // end of the pool
    if (h & kInUse) {
      block += h & kLengthMask;
      continue;
    }
    if (h >= need) break;
    // Too short: swallow a following free block and test again.
    uint32_t following = Header(block + h);
    if (following != 0 && !(following & kInUse)) {
      SetHeader(block, h + following);
    } else {
      block += h;
    }
  }
  uint32_t length = Header(block);
  if (length - need >= kGranule) {
    SetHeader(block + need, length - need);
    length = need;
  }
  SetHeader(block, length | kInUse);
  return block + kHeaderSize;
}

void* MemoryCalloc(void* pool, uint32_t n) {
  void* p = MemoryAlloc(pool, n);
  if (p != nullptr) ClearWords(p, n);
  return p;
}

void MemoryFree(void* /*pool*/, void* p) {
  if (p == nullptr) return;
  uint8_t* block = Bytes(p) - kHeaderSize;
  SetHeader(block, Header(block) & ~kInUse);
}

uint32_t MemoryAvail(void* pool) {
  if (pool == nullptr) return 0;
  uint8_t* base = Bytes(pool);
  uint32_t total = 0;
  for (uint8_t* block = base + Header(base);;) {
    uint32_t h = Header(block);
    if (h == 0) return total;
    if (!(h & kInUse)) total += h;
    block += h & kLengthMask;
  }
}

void GlobalMemoryInit(void* block, uint32_t size) { _GlobalMemoryPool = MemoryInit(block, size); }
void* GlobalMemoryAlloc(uint32_t n) { return MemoryAlloc(_GlobalMemoryPool, n); }
void* GlobalMemoryCalloc(uint32_t n) { return MemoryCalloc(_GlobalMemoryPool, n); }
void GlobalMemoryFree(void* p) { MemoryFree(_GlobalMemoryPool, p); }
uint32_t GlobalMemoryAvail(void) { return MemoryAvail(_GlobalMemoryPool); }

void* MallocAttrib(uint32_t n, uint16_t attributes) {
  void* p = nullptr;
  if (attributes & MEMF_RESOURCE) p = MemoryAlloc(ResourceMemory, n);
  if (p == nullptr) p = MemoryAlloc(_GlobalMemoryPool, n);
  if ((attributes & MEMF_ZERO) && p != nullptr) ClearWords(p, n);
  return p;
}

void TResourceInit(uint32_t size) {
  ResourceMemory = MemoryInit(MallocAttrib(size, 0), size);
  if (ResourceMemory == nullptr) return;  // no global heap: everything stays null
  _PostMessageMemory = MemoryInit(MemoryAlloc(ResourceMemory, kMessagePoolSize), kMessagePoolSize);
  RootTaskRes = MakeHead(ResourceMemory, 1);
  RootTimerRes = MakeHead(ResourceMemory, 1);
  RootTimerSuspendRes = MakeHead(ResourceMemory, 1);
  RootVPRes = MakeHead(ResourceMemory, 1);
  RootInputRes = MakeHead(ResourceMemory, 1);
  RootWOBRes = MakeHead(ResourceMemory, 1);
  RootTick = MakeHead(ResourceMemory, 1);
  RootMessageRes = MakeHead(_PostMessageMemory, 1);
  RootEvents = MakeHead(ResourceMemory, EVLIST_COUNT);
}

void TResourceClose(void) {
  MemoryFree(nullptr, ResourceMemory);
  ResourceMemory = nullptr;
  _PostMessageMemory = nullptr;
  RootTaskRes = RootTimerRes = RootTimerSuspendRes = nullptr;
  RootVPRes = RootInputRes = RootWOBRes = RootTick = nullptr;
  RootMessageRes = nullptr;
  RootEvents = nullptr;
}

void* MessagePoolAlloc(void) {
  if (_PostMessageMemory == nullptr) return nullptr;
  // Count the messages out (every block in use but the queue head's), so the
  // limit holds however a delivered message was freed.
  uint8_t* base = Bytes(_PostMessageMemory);
  const uint8_t* headBlock = reinterpret_cast<const uint8_t*>(RootMessageRes) - kHeaderSize;
  int out = 0;
  for (uint8_t* block = base + Header(base);;) {
    uint32_t h = Header(block);
    if (h == 0) break;
    if ((h & kInUse) && block != headBlock) ++out;
    block += h & kLengthMask;
  }
  if (out >= kPostedMessageLimit) return nullptr;
  return MemoryAlloc(_PostMessageMemory, uint32_t(sizeof(IMessage)));
}

void MessagePoolFree(void* p) { MemoryFree(nullptr, p); }
