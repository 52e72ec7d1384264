// libFuzzer target of the VMC image loader: each input is written as a file
// on drive C: (a temporary folder) and loaded into a texture memory of
// exactly 32 pages, which the sanitizer bounds; the load must end with the
// file closed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/vmc.h"
#include "engine/filesys.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

std::string gFolder;
std::string gFile;
std::vector<uint8_t> gVram;

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(gFolder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string base = std::filesystem::temp_directory_path().string() + "/quelfire-fuzz-XXXXXX";
  if (!mkdtemp(base.data())) std::abort();
  gFolder = base;
  gFile = gFolder + "/FUZZ.VMC";
  std::atexit(RemoveFolder);
  plat::SetDriveMap(gFolder, {});
  plat::Options options;  // headless: a box, should one come, goes to standard error
  if (!plat::Start(options)) std::abort();
  CDInit();
  gVram.assign(kVramBytes, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(gFile.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  LoadVMC_bpaged("E:\\FUZZ.VMC", gVram.data());
  if (disk_file != -1) std::abort();
  return 0;
}
