// Writer of tile-mosaic frames in RBH bundles (nxnwriter.h).
#include "nxnwriter.h"

namespace tools {

// Lays out mosaic frames as bytes and packs them into a two-entry bundle. For each frame NxnBundle
// stores its start within entry 1 as a word in entry 0, and lists that word's position in a
// relocation. A frame takes 12 bytes plus 16 per tile.
Bytes NxnFrameBytes(const NxnFrame& frame) {
  Bytes out;
  PutU32(&out, uint32_t(frame.tiles.size()));
  PutU16(&out, uint16_t(frame.x0));
  PutU16(&out, uint16_t(frame.y0));
  PutU16(&out, uint16_t(frame.x1));
  PutU16(&out, uint16_t(frame.y1));
  for (const NxnTile& t : frame.tiles) {
    PutU16(&out, uint16_t(t.x0));
    PutU16(&out, uint16_t(t.y0));
    PutU16(&out, uint16_t(t.x1));
    PutU16(&out, uint16_t(t.y1));
    PutU16(&out, t.column);
    PutU16(&out, uint16_t(t.clut));
    PutU16(&out, t.row);
    PutU8(&out, t.flags);
    PutU8(&out, 0);
  }
  return out;
}

RbhBundle NxnBundle(const std::vector<NxnFrame>& frames, uint32_t tableOffset) {
  RbhBundle bundle;
  bundle.entries.resize(2);
  Bytes& table = bundle.entries[0].data;
  Bytes& body = bundle.entries[1].data;
  table.assign(tableOffset, 0);
  RbhReloc reloc{0, 1, {}};
  for (const NxnFrame& f : frames) {
    while (body.size() % 4 != 0) body.push_back(0);
    // Taken before the word is appended, so it is the word's own position. With tableOffset 8,
    // frames of 1 and 2 tiles give words 0 and 28 at positions 8 and 12.
    reloc.offsets.push_back(uint32_t(table.size()));
    PutU32(&table, uint32_t(body.size()));
    PutBytes(&body, NxnFrameBytes(f));
  }
  PutU32(&table, 0);
  // The terminator is not listed, so relocation leaves it 0.
  if (!reloc.offsets.empty()) bundle.relocs.push_back(reloc);
  return bundle;
}

}  // namespace tools
