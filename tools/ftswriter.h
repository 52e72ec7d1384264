// Writer of the frame-to-shoot tables' file ("QUELFIRE\MOVIES\FTS.DAT"):
// little-endian, in a HIFF container of form "FTS ", one "QTAB" chunk per
// table: i32 table number, i32 entry count, then per entry six i32: id,
// shoot frame, force2-only flag, reserved, level, default type.
//
// The writer writes what it is given, in the order given and unchecked, so
// that tests can build damaged files too; a file the game takes has all six
// tables, each once, with ids 0..4095 in ascending order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hiff.h"

namespace tools {

constexpr int kFtsTableCount = 6;

struct FtsRow {
  int32_t id;
  int32_t shootFrame;  // 0: never fires
  int32_t force2Only;
  int32_t reserved;
  int32_t level;       // 0..3, 9 never present
  int32_t defaultType;
};

// One table and the number it is written under.
struct FtsTableImage {
  int32_t table;
  std::vector<FtsRow> rows;
};

// The file of the tables given, in the order given.
Bytes WriteFtsFile(const std::vector<FtsTableImage>& tables);
// The usual case: the six tables 0..5, each table's rows sorted by id.
Bytes WriteFtsTables(const std::array<std::vector<FtsRow>, kFtsTableCount>& tables);

}  // namespace tools
