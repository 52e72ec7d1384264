// Writer of VMP palette files (vmpwriter.h).
#include "vmpwriter.h"

namespace tools {

// Writes palettes one after another, then 16 zero bytes, which read as a record of count 0. A
// count of 0 or more replaces only the number in the header: all the colours are still written.
Bytes VmpRecordBytes(const VmpClut& clut) {
  Bytes out;
  PutU16(&out, uint16_t(clut.count >= 0 ? clut.count : int16_t(clut.colours.size())));
  PutU16(&out, uint16_t(clut.id));
  out.insert(out.end(), clut.carried.begin(), clut.carried.end());
  for (uint16_t c : clut.colours) PutU16(&out, c);
  return out;
}

Bytes WriteVmp(const std::vector<VmpClut>& cluts) {
  Bytes out;
  for (const VmpClut& c : cluts) PutBytes(&out, VmpRecordBytes(c));
  PutBytes(&out, Bytes(16, 0));
  return out;
}

bool WriteVmpFile(const std::string& path, const std::vector<VmpClut>& cluts) {
  return WriteBytes(path, WriteVmp(cluts));
}

}  // namespace tools
