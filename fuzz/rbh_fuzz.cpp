// libFuzzer target of the bundle loader: each input is written as a file on
// drive C: (a folder in memory), loaded with LoadRBHFile, every block of a
// bundle that loads is read through, and the bundle is freed. A load must
// leave the engine heap as it found it and the file closed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_drive.h"
#include "engine/filesys.h"
#include "engine/heap.h"
#include "engine/rbh.h"
#include "platform/files.h"
#include "platform/platform.h"

void SlateColourText(int, const char*, ...) {}

namespace {

std::string gFile;
std::unique_ptr<uint64_t[]> gHeap;
std::vector<uint8_t> gScratch;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = fuzz::StartDrive("FUZZ.RBH");
  gHeap = std::make_unique<uint64_t[]>(kHeapSize / sizeof(uint64_t));
  GlobalMemoryInit(gHeap.get(), kHeapSize);
  CDInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(gFile, data, size);

  uint32_t before = GlobalMemoryAvail();
  RBHDirectory* dir = LoadRBHFile("E:\\FUZZ.RBH");
  if (dir != nullptr) {
    // Every block copied out whole: the sanitizer checks the copy's range.
    for (uint32_t i = 0; i < dir->count; ++i) {
      const RBHEntry& e = dir->entry[i];
      if (e.size == 0) continue;
      gScratch.resize(e.size);
      std::memcpy(gScratch.data(), RBHPointer(e.data), e.size);
    }
    FreeRBHFile(dir);
  }
  if (GlobalMemoryAvail() != before || disk_file != -1) std::abort();
  return 0;
}
