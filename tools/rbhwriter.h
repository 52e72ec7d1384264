// Writer of RBH bundles: a HIFF container of form "RBHF" holding the
// directory "RBHH" (one 12-byte entry per block: data word, size, flags,
// spare), one "BODY" per entry in order (empty for an entry without data),
// chunks of other ids where asked, then the relocation tables "RELC"
// (target entry, source entry, offsets of words in the target that hold
// offsets into the source).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hiff.h"

namespace tools {

struct RbhEntry {
  Bytes data;             // the block; its size is the entry's size
  uint16_t flags = 0;
  uint32_t fileWord = 0;  // the data word in the file: 0, or non-zero for an entry given no block
};

struct RbhReloc {
  uint32_t target = 0;
  uint32_t source = 0;
  std::vector<uint32_t> offsets;
};

// A chunk of any id, written after the BODY of entry `after` - 1 (0: right
// after the directory; at most the number of entries).
struct RbhExtraChunk {
  size_t after = 0;
  std::string id;
  Bytes payload;
};

struct RbhBundle {
  std::vector<RbhEntry> entries;
  std::vector<RbhExtraChunk> extras;
  std::vector<RbhReloc> relocs;  // written after the last BODY
};

// Payloads of the directory and of one relocation table.
Bytes RbhDirectoryPayload(const std::vector<RbhEntry>& entries);
Bytes RbhRelocPayload(const RbhReloc& reloc);

Bytes WriteRbh(const RbhBundle& bundle);
bool WriteRbhFile(const std::string& path, const RbhBundle& bundle);

}  // namespace tools
