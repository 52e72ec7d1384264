// The read-ahead streamer (streamer.h): the reader thread's procedure, the
// initial fill, the consumer's reads and skips, and the shutdown.
#include "media/streamer.h"

#include <algorithm>
#include <new>

#include "platform/files.h"

namespace {

constexpr DWORD kPollMs = 100;      // the reader's and consumer's event waits
constexpr int kFillRounds = 500;    // StreamerOpen's wait for the first fill ...
constexpr DWORD kFillRoundMs = 10;  // ... of at most 500 x 10 ms
constexpr DWORD kStopWaitMs = 500;  // StreamerClose's wait for the reader
constexpr int kSkipScratch = 16384;

// A zeroed block of global memory and its address, or null.
void* AllocGlobal(SIZE_T bytes, HGLOBAL* handle) {
  *handle = GlobalAlloc(GPTR, bytes);
  if (*handle == nullptr) return nullptr;
  void* p = GlobalLock(*handle);
  if (p == nullptr) {
    GlobalFree(*handle);
    *handle = nullptr;
  }
  return p;
}

void FreeGlobal(HGLOBAL* handle) {
  if (*handle == nullptr) return;
  GlobalUnlock(*handle);
  GlobalFree(*handle);
  *handle = nullptr;
}

bool ReaderFinished(const Streamer* s) {
  return s->endOfFile.load(std::memory_order_acquire) != 0 || s->failed.load(std::memory_order_acquire) != 0;
}

// The reader's end: flags, then a wake-up of whoever waits for it.
void ReaderEnds(Streamer* s, bool failed) {
  if (failed) {
    s->failed.store(1, std::memory_order_release);
  } else {
    s->endOfFile.store(1, std::memory_order_release);
  }
  s->readerDone.store(1, std::memory_order_release);
  SetEvent(s->filled);
  SetEvent(s->dataReady);
}

// Dispatches the window messages waiting now. A quit request is posted again
// for the main loop to see, and ends the pumping for the rest of the fill.
void PumpWaitingMessages(bool* quitSeen) {
  if (*quitSeen) return;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      *quitSeen = true;
      return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Releases what StreamerOpen made. The reader must have ended (or never run).
void Release(Streamer* s) {
  if (HMMIO f = s->file.exchange(nullptr)) mmioClose(f, 0);
  if (s->dataReady) CloseHandle(s->dataReady);
  if (s->slotFreed) CloseHandle(s->slotFreed);
  if (s->filled) CloseHandle(s->filled);
  for (StreamSlot& slot : s->slots) FreeGlobal(&slot.memory);
  HGLOBAL memory = s->memory;
  s->~Streamer();
  FreeGlobal(&memory);
}

// Asks the reader to stop and waits until it has: its waits last at most
// 100 ms and its reads are single reads, so it ends soon. One that does not
// (its message box still open) is waited for until it does.
void StopReader(Streamer* s) {
  if (s->thread == nullptr) return;
  s->run.store(0, std::memory_order_release);
  SetEvent(s->slotFreed);  // wakes a reader waiting for a free slot
  if (WaitForSingleObject(s->thread, kStopWaitMs) != WAIT_OBJECT_0) WaitForSingleObject(s->thread, INFINITE);
  CloseHandle(s->thread);
  s->thread = nullptr;
  s->readerDone.store(1, std::memory_order_release);
}

}  // namespace

int AllSlotsFull(const StreamSlot* slots) {
  for (int i = 0; i < kStreamSlots; ++i) {
    if (slots[i].state.load(std::memory_order_acquire) != STREAM_SLOT_FULL) return 0;
  }
  return 1;
}

int AllSlotsEmpty(const StreamSlot* slots) {
  for (int i = 0; i < kStreamSlots; ++i) {
    if (slots[i].state.load(std::memory_order_acquire) != STREAM_SLOT_EMPTY) return 0;
  }
  return 1;
}

DWORD FileInThreadFunc(void* streamer) {
  Streamer* s = static_cast<Streamer*>(streamer);
  s->readerDone.store(0, std::memory_order_relaxed);

  HANDLE sizing = CreateFileA(s->fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (sizing == INVALID_HANDLE_VALUE) {
    ReaderEnds(s, true);
    return 0;
  }
  DWORD size = GetFileSize(sizing, nullptr);
  CloseHandle(sizing);
  if (size == INVALID_FILE_SIZE) {
    ReaderEnds(s, true);
    return 0;
  }

  MMIOINFO info{};
  info.cchBuffer = 1024;
  HMMIO file = mmioOpenA(s->fileName, &info, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
  if (file == nullptr) {
    ReaderEnds(s, true);
    return 0;
  }
  s->file.store(file, std::memory_order_release);
  s->fileSize = size;
  uint32_t remaining = s->fileSize - s->position;  // a start beyond the end wraps: the first read gets 0
  if (s->position != 0 && mmioSeek(file, LONG(s->position), SEEK_SET) != LONG(s->position)) {
    ReaderEnds(s, true);
    return 0;
  }

  while (remaining != 0 && s->run.load(std::memory_order_acquire)) {
    StreamSlot& slot = s->slots[s->writeSlot];
    bool stopped = false;
    while (slot.state.load(std::memory_order_acquire) != STREAM_SLOT_EMPTY) {
      if (!s->run.load(std::memory_order_acquire)) {
        stopped = true;
        break;
      }
      WaitForSingleObject(s->slotFreed, kPollMs);
    }
    if (stopped || !s->run.load(std::memory_order_acquire)) break;

    LONG want = LONG(std::min<uint32_t>(remaining, kStreamSlotBytes));
    LONG got = mmioRead(file, reinterpret_cast<char*>(slot.buffer), want);
    if (got <= 0) {
      // Nothing came (a failed read is taken the same way): the consumer
      // gets what is in the ring, then the end. The file stays open for
      // StreamerClose.
      MessageBox(s->owner, "Zero bytes read.", nullptr, MB_OK);
      ReaderEnds(s, true);
      return 0;
    }
    slot.bytesLeft = uint32_t(got);
    slot.readPointer = slot.buffer;
    slot.state.store(STREAM_SLOT_FULL, std::memory_order_release);
    remaining -= uint32_t(got);
    SetEvent(s->dataReady);
    s->writeSlot = (s->writeSlot + 1) % kStreamSlots;
    if (AllSlotsFull(s->slots)) SetEvent(s->filled);
  }
  ReaderEnds(s, false);
  return 0;
}

int StreamerInitOut(Streamer* s) {
  bool quitSeen = false;
  // One pump before every wait and the fill's own signal to end it, so that
  // the rounds do not depend on how fast the reader is.
  for (int round = 0; round < kFillRounds; ++round) {
    PumpWaitingMessages(&quitSeen);
    if (WaitForSingleObject(s->filled, kFillRoundMs) == WAIT_OBJECT_0) break;
    if (ReaderFinished(s) || AllSlotsFull(s->slots)) break;
  }
  if (s->failed.load(std::memory_order_acquire) || !(ReaderFinished(s) || AllSlotsFull(s->slots))) return 0;
  s->pending.store(1, std::memory_order_release);
  return 1;
}

Streamer* StreamerOpen(HWND owner, const char* fileName, unsigned startOffset) {
  if (fileName == nullptr) return nullptr;
  HGLOBAL memory;
  void* block = AllocGlobal(sizeof(Streamer), &memory);
  if (block == nullptr) return nullptr;
  Streamer* s = new (block) Streamer{};
  s->memory = memory;
  s->owner = owner;
  s->fileName = fileName;
  s->position = startOffset;

  for (StreamSlot& slot : s->slots) {
    slot.buffer = static_cast<uint8_t*>(AllocGlobal(kStreamSlotBytes, &slot.memory));
    if (slot.buffer == nullptr) {
      Release(s);
      return nullptr;
    }
    slot.readPointer = slot.buffer;
    slot.bytesLeft = 0;
    slot.state.store(STREAM_SLOT_EMPTY, std::memory_order_relaxed);
  }

  s->dataReady = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  s->slotFreed = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  s->filled = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!s->dataReady || !s->slotFreed || !s->filled) {
    Release(s);
    return nullptr;
  }

  s->run.store(1, std::memory_order_release);
  s->thread = CreateThread(nullptr, 0, FileInThreadFunc, s, 0, nullptr);
  if (s->thread == nullptr) {
    Release(s);
    return nullptr;
  }

  if (!StreamerInitOut(s)) {
    StopReader(s);
    Release(s);
    return nullptr;
  }
  return s;
}

int StreamerRead(Streamer* s, void* dst, int n) {
  if (s == nullptr) return 0;
  if (n <= 0) return 1;
  uint8_t* out = static_cast<uint8_t*>(dst);
  for (;;) {
    // All n delivered comes first: a read that takes the file's last bytes
    // has succeeded.
    if (n <= 0) return 1;
    if (ReaderFinished(s) && AllSlotsEmpty(s->slots)) return 0;
    StreamSlot& slot = s->slots[s->readSlot];
    bool full = slot.state.load(std::memory_order_acquire) == STREAM_SLOT_FULL;
    s->starved.store(full ? 0 : 1, std::memory_order_relaxed);
    while (!full) {
      // Cleared before the look, so that a fill after it leaves the event set.
      ResetEvent(s->dataReady);
      full = slot.state.load(std::memory_order_acquire) == STREAM_SLOT_FULL;
      if (full || (ReaderFinished(s) && AllSlotsEmpty(s->slots))) break;
      WaitForSingleObject(s->dataReady, kPollMs);
      full = slot.state.load(std::memory_order_acquire) == STREAM_SLOT_FULL;
    }
    if (!full) continue;  // the reader finished: the check above returns 0

    uint32_t k = std::min<uint32_t>(uint32_t(n), slot.bytesLeft);
    std::copy(slot.readPointer, slot.readPointer + k, out);
    slot.readPointer += k;
    out += k;
    slot.bytesLeft -= k;
    n -= int(k);
    s->position += k;
    if (slot.bytesLeft == 0) {
      slot.state.store(STREAM_SLOT_EMPTY, std::memory_order_release);
      SetEvent(s->slotFreed);
      s->readSlot = (s->readSlot + 1) % kStreamSlots;
    }
  }
}

void StreamerSkip(Streamer* s, int n) {
  if (s == nullptr || n <= 0) return;
  HGLOBAL memory;
  const int piece = std::min(n, kSkipScratch);
  void* scratch = AllocGlobal(SIZE_T(piece), &memory);
  if (scratch == nullptr) return;
  while (n > 0) {
    int k = std::min(n, piece);
    if (!StreamerRead(s, scratch, k)) break;  // the data ran out
    n -= k;
  }
  FreeGlobal(&memory);
}

void StreamerClose(Streamer* s) {
  if (s == nullptr) return;
  StopReader(s);
  Release(s);
}

int STREAM_IsStreamPending(Streamer* s) { return s ? s->pending.load(std::memory_order_acquire) : 0; }
