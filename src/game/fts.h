// The movie targets' behaviour tables and the adaptive difficulty (modules
// dbase and fts): what each target type is (`shootable_type`), what each
// weapon can hit (`weapon_defs`), when each enemy of a mission fires and at
// which difficulty it appears (the six frame-to-shoot tables), and the
// difficulty that follows how long the players have survived.
//
// The frame-to-shoot tables belong with the movies they time, so they come
// from one data file on the disc, written by the same generator as the
// movies, and are loaded and checked at start-up (LoadFTS). The file,
// little-endian, in a HIFF container:
//
//   "HIFF", u32 length of all that follows, form "FTS "
//   chunks of a 4-character id and a u32 payload length; "QTAB" chunks
//   carry the tables, any other chunk is passed over:
//     "QTAB": i32 table (0..5, qt0_fts..qt5_fts), i32 entry count n
//             (0..4096), then n entries of six i32: id (0..4095, strictly
//             ascending), shoot_frame, force2_only, reserved, level,
//             default_type.
//   Each of the six tables has exactly one "QTAB" chunk; ids not listed
//   are all zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/movieglue.h"

// ------------------------------------------------------------ frame-to-shoot

// One target id of a frame-to-shoot table.
struct FtsEntry {
  int32_t shoot_frame;   // mission frame at which the enemy fires; 0 never
  int32_t force2_only;   // nonzero: a two-player target
  int32_t reserved;      // not read
  int32_t level;         // lowest difficulty_level at which it is present; 9 never
  int32_t default_type;  // shootable_type row used when a record's type is 0
};

constexpr int kFtsIds = 4096;   // entries per table, indexed by target id
constexpr int kFtsTables = 6;   // qt0_fts .. qt5_fts
constexpr int kFtsNeverLevel = 9;

extern FtsEntry qt0_fts[kFtsIds];
extern FtsEntry qt1_fts[kFtsIds];
extern FtsEntry qt2_fts[kFtsIds];
extern FtsEntry qt3_fts[kFtsIds];
extern FtsEntry qt4_fts[kFtsIds];
extern FtsEntry qt5_fts[kFtsIds];
// The six tables by their number in the file.
extern FtsEntry* const FtsTables[kFtsTables];

// The table of the segment playing (set by the segment start), null for none.
extern FtsEntry* pfts;

// The disc file of the tables (its drive letter becomes the data drive's).
constexpr const char* kFtsFileName = "E:\\QUELFIRE\\MOVIES\\FTS.DAT";

// The file's identifiers and sizes.
constexpr char kFtsForm[5] = "FTS ";
constexpr char kFtsChunk[5] = "QTAB";
constexpr int kFtsEntryBytes = 24;      // six i32
constexpr int kFtsTableHeadBytes = 8;   // table, count
constexpr size_t kFtsMaxFileBytes =
    12 + size_t(kFtsTables) * (8 + kFtsTableHeadBytes + size_t(kFtsIds) * kFtsEntryBytes) + 65536;

// Loads the tables from kFtsFileName through the disc layer. 1 when the file
// was taken: every table is replaced by the file's. 0 when it was refused:
// the tables are left as they were and `why` (a terminated text of at most
// whySize bytes) tells why, for the caller's error box. A file that cannot be
// opened has already been reported by the disc layer, which closes the game
// window.
int LoadFTS(char* why, int whySize);
// The same checks and the same result for a file image in memory.
int ReadFTSImage(const uint8_t* image, size_t size, char* why, int whySize);

// The last frame, in its own numbering, that a table's segments play: a
// shoot frame above it is refused. 0 for a table no segment uses.
int FtsFrameLimit(int table);

// The frame of a table's numbering for frame 0 of a movie (by MovieNum):
// movies 1, 2, 5, 6 and 8 continue the numbering of the movie before them.
int FtsMovieOffset(int movieNum);

// ---------------------------------------------------------- target types

// Kinds of target types.
enum ShootableKind : int32_t {
  KIND_INVALID = 0,          // records of the type are invalid
  KIND_ENEMY = 1,
  KIND_BREAKABLE = 2,
  KIND_INNOCENT = 3,
  KIND_PICKUP = 4,
  KIND_MARKED_ENEMY = 5,
  KIND_PROP = 6,
  KIND_PAIRED_ENEMY = 7,
  KIND_FIRE_MARKER = 8,
  KIND_PROP9 = 9,
  KIND_HELICOPTER = 10,
  KIND_PROP11 = 11,
};

struct ShootableType {
  int32_t kind;          // ShootableKind
  int32_t voice;         // 1 male, 2 female screams
  int32_t exact_timing;  // nonzero: fires without the difficulty's grace
  int32_t draw_mode;     // 0 shown while alive, 1 while not alive, other never
  int32_t hits_to_kill;
  int32_t death_anim;    // StartAnim's animation code; 0 none
  int32_t score;         // points for a kill
  int32_t wound_score;   // points for a hit that does not kill
};

constexpr int kShootableTypes = 64;
extern const ShootableType shootable_type[kShootableTypes];

// --------------------------------------------------------------- weapons

// What one player's shots of a weapon sound and look like.
struct WeaponSide {
  int32_t shot_sound;    // the shot's two sound codes; shot_sound2 plays first
  int32_t shot_sound2;
  int32_t shell_frame;   // main-bank picture of one shell in the HUD
  int32_t mark_frame;    // the bullet mark
  int32_t casing_frame;  // the ejected casing
};

struct WeaponDef {
  int32_t magazine;         // shells in a full clip
  int32_t auto_fire;        // nonzero: a held trigger fires again every 4 VBLs
  int32_t people_margin_x;  // pixels added on each side of people and pick-ups
  int32_t people_margin_y;
  int32_t break_margin_x;   // the same for breakables
  int32_t break_margin_y;
  int32_t break_limit;      // a shot stops after breaking more than this many
  WeaponSide side[2];       // left player, right player
};

constexpr int kWeaponCount = 3;  // weapons 0..2; a fourth row is all zero
extern const WeaponDef weapon_defs[kWeaponCount + 1];

// ------------------------------------------------------------ difficulty

struct DifficultyRow {
  int32_t threshold;         // life time in VBLs below which the row applies
  int32_t fts_factor;        // grace in movie frames added to shoot frames
  int32_t difficulty_level;  // 1..3
  int32_t force2;            // 1: two-player targets even with one player
};

constexpr int kOnePlayerRows = 10;
constexpr int kTwoPlayerRows = 8;
extern const DifficultyRow oneplayereasiesttab[kOnePlayerRows];
extern const DifficultyRow oneplayereasytab[kOnePlayerRows];
extern const DifficultyRow oneplayermediumtab[kOnePlayerRows];
extern const DifficultyRow oneplayerhardtab[kOnePlayerRows];
extern const DifficultyRow oneplayerhardesttab[kOnePlayerRows];
extern const DifficultyRow twoplayereasiesttab[kTwoPlayerRows];
extern const DifficultyRow twoplayereasytab[kTwoPlayerRows];
extern const DifficultyRow twoplayermediumtab[kTwoPlayerRows];
extern const DifficultyRow twoplayerhardtab[kTwoPlayerRows];
extern const DifficultyRow twoplayerhardesttab[kTwoPlayerRows];

// The difficulty now: the grace of shoot frames, the level that decides which
// targets appear, and whether two-player targets appear.
extern int fts_factor;
extern int difficulty_level;
extern int force2;

// difficulty_level 1, fts_factor 30, force2 1: at game initialisation, when a
// player starts and when attract mode ends.
void InitFTS(void);
// Every game step: the difficulty from the players' life times and the
// options' difficulty; with nobody active every target shows.
void HandleFTS(void);
// 1 when the record's enemy fires in the frame now shown.
int FrameToShoot(const AlienRecord* record);
// 1 when a kill of the record now is quick enough to score double.
int Reflex(const AlienRecord* record);
