// The high-score and tournament tables (hiscore.h): their defaults, their
// registry blocks (written and read field by field, little-endian), the
// check of a stored table, and the placing of a game's scores.
#include "game/hiscore.h"

#include "display/vmc.h"
#include "engine/byteorder.h"
#include "framework/gameloop.h"
#include "framework/ob.h"
#include "framework/plotfn.h"
#include "framework/prefs.h"
#include "game/framedefs.h"
#include "game/gfx.h"
#include "game/money.h"
#include "game/player.h"

const HSDefault HStab[kHSEntries] = {
    {"AAA", 117250}, {"BBB", 96450}, {"CCC", 91875}, {"DDD", 70125}, {"EEE", 63500},
    {"FFF", 55975},  {"GGG", 41350}, {"HHH", 34625}, {"III", 27625}, {"JJJ", 17550},
};
const HSDefault TournHStab[kTournEntries] = {
    {"KKK", 50000}, {"LLL", 50000}, {"MMM", 50000}, {"NNN", 50000}, {"OOO", 50000},
};

HSEntry HSlist[kHSEntries];
int32_t HShead = 0;
HSEntry Tournlist[kTournEntries];
int32_t Tournhead = 0;
int HShighlight[2] = {-1, -1};
int Tournhighlight[2] = {-1, -1};
Ob* hscursor_obptr[2] = {nullptr, nullptr};
uint32_t hsVBL = 0;
HSEntryCtrl HSctrl[2];

const char kHSEntryPicture[] = "E:\\QUELFIRE\\ART\\GFX\\HSENTRY";

int (*hs_save_block)(const char* name, const void* data, int length) = GPR_SavePreferencesBlock;

namespace {

constexpr int kMaxEntries = kHSEntries;
constexpr int kCursorFrame = 165;  // + player
constexpr int16_t kCursorPriority = 3000;
constexpr int16_t kCursorFlags = 15;  // hidden

// One table and what it is stored as.
struct Table {
  HSEntry* list;
  int32_t* head;
  int entries;
  const HSDefault* defaults;
  const char* block;
  const char* headBlock;
};
const Table kHS{HSlist, &HShead, kHSEntries, HStab, kHSBlock, kHSHeadBlock};
const Table kTourn{Tournlist, &Tournhead, kTournEntries, TournHStab, kTournBlock, kTournHeadBlock};

int32_t DefaultLetter(char c) { return c == ' ' ? HS_BLANK : int32_t(c - 'A'); }

void Save(const Table& t) {
  uint8_t bytes[kMaxEntries * kHSEntryBytes];
  for (int i = 0; i < t.entries; ++i) {
    const HSEntry& e = t.list[i];
    const int32_t fields[6] = {e.letter[0], e.letter[1], e.letter[2], e.score, e.next, e.owner};
    for (int f = 0; f < 6; ++f) PutLe32(bytes + i * kHSEntryBytes + 4 * f, uint32_t(fields[f]));
  }
  uint8_t head[4];
  PutLe32(head, uint32_t(*t.head));
  // The table first, then its head; each write is whole or not at all. A
  // save stopped between the two leaves a pair that still matches (the head
  // did not change) or a head that does not start the stored list, which
  // the next load refuses.
  hs_save_block(t.block, bytes, t.entries * kHSEntryBytes);
  hs_save_block(t.headBlock, head, 4);
}

void MakeDefaults(const Table& t) {
  for (int i = 0; i < t.entries; ++i) {
    HSEntry& e = t.list[i];
    for (int k = 0; k < 3; ++k) e.letter[k] = DefaultLetter(t.defaults[i].initials[k]);
    e.score = t.defaults[i].score;
    e.next = i + 1;
    e.owner = 0;
  }
  *t.head = 0;
  t.list[t.entries - 1].next = -1;
}

// A stored table is one list from its head through every entry exactly
// once, ending with -1, and every letter a glyph or a blank.
bool ValidTable(const HSEntry* list, int entries, int32_t head) {
  bool seen[kMaxEntries] = {};
  int32_t at = head;
  for (int n = 0; n < entries; ++n) {
    if (at < 0 || at >= entries || seen[at]) return false;
    seen[at] = true;
    for (int32_t letter : list[at].letter)
      if (letter < HS_BLANK || letter >= kHSGlyphs) return false;
    at = list[at].next;
  }
  return at == -1;
}

bool Load(const Table& t) {
  uint8_t bytes[kMaxEntries * kHSEntryBytes];
  if (!GPR_GetExactPreferencesBlock(t.block, bytes, t.entries * kHSEntryBytes)) return false;
  HSEntry list[kMaxEntries];
  for (int i = 0; i < t.entries; ++i) {
    const uint8_t* p = bytes + i * kHSEntryBytes;
    int32_t* fields[6] = {&list[i].letter[0], &list[i].letter[1], &list[i].letter[2],
                          &list[i].score,     &list[i].next,      &list[i].owner};
    for (int f = 0; f < 6; ++f) *fields[f] = int32_t(Le32(p + 4 * f));
  }
  // A missing head block leaves the head at the first entry.
  int32_t head = 0;
  uint8_t headBytes[4];
  if (GPR_GetExactPreferencesBlock(t.headBlock, headBytes, 4)) head = int32_t(Le32(headBytes));
  if (!ValidTable(list, t.entries, head)) return false;
  for (int i = 0; i < t.entries; ++i) t.list[i] = list[i];
  *t.head = head;
  return true;
}

void LoadOrCreate(const Table& t) {
  if (Load(t)) return;
  MakeDefaults(t);
  Save(t);
}

int GetLast(const Table& t) {
  int32_t prev = *t.head;
  int32_t cur = t.list[prev].next;
  while (t.list[cur].next != -1) {
    prev = cur;
    cur = t.list[cur].next;
  }
  return prev;
}

// Inserts player p's score before the first entry that scores strictly
// lower, reusing the lowest entry's node; no entry lower, no place.
void Place(const Table& t, int p, int32_t score) {
  int32_t prev = -1;
  for (int32_t e = *t.head; e != -1; prev = e, e = t.list[e].next) {
    if (t.list[e].score >= score) continue;
    const int penult = GetLast(t);
    const int32_t last = t.list[penult].next;
    t.list[penult].next = -1;
    t.list[last].next = last == e ? -1 : e;
    if (prev == -1) {
      *t.head = last;
    } else {
      t.list[prev].next = last;
    }
    t.list[last].owner = p;
    t.list[last].score = score;
    return;
  }
}

}  // namespace

void InitHS(void) {
  LoadOrCreate(kHS);
  LoadOrCreate(kTourn);
  for (int p = 0; p < 2; ++p) {
    HShighlight[p] = -1;
    Tournhighlight[p] = -1;
  }
  for (int p = 0; p < 2; ++p) {
    Ob* cursor = ob_add(OB_PLAIN);
    const int frame = kCursorFrame + p;
    const FrameDef& d = gfx_frame_def[size_t(frame)];
    const ObDef def{0, 0, int16_t(d.width), int16_t(d.height), int16_t(d.width / 2), int16_t(d.height / 2),
                    gfx_frames[frame], 0, kCursorFlags};
    ob_init(cursor, &def);
    ob_set_priority(cursor, kCursorPriority);
    hscursor_obptr[p] = cursor;
  }
}

int GetLastHS(void) { return GetLast(kHS); }
int GetLastTourn(void) { return GetLast(kTourn); }

int CheckForHighScore(void) {
  for (HSEntryCtrl& c : HSctrl) {
    c.letter[0] = c.letter[1] = c.letter[2] = HS_BLANK;
    c.count = 0;
    c.done = 0;
  }

  for (HSEntry& e : HSlist) e.owner = -1;
  for (int p = 0; p < 2; ++p)
    if (player[p].hasPlayed) Place(kHS, p, player[p].score);
  HSctrl[0].hsIndex = HSctrl[1].hsIndex = -1;
  for (int i = 0; i < kHSEntries; ++i)
    if (HSlist[i].owner != -1) HSctrl[HSlist[i].owner].hsIndex = i;

  // The tournament: one-player games without a continue.
  for (HSEntry& e : Tournlist) e.owner = -1;
  for (int p = 0; p < 2; ++p)
    if (player[p].hasPlayed && !player[1 - p].hasPlayed && PlayerContinues[p] == 0)
      Place(kTourn, p, player[p].score);
  HSctrl[0].tournIndex = HSctrl[1].tournIndex = -1;
  for (int i = 0; i < kTournEntries; ++i)
    if (Tournlist[i].owner != -1) HSctrl[Tournlist[i].owner].tournIndex = i;

  for (HSEntryCtrl& c : HSctrl)
    if (c.hsIndex == -1 && c.tournIndex == -1) c.done = 1;
  if (HSctrl[0].done && HSctrl[1].done) return 0;

  hsVBL = VBLcounter;
  if (bDrawBackground == 0) {
    bDrawBackground = 1;
    CDReadVRAM(kHSEntryPicture);
  }
  return 1;
}

void SaveHS(void) {
  Save(kHS);
  Save(kTourn);
}
