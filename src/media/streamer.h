// The read-ahead streamer: a reader thread of its own reads one file front
// to back into a ring of 100 slots of 15,360 bytes, and the window thread
// takes the bytes in any amounts. The hand-over is each slot's state word:
// the reader fills an empty slot and then marks it full (release); the
// consumer takes from a full slot and then marks it empty (release); each
// side touches only slots in its own state. The two events only shorten the
// 100 ms polling waits.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/mmsystem.h"
#include "platform/threads.h"
#include "platform/win32.h"

constexpr int kStreamSlots = 100;
constexpr uint32_t kStreamSlotBytes = 15360;
constexpr int STREAM_SLOT_EMPTY = 1;  // the reader may fill it
constexpr int STREAM_SLOT_FULL = 4;   // the consumer may take from it

struct StreamSlot {
  std::atomic<int> state;
  uint8_t* buffer;       // kStreamSlotBytes bytes of global memory
  uint8_t* readPointer;  // the consumer's next byte
  uint32_t bytesLeft;    // bytes not yet taken
  HGLOBAL memory;        // the buffer's block
};

struct Streamer {
  std::atomic<int> failed;      // the reader could not open or read the file
  std::atomic<int> readerDone;  // the reader thread has finished
  std::atomic<int> run;         // cleared to ask the reader to stop
  std::atomic<int> pending;     // the ring was filled once: reading may begin
  std::atomic<int> starved;     // the consumer's last read found its slot empty
  HANDLE thread;                // the reader; held (and closed) by StreamerClose
  HWND owner;                   // owner of the reader's message box
  // The file, opened by the reader before the ring first fills and closed by
  // StreamerClose only, so the window thread may set its buffer
  // (mmioSetBuffer) while the streamer is open.
  std::atomic<HMMIO> file;
  const char* fileName;  // the caller's; read only until StreamerOpen returns
  int writeSlot;         // next slot the reader fills (reader only)
  int readSlot;          // next slot the consumer reads (consumer only)
  std::atomic<int> endOfFile;
  uint32_t fileSize;  // reader only
  uint32_t position;  // the start offset, then the file offset of the consumer's next byte
  HANDLE dataReady;   // manual reset, created signalled
  HANDLE slotFreed;   // automatic reset, created signalled
  HANDLE filled;      // automatic reset: the first fill is over (ring full, end of file or failure)
  HGLOBAL memory;     // this record's block
  StreamSlot slots[kStreamSlots];
};

// Starts the reader on `fileName` from byte `startOffset` and returns once
// the ring is full or the file has been read whole; null on any failure (no
// memory, no event, no thread, a file that cannot be opened or read, or a
// ring that does not fill within 5 s). Window messages waiting meanwhile are
// dispatched; a quit request seen there is posted again.
Streamer* StreamerOpen(HWND owner, const char* fileName, unsigned startOffset);
// Copies the next n bytes into dst, waiting for the reader when needed. 1 when
// all n bytes were delivered (also for n of 0 or less), 0 when the data ran
// out first (the bytes delivered so far are in dst).
int StreamerRead(Streamer* s, void* dst, int n);
// Discards the next n bytes (nothing when n is 0 or less).
void StreamerSkip(Streamer* s, int n);
// Stops the reader, whatever it is doing, and releases everything; null is
// ignored.
void StreamerClose(Streamer* s);
int STREAM_IsStreamPending(Streamer* s);

// Internal, exposed for tests.
DWORD FileInThreadFunc(void* streamer);
int StreamerInitOut(Streamer* s);
int AllSlotsFull(const StreamSlot* slots);
int AllSlotsEmpty(const StreamSlot* slots);
