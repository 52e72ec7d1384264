// The RBH bundle loader. A bundle is a HIFF container of form "RBHF" whose
// chunks are the directory "RBHH", one "BODY" per entry in order (empty for
// an entry without data), relocation tables "RELC" and chunks of other ids,
// which are skipped. Everything is read front to back once through the disc
// reader, blocks straight into their place in the heap.
//
// The file is outside input: every length, index and offset is checked
// before it is used, and a file that breaks the format (a chunk before the
// directory or past the container's length, a second directory, a BODY for no
// entry or of the wrong length, a relocation outside its blocks or into a
// block whose BODY has not come, a short read) is refused: everything
// allocated is freed, the file closed, NULL returned. A bundle may end before
// every entry has had its BODY; those blocks are handed out cleared.
#include "engine/rbh.h"

#include <cstring>
#include <vector>

#include "engine/byteorder.h"
#include "engine/filesys.h"
#include "engine/heap.h"

namespace {

bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// The heap offset of a block.
uint32_t RBHWord(const void* p) {
  return uint32_t(static_cast<const uint8_t*>(p) - static_cast<const uint8_t*>(_GlobalMemoryPool));
}

uint8_t* BlockOf(const RBHEntry& e) { return e.size != 0 ? static_cast<uint8_t*>(RBHPointer(e.data)) : nullptr; }

// Skips n payload bytes through a 16-byte scratch area; false on a short read.
bool Skip(uint32_t n) {
  uint8_t scratch[16];
  while (n > 0) {
    int32_t k = n < sizeof scratch ? int32_t(n) : int32_t(sizeof scratch);
    if (CDRead(scratch, k) != 0) return false;
    n -= uint32_t(k);
  }
  return true;
}

// The loader's state while a bundle is read.
struct Load {
  RBHDirectory* dir = nullptr;
  uint32_t bodies = 0;              // BODY chunks met since the directory
  std::vector<uint32_t> bodySize;   // each entry's size as the file gives it
};

// Whether a BODY of n bytes fits the entry: its size as loaded (0 for an
// entry kept without a block), or, for such an entry, the size the file gave
// it, whose bytes are read past.
bool BodyFits(const Load* load, uint32_t i, uint32_t n) {
  const RBHEntry& e = load->dir->entry[i];
  return n == e.size || (e.data != 0 && e.size == 0 && n == load->bodySize[i]);
}

// The directory chunk of n bytes: the entries, then their blocks.
bool ReadDirectory(Load* load, uint32_t n) {
  if (load->dir != nullptr || n % 12 != 0 || n > 0x7FFFFFF0u) return false;
  auto* dir = static_cast<RBHDirectory*>(MallocAttrib(n + 4, 4));
  if (dir == nullptr) return false;
  dir->count = 0;  // nothing to free until the entries are in
  load->dir = dir;
  uint32_t count = n / 12;
  auto* bytes = reinterpret_cast<uint8_t*>(dir->entry);
  if (CDRead(bytes, int32_t(n)) != 0) return false;
  load->bodySize.resize(count);
  // Entries from the file's bytes; a non-zero data word marks an entry that
  // receives no block.
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t raw[12];
    std::memcpy(raw, bytes + 12 * size_t(i), sizeof raw);
    RBHEntry& e = dir->entry[i];
    e.data = Le32(raw);
    e.size = Le32(raw + 4);
    e.flags = Le16(raw + 8);
    e.spare = Le16(raw + 10);
    load->bodySize[i] = e.size;
    if (e.size != 0 && e.data != 0) e.size = 0;
  }
  dir->count = count;
  for (uint32_t i = 0; i < count; ++i) {
    RBHEntry& e = dir->entry[i];
    if (e.size == 0) continue;
    void* block = MallocAttrib(e.size, e.flags == 0 ? 1 : 0);
    if (block == nullptr) return false;
    e.data = RBHWord(block);
  }
  load->bodies = 0;
  return true;
}

bool ReadBody(Load* load, uint32_t n) {
  RBHDirectory* dir = load->dir;
  if (dir == nullptr || load->bodies >= dir->count || !BodyFits(load, load->bodies, n)) return false;
  uint8_t* block = BlockOf(dir->entry[load->bodies]);
  ++load->bodies;
  if (n == 0) return true;
  if (block == nullptr) return Skip(n);  // an entry kept without a block
  return CDRead(block, int32_t(n)) == 0;
}

bool ReadRelocations(Load* load, uint32_t n) {
  RBHDirectory* dir = load->dir;
  if (dir == nullptr || n < 8 || (n - 8) % 4 != 0) return false;
  uint8_t ts[8];
  if (CDRead(ts, 8) != 0) return false;
  uint32_t t = Le32(ts), s = Le32(ts + 4);
  if (t >= dir->count || s >= dir->count) return false;
  const RBHEntry& target = dir->entry[t];
  const RBHEntry& source = dir->entry[s];
  uint8_t* block = BlockOf(target);
  for (uint32_t left = (n - 8) / 4; left > 0; --left) {
    uint8_t word[4];
    if (CDRead(word, 4) != 0) return false;
    uint32_t o = Le32(word);
    // The word must lie in block t, whose BODY has been read; block s must
    // exist. The word's value is added as it stands (modulo 2^32): the
    // bundle's users check the addresses they follow against its blocks.
    if (block == nullptr || BlockOf(source) == nullptr || t >= load->bodies) return false;
    if (uint64_t(o) + 4 > target.size) return false;
    PutLe32(block + o, Le32(block + o) + source.data);
  }
  return true;
}

void FreeLoad(Load* load) {
  FreeRBHFile(load->dir);
  load->dir = nullptr;
}

}  // namespace

void* RBHPointer(uint32_t word) {
  if (word == 0 || _GlobalMemoryPool == nullptr) return nullptr;
  return static_cast<uint8_t*>(_GlobalMemoryPool) + word;
}

RBHDirectory* LoadRBHFile(const char* path) {
  if (!CDOpen(path)) return nullptr;
  long fileSize = CDFileSize();  // before the first read, so the buffer is untouched
  uint8_t header[12] = {};
  bool read = CDRead(header, sizeof header) == 0;
  if (!read || !IsId(header, "HIFF") || !IsId(header + 8, "RBHF")) {
    SlateColourText(255, "Not an RBH file. %x", Le32(header));
    CDClose();
    return nullptr;
  }
  uint32_t length = Le32(header + 4);
  Load load;
  bool ok = fileSize >= 8 && int64_t(length) <= int64_t(fileSize) - 8;
  int64_t remaining = int64_t(length) - 4;
  while (ok && remaining > 0) {
    uint8_t chunk[8];
    if (remaining < 8 || CDRead(chunk, 8) != 0) {
      ok = false;
      break;
    }
    uint32_t n = Le32(chunk + 4);
    remaining -= 8;
    if (int64_t(n) > remaining) {
      ok = false;
      break;
    }
    remaining -= n;
    if (IsId(chunk, "RBHH")) {
      ok = ReadDirectory(&load, n);
    } else if (IsId(chunk, "BODY")) {
      ok = ReadBody(&load, n);
    } else if (IsId(chunk, "RELC")) {
      ok = ReadRelocations(&load, n);
    } else {
      ok = Skip(n);
    }
  }
  // Blocks whose BODY never came are cleared rather than handing out
  // whatever the heap held.
  if (ok && load.dir != nullptr) {
    for (uint32_t i = load.bodies; i < load.dir->count; ++i) {
      if (uint8_t* block = BlockOf(load.dir->entry[i])) std::memset(block, 0, load.dir->entry[i].size);
    }
  }
  CDClose();
  if (!ok) {
    FreeLoad(&load);
    return nullptr;
  }
  return load.dir;
}

void FreeRBHFile(RBHDirectory* directory) {
  if (directory == nullptr) return;
  for (uint32_t i = 0; i < directory->count; ++i) {
    const RBHEntry& e = directory->entry[i];
    if (e.data != 0 && e.size != 0) MemoryFree(nullptr, RBHPointer(e.data));
  }
  MemoryFree(nullptr, directory);
}
