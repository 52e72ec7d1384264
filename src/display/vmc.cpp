// VMC and VMP loaders (see vmc.h). Both formats are parsed by one routine
// each, reading through a function pointer: the disc layer's reader for the
// current loaders, the C library's for the old ones. The old VMP reader
// makes its CLUTs with the registry's AllocateClut, the current one makes
// them itself and skips a record it has no memory for without a box.
#include "display/vmc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/byteorder.h"
#include "engine/filesys.h"
#include "platform/files.h"

namespace {

// Copies n bytes of the open file to dest; returns the bytes not delivered.
using ReadFn = int32_t (*)(void* dest, int32_t n);

int16_t S16(const uint8_t* p) { return int16_t(Le16(p)); }

// Reads past n bytes; false on a short read.
bool Skip(ReadFn read, int64_t n) {
  uint8_t scratch[4096];
  while (n > 0) {
    int32_t k = n < int64_t(sizeof scratch) ? int32_t(n) : int32_t(sizeof scratch);
    if (read(scratch, k) != 0) return false;
    n -= k;
  }
  return true;
}

void ReadVMC(ReadFn read, uint8_t* base) {
  for (;;) {
    uint8_t header[8];
    if (read(header, sizeof header) != 0) return;  // no terminator: stop at the end
    int x = S16(header), y = S16(header + 2), w = S16(header + 4), h = S16(header + 6);
    if (h == 0) return;
    if (w < 0 || h < 0) return;  // the data's length is not known (a width of 0 has rows of 0 bytes)
    // The part of the block that lies inside its page.
    bool inside = x >= 0 && x < kVramWordColumns && y >= 0 && y < kVramRows;
    int cols = 0, rows = 0;
    uint8_t* dest = nullptr;
    if (inside) {
      cols = w < 128 - x % 128 ? w : 128 - x % 128;
      rows = h < 256 - y % 256 ? h : 256 - y % 256;
      dest = base + uint32_t(VramWordPage(x, y)) * kTexturePageBytes + VramWordOffset(x, y);
    }
    // The rows inside the page, each followed by the rest of its words; then
    // the rows below the page, read past at once.
    for (int r = 0; r < rows; r++) {
      if (read(dest + r * 256, cols * 2) != 0) return;
      if (!Skip(read, int64_t(w - cols) * 2)) return;
    }
    if (!Skip(read, int64_t(h - rows) * w * 2)) return;
  }
}

// The storage of one record, in the registry's CLUT layout (room for every
// 8-bit texel, the colours past `count` see-through; FreeClut releases it).
// NULL when it cannot be had: the loader then skips the record, showing
// nothing, where the registry's AllocateClut would show a box.
Clut* RecordStorage(int16_t count, int16_t id) {
  constexpr int kRoom = 256;
  const int room = count > kRoom ? count : kRoom;
  auto* clut = static_cast<Clut*>(std::calloc(1, sizeof(Clut) + size_t(room) * sizeof(FramePixel)));
  if (clut == nullptr) return nullptr;
  clut->count = count;
  clut->id = id;
  for (int i = count; i < kRoom; i++) clut->colour[i] = PIXEL_TRANSPARENT;
  return clut;
}

// Makes the storage of a record of `count` colours under `id`; NULL skips it.
using StorageFn = Clut* (*)(int16_t count, int16_t id);

void ReadVMP(ReadFn read, StorageFn storage, int16_t* idTable, Clut** pointerTable, uint16_t cx, uint16_t cy) {
  const uint16_t offset = uint16_t((cy << 6) | (cx / 16));
  uint8_t header[sizeof(Clut)];
  if (read(header, sizeof header) != 0) return;
  for (;;) {
    int16_t count = S16(header);
    if (count == 0) return;
    if (count < 0) return;  // the colours' length is not known
    int16_t id = int16_t(uint16_t(S16(header + 2) + offset));
    header[2] = uint8_t(id);
    header[3] = uint8_t(uint16_t(id) >> 8);
    Clut* clut = id >= 0 ? storage(count, id) : nullptr;
    if (clut == nullptr) {
      // Not registered: read past its colours.
      if (!Skip(read, int32_t(count) * 2)) return;
    } else {
      std::memcpy(clut, header, sizeof header);
      if (read(clut->colour, int32_t(count) * 2) != 0) {
        FreeClut(clut);  // a record cut short is not registered
        return;
      }
      if (!AddClut(idTable, pointerTable, clut)) FreeClut(clut);
    }
    if (read(header, sizeof header) != 0) return;
  }
}

// The old readers' file.
FILE* g_oldFile = nullptr;

int32_t OldRead(void* dest, int32_t n) {
  if (n <= 0) return 0;
  size_t got = std::fread(dest, 1, size_t(n), g_oldFile);
  return n - int32_t(got);
}

bool OldOpen(const char* name) {
  g_oldFile = name != nullptr ? drive_fopen(name, "rb") : nullptr;
  return g_oldFile != nullptr;
}

void OldClose() {
  std::fclose(g_oldFile);
  g_oldFile = nullptr;
}

}  // namespace

void LoadVMC_bpaged(const char* name, uint8_t* base) {
  if (base == nullptr || !CDOpen(name)) return;
  ReadVMC(CDRead, base);
  CDClose();
}

void LoadClutsReloc(int16_t* idTable, Clut** pointerTable, const char* name, uint16_t cx, uint16_t cy) {
  if (idTable == nullptr || pointerTable == nullptr || !CDOpen(name)) return;
  ReadVMP(CDRead, RecordStorage, idTable, pointerTable, cx, cy);
  CDClose();
}

void LoadCluts(int16_t* idTable, Clut** pointerTable, const char* name) {
  LoadClutsReloc(idTable, pointerTable, name, 0, 0);
}

void CDReadVRAM(const char* base) {
  if (base == nullptr) return;
  std::string name = std::string(base) + ".VMC";
  LoadVMC_bpaged(name.c_str(), bitmap);
  name = std::string(base) + ".VMP";
  LoadClutsReloc(ClutIDTable, ClutPointerTable, name.c_str(), 0, 0);
}

void CDReadCLUTXY(const char* name, uint16_t cx, uint16_t cy) {
  LoadClutsReloc(ClutIDTable, ClutPointerTable, name, cx, cy);
}

void CDReadCLUT(const char* name) { LoadClutsReloc(ClutIDTable, ClutPointerTable, name, 0, 0); }

void CDReadIMAGE(const char* name) { LoadVMC_bpaged(name, bitmap); }

void OLDLoadVMC_bpaged(const char* name, uint8_t* base) {
  if (base == nullptr || !OldOpen(name)) return;
  ReadVMC(OldRead, base);
  OldClose();
}

void OLDLoadCluts(int16_t* idTable, Clut** pointerTable, const char* name) {
  if (idTable == nullptr || pointerTable == nullptr || !OldOpen(name)) return;
  ReadVMP(OldRead, AllocateClut, idTable, pointerTable, 0, 0);
  OldClose();
}
