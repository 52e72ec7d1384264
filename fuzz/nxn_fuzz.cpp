// libFuzzer target of the tile-mosaic frames of a graphics bank: each input
// is a bundle written on drive C: (a folder in memory) and loaded; when its
// first block holds a frame table that NxNFramesInBundle accepts, the frames
// are relocated to a bank's place and drawn by the three plotters, and every
// sprite record made must lie inside texture memory with a CLUT id that can
// index the id table. The bundle is freed and the heap left as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz_drive.h"
#include "display/nxn.h"
#include "display/texmem.h"
#include "display/viewport.h"
#include "engine/filesys.h"
#include "engine/heap.h"
#include "engine/rbh.h"
#include "platform/files.h"
#include "platform/platform.h"

void SlateColourText(int, const char*, ...) {}

namespace {

std::string gFile;
std::unique_ptr<uint64_t[]> gHeap;
Viewport gViewport{};
Prim* gOt[16];

// Checks and drops the records the plotters made since the pool's start.
void CheckRecords(bool scaled) {
  for (Prim* p = PrimPool; p < CurPrim; p++) {
    const PrimSpriteBody& s = p->spr;
    if (p->kind != PRIM_SPRITE || s.tpage < 0 || s.tpage >= kTexturePages || s.clut < 0) std::abort();
    if (s.u < 0 || s.v < 0 || s.uspan <= 0 || s.vspan <= 0) std::abort();
    if (int64_t(s.u) + s.uspan > (int64_t(256) << 16) || int64_t(s.v) + s.vspan > (int64_t(256) << 16)) std::abort();
    if (!scaled && (s.w <= 0 || s.h <= 0)) std::abort();
  }
  CurPrim = PrimPool;
  for (Prim*& head : gOt) head = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFile = fuzz::StartDrive("FUZZ.RBH");
  gHeap = std::make_unique<uint64_t[]>(kHeapSize / sizeof(uint64_t));
  GlobalMemoryInit(gHeap.get(), kHeapSize);
  CDInit();
  if (!AllocPrimPool(kPrimPoolRecords)) std::abort();
  gViewport.buckets = 16;
  gViewport.ot = gOt;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteInput(gFile, data, size);

  uint32_t before = GlobalMemoryAvail();
  RBHDirectory* dir = LoadRBHFile("E:\\FUZZ.RBH");
  if (dir != nullptr) {
    if (dir->count > 0 && dir->entry[0].size > 0) {
      auto* table = static_cast<uint32_t*>(RBHPointer(dir->entry[0].data));
      if (NxNFramesInBundle(dir, table)) {
        VramAddjustNxNSprFrames(table, 1280, 256, 2, 0, 482);
        for (const uint32_t* at = table; *at != 0; at++) {
          const auto* frame = static_cast<const NxNFrame*>(RBHPointer(*at));
          // At most a pool's worth of records a pass.
          if (frame->count > kPrimPoolRecords) continue;
          PlotNxNSprFrame(&gViewport, frame, 10, 20, 3, 0, 1);
          CheckRecords(false);
          PlotNxNSprFrameCLUT(&gViewport, frame, 10, 20, 3, 0, WHITE_CLUT);
          CheckRecords(false);
          scaleNxNSpriteFrame(&gViewport, frame, 10, 20, 3, 0, 16, 48);
          CheckRecords(true);
        }
      }
    }
    FreeRBHFile(dir);
  }
  if (GlobalMemoryAvail() != before || disk_file != -1) std::abort();
  return 0;
}
