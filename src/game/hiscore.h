// The high-score and tournament tables: ten and five entries, each a fixed
// array linked into a list in descending score order. They are loaded from
// (or created with their defaults in) the registry's preference blocks at
// start-up, take the scores of a game that ends (a new score reuses the
// lowest entry's node), and are saved again once the initials are entered
// (initials.h). Also the initials-entry records the placing prepares.
//
// A stored table is taken only when its block has its exact length and its
// head and links form one list through all its entries with letters in the
// font's range; anything else (a damaged block, or a table whose head was
// not written with it) gives the defaults, saved at once.
#pragma once

#include <cstdint>

struct Ob;

// Glyph indices of the initials: 0..25 A..Z, 26 and 27 the font's two other
// glyphs; -1 a blank.
constexpr int32_t HS_BLANK = -1;
constexpr int32_t kHSGlyphs = 28;

// One entry of either table; in the registry blocks six little-endian
// int32 in this order (24 bytes).
struct HSEntry {
  int32_t letter[3];
  int32_t score;
  int32_t next;   // the next lower entry's index, -1 for the last
  int32_t owner;  // the player entering initials into it, -1 for none
};
constexpr int kHSEntryBytes = 24;

constexpr int kHSEntries = 10;
constexpr int kTournEntries = 5;

// The registry blocks.
constexpr const char* kHSBlock = "HighScores";          // 240 bytes
constexpr const char* kHSHeadBlock = "HighScoresHead";  // 4
constexpr const char* kTournBlock = "Tournament";       // 120
constexpr const char* kTournHeadBlock = "TournamentHead";  // 4

// A default row: three characters (a space for a blank) and the score.
struct HSDefault {
  char initials[4];
  int32_t score;
};
extern const HSDefault HStab[kHSEntries];
extern const HSDefault TournHStab[kTournEntries];

// Initials entry of one player (initials.h runs it).
struct HSEntryCtrl {
  int32_t letter[3];   // the initials so far, -1 where none
  int32_t count;       // the position (0..2) the next initial goes to
  int32_t done;        // finished, or nothing to enter
  int32_t hsIndex;     // the HSlist entry receiving them, -1 for none
  int32_t tournIndex;  // the Tournlist entry receiving them, -1 for none
};

extern HSEntry HSlist[kHSEntries];
extern int32_t HShead;
extern HSEntry Tournlist[kTournEntries];
extern int32_t Tournhead;
// The entry each player filled in the last initials entry, -1 for none.
extern int HShighlight[2];
extern int Tournhighlight[2];
// The letter-grid cursors of initials entry (main-bank frames 165, 166).
extern Ob* hscursor_obptr[2];
// VBLcounter when initials entry began.
extern uint32_t hsVBL;
extern HSEntryCtrl HSctrl[2];

// The letter-grid picture of initials entry.
extern const char kHSEntryPicture[];

// Once, by GameInit: both tables loaded or created, highlights cleared, the
// cursors made.
void InitHS(void);
// When a game ends: places the scores of the players who played; 1 when a
// player has initials to enter (hsVBL is then set and the letter grid
// loaded), 0 when nobody placed.
int CheckForHighScore(void);
// The entry just before the last one in list order.
int GetLastHS(void);
int GetLastTourn(void);
// Writes the four blocks: table, then head, of each table.
void SaveHS(void);

// The block writer SaveHS and InitHS use: GPR_SavePreferencesBlock, unless
// a test stands in a writer that stops part-way.
extern int (*hs_save_block)(const char* name, const void* data, int length);
