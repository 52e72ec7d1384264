// libFuzzer target of the movie container: each input is laid into a
// read-ahead streamer's ring in memory, as the reader thread leaves a file
// it has read whole (the thread and the file reading have tests of their
// own), and walked hunk by hunk as the player walks it: bodies read and, in a
// big-endian movie, byte-swapped; colour records read; everything else
// skipped. No hunk may start past the container's end, and the walk must
// stay inside the input whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/nmm.h"
#include "media/streamer.h"
#include "platform/platform.h"

namespace {

// The largest payload read whole; larger ones are skipped.
constexpr uint32_t kMaxRead = 1 << 20;

// A streamer whose reader has ended after filling the first slots with the
// input (at most a ring's worth): no thread, no file, no events.
Streamer* RingOf(const uint8_t* data, size_t size) {
  auto* s = new Streamer{};
  size_t at = 0;
  for (StreamSlot& slot : s->slots) {
    const size_t k = size - at < kStreamSlotBytes ? size - at : kStreamSlotBytes;
    slot.buffer = const_cast<uint8_t*>(data + at);  // the consumer only reads
    slot.readPointer = slot.buffer;
    slot.bytesLeft = uint32_t(k);
    slot.state.store(k != 0 ? STREAM_SLOT_FULL : STREAM_SLOT_EMPTY, std::memory_order_relaxed);
    at += k;
  }
  s->endOfFile.store(1, std::memory_order_release);
  s->readerDone.store(1, std::memory_order_release);
  s->pending.store(1, std::memory_order_release);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plat::Options options;
  if (!plat::Start(options)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > size_t(kStreamSlots) * kStreamSlotBytes) return 0;
  Streamer* s = RingOf(data, size);
  NMPHeader header;
  int32_t left;
  if (NMMReadStart(s, &header, &left) == NMM_START_OK) {
    // The container's end as a file offset; hunks are read while it has not
    // been reached, so the last one may run past it.
    const int64_t end = int64_t(s->position) + left;
    std::vector<uint8_t> payload;
    NMMHunkHeader hunk;
    for (;;) {
      const int64_t at = s->position;
      if (!NMMNextHunk(s, &header, &left, &hunk)) break;
      if (at >= end) std::abort();  // a hunk starting past the container
      if (hunk.id == NMM_ID_YCCF) {
        YCCFRecord r;
        NMMReadYCCF(s, &header, hunk.size, &r);
      } else if (hunk.id == NMM_ID_BODY && hunk.size <= kMaxRead) {
        payload.resize(hunk.size);
        if (!StreamerRead(s, payload.data(), int(hunk.size))) break;
        if (NMPIsSwapped(&header)) FlipNMCBuf(payload.data(), hunk.size);
      } else if (!NMMSkip(s, hunk.size)) {
        break;
      }
    }
  }
  if (s->position > size) std::abort();
  delete s;
  return 0;
}
