// Writer of VMP palette files: CLUT records of int16 count, int16 id, 12
// carried bytes and count little-endian 16-bit colours; a record of count 0
// (its 16-byte header only) ends the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hiff.h"

namespace tools {

struct VmpClut {
  int16_t id = 0;                      // before relocation
  std::array<uint8_t, 12> carried{};   // copied into the loaded CLUT
  std::vector<uint16_t> colours;
  int16_t count = -1;                  // the count written; -1: colours.size()
};

Bytes VmpRecordBytes(const VmpClut& clut);
// The records, then the terminating header.
Bytes WriteVmp(const std::vector<VmpClut>& cluts);
bool WriteVmpFile(const std::string& path, const std::vector<VmpClut>& cluts);

}  // namespace tools
