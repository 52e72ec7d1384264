// libFuzzer target of the movie container: each input is written as a file
// on drive C: (a temporary folder), opened on a read-ahead streamer and
// walked hunk by hunk as the player walks it: bodies read and, in a
// big-endian movie, byte-swapped; colour records read; everything else
// skipped. The walk must stay inside the container and the streamer close
// cleanly whatever the bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_drive.h"
#include "media/nmm.h"
#include "media/streamer.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

std::string gFile;

// The largest payload read whole; larger ones are skipped.
constexpr uint32_t kMaxRead = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = fuzz::StartDrive("FUZZ.NMM");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(gFile, data, size);

  Streamer* s = StreamerOpen(nullptr, "C:\\FUZZ.NMM", 0);
  if (s == nullptr) std::abort();  // a file that exists always opens
  NMPHeader header;
  int32_t left;
  if (NMMReadStart(s, &header, &left) == NMM_START_OK) {
    const uint32_t start = s->position;
    const int64_t bound = int64_t(start) + (left > 0 ? left : 0);
    std::vector<uint8_t> payload;
    NMMHunkHeader hunk;
    while (NMMNextHunk(s, &header, &left, &hunk)) {
      if (int64_t(s->position) + hunk.size > bound) std::abort();  // past the container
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
    if (int64_t(s->position) > bound) std::abort();
  }
  StreamerClose(s);
  plat::TakeShownBoxes();
  return 0;
}
