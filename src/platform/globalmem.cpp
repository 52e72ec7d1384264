// Global memory: blocks of the C allocator behind handles, with the lock
// counts of the Windows calls. Handles are checked against the live blocks,
// so a stale or foreign handle fails instead of touching memory.
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

#include "platform/win32.h"

struct HGLOBAL__ {
  void* data;
  SIZE_T bytes;
  unsigned locks;
};

namespace {

// The largest block handed out: what a 32-bit program could ever hold.
// Anything larger fails at once rather than asking the allocator.
constexpr SIZE_T kMaxBlockBytes = SIZE_T(0x7FFFFFFF);

std::mutex g_mutex;
std::unordered_set<HGLOBAL> g_blocks;

// The block of a live handle, or null. Caller holds g_mutex.
HGLOBAL__* Find(HGLOBAL mem) {
  if (mem == nullptr) return nullptr;
  return g_blocks.count(mem) != 0 ? mem : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (bytes > kMaxBlockBytes) return nullptr;
  SIZE_T size = bytes == 0 ? 1 : bytes;
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
  if (data == nullptr) return nullptr;
  HGLOBAL__* block = new (std::nothrow) HGLOBAL__{data, bytes, 0};
  if (block == nullptr) {
    std::free(data);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  g_blocks.insert(block);
  return block;
}

void* GlobalLock(HGLOBAL mem) {
  std::lock_guard<std::mutex> lock(g_mutex);
  HGLOBAL__* block = Find(mem);
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  std::lock_guard<std::mutex> lock(g_mutex);
  HGLOBAL__* block = Find(mem);
  if (block == nullptr || block->locks == 0) return FALSE;
  --block->locks;
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  if (mem == nullptr) return nullptr;
  HGLOBAL__* block;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    block = Find(mem);
    if (block == nullptr) return mem;
    g_blocks.erase(block);
  }
  std::free(block->data);
  delete block;
  return nullptr;
}
