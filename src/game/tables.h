// The game's flow tables: the segments that cut the mission movies into
// playable rows, the door movies, the innocent delays, the star room's shot
// shape, the secret-room triggers and the attract sequence. All constant but
// the attract table, whose advisory row follows the language.
//
// Movie numbers (MovieNum): 0-2 the movies of mission 1 (3 its vault), 4-6
// mission 2, 7-8 mission 3, 11-19 the secret-room movies.
#pragma once

#include <cstdint>

#include "framework/movieglue.h"

struct FtsEntry;

// -------------------------------------------------------------- segments

struct SegmentEntry {
  int32_t movieNum;           // the game's movie number
  int32_t firstFrame;
  int32_t lastFrame;          // the row's stop frame
  int32_t goToStats;          // the statistics follow the row
  int32_t goToMissionSelect;  // the row ends its mission
  int32_t reserved;           // not read
  int32_t endSound;           // sound code of the statistics music after the row
  MovieDescriptor* movie;
  FtsEntry* fts;              // frame-to-shoot table, null for none
  int32_t initShootable;      // re-arm the targets when started from firstFrame
};

constexpr int kSegmentCount = 20;
extern const SegmentEntry segments[kSegmentCount];

// ----------------------------------------------------------------- doors

struct DoorEntry {
  MovieDescriptor* movie;
  int32_t firstFrame;     // 0 in every row
  int32_t firstHalfLast;  // last frame of the first half
  int32_t lastFrame;      // the second half plays firstHalfLast + 1 .. lastFrame
};

constexpr int kDoorCount = 7;    // rows 0-5 the door cycle, row 6 the card room's
constexpr int kDoorCycle = 6;
constexpr int kCardRoomDoor = 6;
extern const DoorEntry DoorTab[kDoorCount];

// -------------------------------------------------------- innocent delay

// VBLs an innocent's death holds back new innocents, by the options'
// innocent-delay index.
constexpr int kInnocentDelays = 8;
extern const int inno_delay_tab[kInnocentDelays];

// ------------------------------------------------------------- star room

struct PixelOffset {
  int32_t dx, dy;
};

// One shot's hole: a 5 x 5 square without its corners.
constexpr int kStarHitPixels = 21;
extern const PixelOffset starhit[kStarHitPixels];

// ---------------------------------------------------------- secret rooms

enum RoomKind : int32_t {
  ROOM_NONE = -1,
  ROOM_BONE = 0,
  ROOM_SHARK = 1,
  ROOM_ROACH = 2,
  ROOM_LOLLIBOT = 3,
  ROOM_ROTOR = 4,
  ROOM_CHICKEN = 5,
  ROOM_STAR = 6,
  ROOM_GLASS = 7,
  ROOM_SPIN = 8,
  ROOM_VAULT = 9,
  ROOM_CARD = 10,
  ROOM_POOL = 11,
  ROOM_DUCK = 12,
  ROOM_HEAD = 13,
  ROOM_DUCK2 = 14,
  ROOM_CARRACE = 15,
  ROOM_HORSERACE = 16,
  ROOM_CLOWN = 17,
  ROOM_LEDGE = 18,
  ROOM_COMPUBRICK = 19,
  ROOM_BOARD = 20,
  ROOM_SUB = 21,
  ROOM_ROCK = 22,
};
constexpr int kRoomKinds = 23;

// The room kinds' names, "BONE" to "ROCK" (nothing reads them).
extern const char* const SecretRoomNames[kRoomKinds];

constexpr int kMaxTriggers = 20;

// A trigger row: fires when, in a segment of its movie and from its minimum
// frame on, none of its first `count` targets is alive any more.
struct SecretRoomEntry {
  int32_t room;        // RoomKind
  int32_t substitute;  // RoomKind entered instead with the arcade rooms on, or -1
  int32_t movieNum;
  int32_t minFrame;
  int32_t count;       // 1..20
  int32_t ids[kMaxTriggers];  // the first `count` are the triggers, the rest 0
};

constexpr int kSecretRoomRows = 41;
extern const SecretRoomEntry SecretRoom[kSecretRoomRows];

// --------------------------------------------------------------- attract

enum AttractKind : int32_t {
  ATTRACT_MOVIE = 0,
  ATTRACT_DEMO = 1,       // demonstration play of a segment
  ATTRACT_PICTURE = 2,    // a still texture-memory picture
  ATTRACT_HIGHSCORE = 3,  // a high-score page
  ATTRACT_CREDITS = 4,
};

// A row whose pictures follow the options' language.
constexpr int32_t kAttractLanguageMarker = 4007955;  // 0x3D2813

// The row's source: the movie of a movie row, the base name of the picture
// ("E:\QUELFIRE\ART\GFX\KORA", for CDReadVRAM) of a picture row, else null.
union AttractSource {
  MovieDescriptor* movie;
  const char* picture;
};

struct AttractEntry {
  int32_t kind;        // AttractKind
  int32_t param;       // segment row (demo), page 0..2 (high score), or the language marker
  AttractSource source;
  int32_t startFrame;  // 0 in every row
  int32_t stop;        // stop frame (movie, demo) or duration in VBLs (picture, page)
  int32_t sound;       // played when the row starts, 0 none
  int32_t stopSound;   // AUD_STOP_LOOPS when the row ends
  int32_t door;        // a door movie leads to the next row
  // Full-screen picture shown through the door into this row, or null. Its
  // first character becomes the data drive's letter when it is loaded.
  char* firstFrame;
};

constexpr int kAttractRows = 20;
constexpr int kAttractFirstRow = 2;  // rows 0 and 1 are never played
extern AttractEntry attract_tab[kAttractRows];
