// libFuzzer target of the bundle loader: each input is written as a file on
// drive C: (a temporary folder), loaded with LoadRBHFile, every block of a
// bundle that loads is read through, and the bundle is freed. A load must
// leave the engine heap as it found it and the file closed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < dir->count; ++i) {
      const RBHEntry& e = dir->entry[i];
      if (e.size == 0) continue;
      const auto* block = static_cast<const uint8_t*>(RBHPointer(e.data));
      for (uint32_t k = 0; k < e.size; ++k) sum = uint8_t(sum + block[k]);
    }
    FreeRBHFile(dir);
  }
  if (GlobalMemoryAvail() != before || disk_file != -1) std::abort();
  return 0;
}
