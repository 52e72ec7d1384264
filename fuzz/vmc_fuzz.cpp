// libFuzzer target of the VMC image loader: each input is written as a file
// on drive C: (a folder in memory) and loaded into a texture memory of
// exactly 32 pages, which the sanitizer bounds; the load must end with the
// file closed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_drive.h"
#include "display/vmc.h"
#include "engine/filesys.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

std::string gFile;
std::vector<uint8_t> gVram;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = fuzz::StartDrive("FUZZ.VMC");
  CDInit();
  gVram.assign(kVramBytes, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(gFile, data, size);
  LoadVMC_bpaged("E:\\FUZZ.VMC", gVram.data());
  if (disk_file != -1) std::abort();
  return 0;
}
