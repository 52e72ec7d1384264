// Writer of RBH bundles (rbhwriter.h).
#include "rbhwriter.h"

namespace tools {

// Flattens a bundle into one HIFF container. WriteRbh opens it with HiffBegin, appends every part
// as a chunk, and closes it with HiffEnd, which needs the start value HiffBegin returned.
// Directory sizes come from the same data as the "BODY" chunks, so the two agree.
Bytes RbhDirectoryPayload(const std::vector<RbhEntry>& entries) {
  Bytes out;
  for (const RbhEntry& e : entries) {
    PutU32(&out, e.fileWord);
    PutU32(&out, uint32_t(e.data.size()));
    PutU16(&out, e.flags);
    PutU16(&out, 0);
  }
  return out;
}

Bytes RbhRelocPayload(const RbhReloc& reloc) {
  Bytes out;
  PutU32(&out, reloc.target);
  PutU32(&out, reloc.source);
  for (uint32_t o : reloc.offsets) PutU32(&out, o);
  return out;
}

Bytes WriteRbh(const RbhBundle& bundle) {
  Bytes out;
  size_t start = HiffBegin(&out, "RBHF");
  HiffChunk(&out, "RBHH", RbhDirectoryPayload(bundle.entries));
  // Runs one step past the last entry: with two entries, i = 2 writes the extras whose `after` is
  // 2 and no "BODY". A larger `after` matches no step and is not written.
  for (size_t i = 0; i <= bundle.entries.size(); ++i) {
    for (const RbhExtraChunk& extra : bundle.extras) {
      if (extra.after == i) HiffChunk(&out, extra.id, extra.payload);
    }
    if (i < bundle.entries.size()) HiffChunk(&out, "BODY", bundle.entries[i].data);
  }
  for (const RbhReloc& reloc : bundle.relocs) HiffChunk(&out, "RELC", RbhRelocPayload(reloc));
  HiffEnd(&out, start);
  return out;
}

bool WriteRbhFile(const std::string& path, const RbhBundle& bundle) { return WriteBytes(path, WriteRbh(bundle)); }

}  // namespace tools
