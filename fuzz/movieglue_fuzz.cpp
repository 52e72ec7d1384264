// libFuzzer target of the movie glue's game hunks: each input is a run of
// hunks, each a selector byte (bit 0: "CRET", else "DATA"; bit 1: the secret
// ring buffer and creature block), a 32-bit little-endian size and as much
// payload as the input holds. It is written as a file on drive C: (a
// temporary folder), opened on a read-ahead streamer and handed hunk by hunk
// to the glue's unknown-hunk callback as the movie player hands them. The
// callback must read a hunk whole and answer nonzero, or read nothing and
// answer 0; it must never write outside the ring buffers or the creature
// blocks (which come from the runtime's allocator here, so that the
// sanitizer watches their ends), and any records it keeps must fill their
// hunk exactly.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/byteorder.h"
#include "engine/heap.h"
#include "framework/movieglue.h"
#include "fuzz_drive.h"
#include "media/nmm.h"
#include "media/streamer.h"
#include "platform/platform.h"

namespace {

std::string gFile;
std::unique_ptr<uint64_t[]> gHeap;

AlienBlock* NewBlock() { return static_cast<AlienBlock*>(::operator new(kAlienBlockBytes)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = fuzz::StartDrive("HUNKS.BIN");
  gHeap.reset(new uint64_t[kHeapSize / sizeof(uint64_t)]);
  GlobalMemoryInit(gHeap.get(), kHeapSize);
  MoviePlayerInit();
  NormalAlienCrts = NewBlock();
  SecretAlienCrts = NewBlock();
  SwitchToSecret(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(gFile, data, size);
  Streamer* s = StreamerOpen(nullptr, "C:\\HUNKS.BIN", 0);
  if (s == nullptr) {
    if (size > 0) std::abort();  // a file that holds bytes always opens
    return 0;
  }
  uint8_t head[5];
  while (StreamerRead(s, head, sizeof head)) {
    const uint32_t id = (head[0] & 1) ? NMM_ID_CRET : NMM_ID_DATA;
    const uint32_t hunkSize = Le32(head + 1);
    SwitchToSecret(head[0] & 2);
    pAlienData = nullptr;
    const uint32_t before = s->position;
    const int answer = UnknownHunkCallback(s, id, hunkSize);
    const uint32_t consumed = s->position - before;
    const bool whole = uint64_t(before) + hunkSize <= size;
    if (consumed > hunkSize) std::abort();                 // read past its hunk
    if (answer == 0 && consumed != 0) std::abort();        // declined after reading
    if (answer != 0 && whole && consumed != hunkSize) std::abort();  // taken in part
    if (pAlienData != nullptr) {
      // Records kept: in the block in use, filling the hunk exactly.
      if (pAlienData != AlienCrts || id != NMM_ID_CRET) std::abort();
      if (pAlienData->count > kMaxAlienRecords || hunkSize != 4 + 16u * pAlienData->count) std::abort();
    }
    if (consumed < hunkSize && !NMMSkip(s, hunkSize - consumed)) break;
  }
  StreamerClose(s);
  plat::TakeShownBoxes();
  return 0;
}
