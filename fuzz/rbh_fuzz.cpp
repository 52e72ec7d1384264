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

#include "engine/filesys.h"
#include "engine/heap.h"
#include "engine/rbh.h"
#include "platform/files.h"
#include "platform/platform.h"

void SlateColourText(int, const char*, ...) {}

namespace {

std::string gFolder;
std::string gFile;
std::unique_ptr<uint64_t[]> gHeap;

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(gFolder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string base = std::filesystem::temp_directory_path().string() + "/quelfire-fuzz-XXXXXX";
  if (!mkdtemp(base.data())) std::abort();
  gFolder = base;
  gFile = gFolder + "/FUZZ.RBH";
  std::atexit(RemoveFolder);
  plat::SetDriveMap(gFolder, {});
  plat::Options options;  // headless: a box, should one come, goes to standard error
  if (!plat::Start(options)) std::abort();
  gHeap = std::make_unique<uint64_t[]>(kHeapSize / sizeof(uint64_t));
  GlobalMemoryInit(gHeap.get(), kHeapSize);
  CDInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(gFile.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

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
