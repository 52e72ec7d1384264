// The engine heap: one allocator (first fit over a chain of block headers,
// free neighbours merged lazily while a later allocation scans) serving the
// global heap, the resource pool inside it and the posted-message pool inside
// that; and the root list heads and shared clocks made at start-up.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/lists.h"

enum : uint16_t {
  MEMF_RESOURCE = 2,  // try the resource pool first
  MEMF_ZERO = 8,      // clear the block
};

// Size of the engine heap block and of the resource pool.
constexpr uint32_t kHeapSize = 4194304;
constexpr uint32_t kResourcePoolSize = 20000;

extern void* _GlobalMemoryPool;
extern void* ResourceMemory;
extern void* _PostMessageMemory;

// Root list heads (the task and message heads are declared in task.h, the
// event heads in events.h).
extern NodeHeader* RootTimerRes;
extern NodeHeader* RootTimerSuspendRes;
extern NodeHeader* RootVPRes;
extern NodeHeader* RootInputRes;
extern NodeHeader* RootWOBRes;
extern NodeHeader* RootTick;

// The real-time tick count: one per 16 ms of active, unpaused time, advanced
// by the shell's timer callback on the timer thread.
extern std::atomic<uint32_t> RealTimerTickOver;

void* MemoryInit(void* pool, uint32_t size);
void* MemoryAlloc(void* pool, uint32_t n);
void* MemoryCalloc(void* pool, uint32_t n);
void MemoryFree(void* pool, void* p);
uint32_t MemoryAvail(void* pool);
void GlobalMemoryInit(void* block, uint32_t size);
void* GlobalMemoryAlloc(uint32_t n);
void* GlobalMemoryCalloc(uint32_t n);
void GlobalMemoryFree(void* p);
uint32_t GlobalMemoryAvail(void);
void* MallocAttrib(uint32_t n, uint16_t attributes);
void TResourceInit(uint32_t size);
void TResourceClose(void);
// The posted-message pool: a block for one IMessage, or null when it holds
// the most messages it may.
void* MessagePoolAlloc(void);
void MessagePoolFree(void* p);
