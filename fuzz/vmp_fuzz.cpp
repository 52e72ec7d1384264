// libFuzzer target of the VMP palette loader: each input is written as a file
// on drive C: (a folder in memory) and loaded twice into fresh CLUT tables,
// as stored and at a bank's place (0, 482). Every registered CLUT must sit
// under its own id with room for any 8-bit texel; the tables are emptied
// after each input and the file must be closed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_drive.h"
#include "display/vmc.h"
#include "engine/filesys.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

std::string gFile;

// Reads every registered CLUT's 256 colours and checks where it is filed.
void CheckRegistry() {
  int last = ClutCursorSlot(ClutPointerTable);
  if (last < 1 || last > kLastClutSlot) std::abort();
  volatile uint16_t sum = 0;
  for (int id = 0; id < kClutIds; id++) {
    int slot = ClutIDTable[id];
    if (slot == 0) continue;
    if (slot < kFirstClutSlot || slot > last) std::abort();
    const Clut* c = ClutPointerTable[slot];
    if (c == nullptr || c->id != id) std::abort();
    for (int i = 0; i < 256; i++) sum = uint16_t(sum + c->colour[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = fuzz::StartDrive("FUZZ.VMP");
  CDInit();
  InitClutData(&ClutIDTable, &ClutPointerTable);
  if (ClutIDTable == nullptr || ClutPointerTable == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(gFile, data, size);
  LoadClutsReloc(ClutIDTable, ClutPointerTable, "E:\\FUZZ.VMP", 0, 0);
  if (disk_file != -1) std::abort();
  CheckRegistry();
  LoadClutsReloc(ClutIDTable, ClutPointerTable, "E:\\FUZZ.VMP", 0, 482);
  if (disk_file != -1) std::abort();
  CheckRegistry();
  DestroyCluts(ClutIDTable, ClutPointerTable);
  return 0;
}
