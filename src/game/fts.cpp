// The frame-to-shoot tables with their disc file, the difficulty tables and
// the adaptive difficulty (fts.h).
#include "game/fts.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/byteorder.h"
#include "engine/filesys.h"
#include "framework/options.h"
#include "game/game.h"
#include "game/money.h"
#include "game/player.h"
#include "game/tables.h"

// Times the enemies of the movie missions and adapts that timing to how long the players stay
// alive. LoadFTS reads the disc file into memory and hands it to ReadFTSImage, which checks the
// whole image before it overwrites the six tables. HandleFTS turns life times into the three
// difficulty globals. FrameToShoot and Reflex then combine those globals with the entry that pfts
// gives for a record's id and the frame on show, so both answer 0 until pfts points at a table.
FtsEntry qt0_fts[kFtsIds];
FtsEntry qt1_fts[kFtsIds];
FtsEntry qt2_fts[kFtsIds];
FtsEntry qt3_fts[kFtsIds];
FtsEntry qt4_fts[kFtsIds];
FtsEntry qt5_fts[kFtsIds];
// The position here is the table number in the file. FtsFrameLimit also compares these pointers
// with the segments' own, so a segment must point at the start of a table to be counted.
FtsEntry* const FtsTables[kFtsTables] = {qt0_fts, qt1_fts, qt2_fts, qt3_fts, qt4_fts, qt5_fts};

// Loading refills the arrays in place, so a pointer set earlier stays valid but sees the new
// entries.
FtsEntry* pfts = nullptr;

int fts_factor = 0;
int difficulty_level = 0;
int force2 = 0;

// ------------------------------------------------------------- difficulty

// threshold, fts_factor, difficulty_level, force2
const DifficultyRow oneplayereasiesttab[kOnePlayerRows] = {
    {1800, 12, 1, 0}, {3000, 8, 1, 0},  {4200, 4, 1, 0},  {5400, 8, 2, 0},  {6600, 8, 3, 0},
    {7800, 12, 3, 1}, {9000, 8, 3, 1},  {10200, 4, 3, 1}, {11400, 0, 3, 1}, {12600, -4, 3, 1},
};
// The five one-player tables share the same ten steps and differ only in thresholds, spaced 1200,
// 900, 600, 420 and 300 VBLs from easiest to hardest. Thresholds must ascend, because HandleFTS
// stops at the first one above the life time. In the sixth row force2 comes on and the grace
// returns to 12 to soften it.
const DifficultyRow oneplayereasytab[kOnePlayerRows] = {
    {1500, 12, 1, 0}, {2400, 8, 1, 0}, {3300, 4, 1, 0}, {4200, 8, 2, 0}, {5100, 8, 3, 0},
    {6000, 12, 3, 1}, {6900, 8, 3, 1}, {7800, 4, 3, 1}, {8700, 0, 3, 1}, {9600, -4, 3, 1},
};
const DifficultyRow oneplayermediumtab[kOnePlayerRows] = {
    {1200, 12, 1, 0}, {1800, 8, 1, 0}, {2400, 4, 1, 0}, {3000, 8, 2, 0}, {3600, 8, 3, 0},
    {4200, 12, 3, 1}, {4800, 8, 3, 1}, {5400, 4, 3, 1}, {6000, 0, 3, 1}, {6600, -4, 3, 1},
};
const DifficultyRow oneplayerhardtab[kOnePlayerRows] = {
    {1020, 12, 1, 0}, {1440, 8, 1, 0}, {1860, 4, 1, 0}, {2280, 8, 2, 0}, {2700, 8, 3, 0},
    {3120, 12, 3, 1}, {3540, 8, 3, 1}, {3960, 4, 3, 1}, {4380, 0, 3, 1}, {4800, -4, 3, 1},
};
const DifficultyRow oneplayerhardesttab[kOnePlayerRows] = {
    {900, 12, 1, 0},  {1200, 8, 1, 0}, {1500, 4, 1, 0}, {1800, 8, 2, 0}, {2100, 8, 3, 0},
    {2400, 12, 3, 1}, {2700, 8, 3, 1}, {3000, 4, 3, 1}, {3300, 0, 3, 1}, {3600, -4, 3, 1},
};
// The two-player tables use the first eight thresholds of their one-player counterparts. force2 is
// set from the start, so there is no second rise to 12: the grace goes from 8 straight down to -4.
const DifficultyRow twoplayereasiesttab[kTwoPlayerRows] = {
    {1800, 12, 1, 1}, {3000, 8, 1, 1}, {4200, 4, 1, 1}, {5400, 8, 2, 1},
    {6600, 8, 3, 1},  {7800, 4, 3, 1}, {9000, 0, 3, 1}, {10200, -4, 3, 1},
};
const DifficultyRow twoplayereasytab[kTwoPlayerRows] = {
    {1500, 12, 1, 1}, {2400, 8, 1, 1}, {3300, 4, 1, 1}, {4200, 8, 2, 1},
    {5100, 8, 3, 1},  {6000, 4, 3, 1}, {6900, 0, 3, 1}, {7800, -4, 3, 1},
};
const DifficultyRow twoplayermediumtab[kTwoPlayerRows] = {
    {1200, 12, 1, 1}, {1800, 8, 1, 1}, {2400, 4, 1, 1}, {3000, 8, 2, 1},
    {3600, 8, 3, 1},  {4200, 4, 3, 1}, {4800, 0, 3, 1}, {5400, -4, 3, 1},
};
const DifficultyRow twoplayerhardtab[kTwoPlayerRows] = {
    {1020, 12, 1, 1}, {1440, 8, 1, 1}, {1860, 4, 1, 1}, {2280, 8, 2, 1},
    {2700, 8, 3, 1},  {3120, 4, 3, 1}, {3540, 0, 3, 1}, {3960, -4, 3, 1},
};
const DifficultyRow twoplayerhardesttab[kTwoPlayerRows] = {
    {900, 12, 1, 1},  {1200, 8, 1, 1}, {1500, 4, 1, 1}, {1800, 8, 2, 1},
    {2100, 8, 3, 1},  {2400, 4, 3, 1}, {2700, 0, 3, 1}, {3000, -4, 3, 1},
};

namespace {

// The tables by the options' difficulty, 0 easiest .. 4 hardest.
constexpr int kDifficulties = 5;
constexpr int kHard = 3;
const DifficultyRow* const kOnePlayerTables[kDifficulties] = {
    oneplayereasiesttab, oneplayereasytab, oneplayermediumtab, oneplayerhardtab, oneplayerhardesttab};
const DifficultyRow* const kTwoPlayerTables[kDifficulties] = {
    twoplayereasiesttab, twoplayereasytab, twoplayermediumtab, twoplayerhardtab, twoplayerhardesttab};

// The record's type row, or null for an id or type outside the tables.
const ShootableType* TypeOf(const AlienRecord* record) {
  // The id is checked here too because callers index pfts with it once this returns a row. A
  // record of type 0 gets row 0; the entry's default_type is not consulted.
  if (record == nullptr || record->id < 0 || record->id >= kFtsIds) return nullptr;
  if (record->type < 0 || record->type >= kShootableTypes) return nullptr;
  return &shootable_type[record->type];
}

// For these types both FrameToShoot and Reflex ignore fts_factor, so the adaptive difficulty does
// not move their timing.
bool FiresExactly(const ShootableType& type) {
  return type.kind == KIND_MARKED_ENEMY || type.exact_timing != 0;
}

}  // namespace

// The grace of 30 is larger than in any table row, and lasts only until the next HandleFTS call
// replaces all three values.
void InitFTS(void) {
  difficulty_level = 1;
  fts_factor = 30;
  force2 = 1;
}

void HandleFTS(void) {
  const int active = NumActive();
  if (active == 0) {
    // Attract mode (and nobody in the game) shows every target.
    fts_factor = 0;
    difficulty_level = 3;
    force2 = 1;
    return;
  }
  int difficulty = GameOptions.difficulty;
  // An option outside 0..4 plays as hard instead of indexing past the table lists.
  if (difficulty < 0 || difficulty >= kDifficulties) difficulty = kHard;
  const DifficultyRow* table;
  int rows;
  uint32_t t;
  if (active == 2) {
    // The player who lost a life last sets the pace for both.
    t = std::min(uint32_t(player[0].lifeTime), uint32_t(player[1].lifeTime));
    table = kTwoPlayerTables[difficulty];
    rows = kTwoPlayerRows;
  } else {
    t = uint32_t(player[PlayerActive(0) ? 0 : 1].lifeTime);
    table = kOnePlayerTables[difficulty];
    rows = kOnePlayerRows;
  }
  // Finds the first row whose threshold lies above the life time. On the one-player medium table a
  // time of 1500 passes 1200 and stops at 1800, giving grace 8, level 1, force2 0; a time of
  // exactly 1200 also lands there. The loop cannot leave the last row, so its threshold never
  // matters and longer times keep grace -4.
  int i = 0;
  while (i < rows - 1 && table[i].threshold <= int32_t(t)) ++i;
  fts_factor = table[i].fts_factor;
  difficulty_level = table[i].difficulty_level;
  force2 = table[i].force2;
}

// Shoot frames count through a whole mission while CurFrameDisplayed counts within one movie.
// Frame 100 of movie 2 is therefore 5876 in the table's numbering.
int FtsMovieOffset(int movieNum) {
  switch (movieNum) {
    case 1: return 2841;
    case 2: return 5776;
    case 5: return 2505;
    case 6: return 4500;
    case 8: return 2580;
    default: return 0;
  }
}

// The answer stays 1 for all later frames of the movie, not just the first. With shoot frame 500,
// an ordinary enemy fires from 508 at grace 8 and from 496 at grace -4, while an exact one fires
// from 501.
int FrameToShoot(const AlienRecord* record) {
  if (pfts == nullptr) return 0;
  const ShootableType* type = TypeOf(record);
  if (type == nullptr) return 0;
  switch (type->kind) {
    case KIND_ENEMY:
    case KIND_MARKED_ENEMY:
    case KIND_PAIRED_ENEMY:
    case KIND_HELICOPTER:
      break;
    default:
      return 0;
  }
  const int s = pfts[record->id].shoot_frame;
  const int frame = CurFrameDisplayed + FtsMovieOffset(MovieNum);
  // Ids not listed in the file have shoot frame 0. Without this test they would count as long
  // overdue and fire at once.
  if (s == 0) return 0;
  if (FiresExactly(*type)) return s < frame;
  return s + fts_factor <= frame;
}

// The double score needs a kill well before the shot. With shoot frame 500, grace 8 and a movie of
// offset 0, the last frame that counts is 489, against firing at 508; for an exact type it is 480.
// Unlike FrameToShoot this does not look at the kind, so any type with a shoot frame can qualify.
int Reflex(const AlienRecord* record) {
  if (pfts == nullptr) return 0;
  const ShootableType* type = TypeOf(record);
  if (type == nullptr) return 0;
  const int s = pfts[record->id].shoot_frame;
  // Movie 8 counts one frame more than its offset says.
  const int r = MovieNum == 8 ? CurFrameDisplayed + 2582 : CurFrameDisplayed + FtsMovieOffset(MovieNum) + 1;
  if (s == 0) return 0;
  if (FiresExactly(*type)) return s - 18 > r;
  return s + fts_factor - 18 >= r;
}

// -------------------------------------------------------------- the file

int FtsFrameLimit(int table) {
  if (table < 0 || table >= kFtsTables) return 0;
  int limit = 0;
  for (const SegmentEntry& row : segments) {
    // A table may serve several segments, so the furthest end wins. A segment ending at frame 1000
    // of movie 2 allows shoot frames up to 6776.
    if (row.fts == FtsTables[table]) limit = std::max(limit, row.lastFrame + FtsMovieOffset(row.movieNum));
  }
  return limit;
}

namespace {

constexpr size_t kHeadBytes = 12;  // "HIFF", length, form
constexpr size_t kChunkHeadBytes = 8;
constexpr int kMaxLevel = kFtsNeverLevel;

// The cast keeps the bit pattern, so 0xFFFFFFFF reads as -1 and is caught by the checks for values
// below zero.
int32_t I32(const uint8_t* p) { return int32_t(Le32(p)); }

void Say(char* why, int whySize, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Say(char* why, int whySize, const char* format, ...) {
  // Callers may pass no buffer when they only want the result. Longer messages are cut to fit and
  // still terminated.
  if (why == nullptr || whySize <= 0) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(why, size_t(whySize), format, args);
  va_end(args);
}

// Checks one "QTAB" payload; its table number in *table.
bool CheckTable(const uint8_t* p, uint32_t length, const bool seen[kFtsTables], int* table, char* why,
                int whySize) {
  // The table number and count may only be read once the payload is known to hold them.
  if (length < uint32_t(kFtsTableHeadBytes)) {
    Say(why, whySize, "a table chunk of %u bytes is too short", length);
    return false;
  }
  const int32_t t = I32(p);
  const int32_t n = I32(p + 4);
  if (t < 0 || t >= kFtsTables) {
    Say(why, whySize, "table %d out of range 0..%d", t, kFtsTables - 1);
    return false;
  }
  if (seen[t]) {
    Say(why, whySize, "table %d given twice", t);
    return false;
  }
  if (n < 0 || n > kFtsIds) {
    Say(why, whySize, "table %d: entry count %d out of range 0..%d", t, n, kFtsIds);
    return false;
  }
  // The count is already bounded, so the product cannot overflow. The fit must be exact: 10
  // entries need 248 bytes, no more and no fewer.
  if (length != uint32_t(kFtsTableHeadBytes) + uint32_t(n) * kFtsEntryBytes) {
    Say(why, whySize, "table %d: %d entries do not fill its %u bytes", t, n, length);
    return false;
  }
  const int limit = FtsFrameLimit(t);
  // Starting at -1 lets id 0 come first. Strict ascent also rules out duplicates, so no entry can
  // overwrite another when the table is filled.
  int previous = -1;
  for (int k = 0; k < n; ++k) {
    const uint8_t* e = p + kFtsTableHeadBytes + size_t(k) * kFtsEntryBytes;
    const int32_t id = I32(e);
    const int32_t shoot = I32(e + 4);
    const int32_t level = I32(e + 16);
    const int32_t type = I32(e + 20);
    if (id < 0 || id >= kFtsIds) {
      Say(why, whySize, "table %d, entry %d: id %d out of range 0..%d", t, k, id, kFtsIds - 1);
      return false;
    }
    if (id <= previous) {
      Say(why, whySize, "table %d, entry %d: id %d does not follow id %d", t, k, id, previous);
      return false;
    }
    if (shoot < 0 || shoot > limit) {
      Say(why, whySize, "table %d, id %d: shoot frame %d out of range 0..%d", t, id, shoot, limit);
      return false;
    }
    if (level < 0 || level > kMaxLevel) {
      Say(why, whySize, "table %d, id %d: level %d out of range 0..%d", t, id, level, kMaxLevel);
      return false;
    }
    if (type < 0 || type >= kShootableTypes) {
      Say(why, whySize, "table %d, id %d: default type %d out of range 0..%d", t, id, type,
          kShootableTypes - 1);
      return false;
    }
    previous = id;
  }
  *table = t;
  return true;
}

}  // namespace

int ReadFTSImage(const uint8_t* image, size_t size, char* why, int whySize) {
  if (image == nullptr || size < kHeadBytes) {
    Say(why, whySize, "the file is too short");
    return 0;
  }
  if (size > kFtsMaxFileBytes) {
    Say(why, whySize, "the file is too long");
    return 0;
  }
  if (std::memcmp(image, "HIFF", 4) != 0) {
    Say(why, whySize, "the file is not a HIFF container");
    return 0;
  }
  // The stored length leaves out the 8 bytes of the identifier and the length itself.
  if (Le32(image + 4) != size - 8) {
    Say(why, whySize, "the container's length does not match the file's");
    return 0;
  }
  if (std::memcmp(image + 8, kFtsForm, 4) != 0) {
    Say(why, whySize, "the container is not of form \"%s\"", kFtsForm);
    return 0;
  }

  // Every chunk is checked before anything is taken.
  bool seen[kFtsTables] = {};
  size_t where[kFtsTables] = {};
  size_t at = kHeadBytes;
  while (at < size) {
    if (size - at < kChunkHeadBytes) {
      Say(why, whySize, "a chunk head runs past the end of the file");
      return 0;
    }
    const uint32_t length = Le32(image + at + 4);
    // Comparing with what remains, rather than adding length to the position, keeps a huge length
    // from wrapping round. In a 100-byte file the first chunk, at 12, may carry at most 80 bytes.
    if (length > size - at - kChunkHeadBytes) {
      Say(why, whySize, "a chunk runs past the end of the file");
      return 0;
    }
    if (std::memcmp(image + at, kFtsChunk, 4) == 0) {
      int t = 0;
      if (!CheckTable(image + at + kChunkHeadBytes, length, seen, &t, why, whySize)) return 0;
      seen[t] = true;
      where[t] = at + kChunkHeadBytes;
    }
    // Chunks follow each other without padding, even after an odd length. The check above keeps
    // the position from passing the end, so the loop finishes exactly there.
    at += kChunkHeadBytes + length;
  }
  for (int t = 0; t < kFtsTables; ++t) {
    if (!seen[t]) {
      Say(why, whySize, "table %d missing", t);
      return 0;
    }
  }

  for (int t = 0; t < kFtsTables; ++t) {
    FtsEntry* table = FtsTables[t];
    // Clearing first removes entries of an earlier load that the new file does not list.
    std::fill(table, table + kFtsIds, FtsEntry{});
    const uint8_t* p = image + where[t];
    const int32_t n = I32(p + 4);
    for (int k = 0; k < n; ++k) {
      const uint8_t* e = p + kFtsTableHeadBytes + size_t(k) * kFtsEntryBytes;
      FtsEntry& entry = table[I32(e)];
      entry.shoot_frame = I32(e + 4);
      entry.force2_only = I32(e + 8);
      entry.reserved = I32(e + 12);
      entry.level = I32(e + 16);
      entry.default_type = I32(e + 20);
    }
  }
  if (why != nullptr && whySize > 0) why[0] = 0;
  return 1;
}

int LoadFTS(char* why, int whySize) {
  // The name as the disc layer opens it, for the messages.
  char path[256];
  std::snprintf(path, sizeof path, "%s", kFtsFileName);
  if (drive != 0) path[0] = drive;
  if (!CDOpen(kFtsFileName)) {
    Say(why, whySize, "File not found - '%s'", path);
    return 0;
  }
  const long size = CDFileSize();
  // The limit is tested before the buffer is allocated, so a wrong size cannot demand a huge one.
  if (size < 0 || size_t(size) > kFtsMaxFileBytes) {
    CDClose();
    Say(why, whySize, "Damaged file - '%s' (the file is too long)", path);
    return 0;
  }
  std::vector<uint8_t> image(static_cast<size_t>(size));
  // An empty file skips the read and is refused as too short by ReadFTSImage.
  const int32_t missing = size > 0 ? CDRead(image.data(), int32_t(size)) : 0;
  CDClose();
  if (missing != 0) {
    Say(why, whySize, "Damaged file - '%s' (it could not be read whole)", path);
    return 0;
  }
  // The reason needs its own buffer because it is an argument of the message written to why, and
  // formatting a buffer into itself is undefined.
  char reason[160];
  if (!ReadFTSImage(image.data(), image.size(), reason, sizeof reason)) {
    Say(why, whySize, "Damaged file - '%s' (%s)", path, reason);
    return 0;
  }
  if (why != nullptr && whySize > 0) why[0] = 0;
  return 1;
}
