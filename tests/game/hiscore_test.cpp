// The score tables: the default tables and their registry bytes at a first
// start, the scores of a game placed in each table (ties, node reuse, the
// tournament's one-player rule), the letter-grid picture loaded only when
// somebody placed, the byte images of a save and the same tables after a
// restart, damaged or inconsistent blocks giving the defaults, and saves
// stopped between their block writes.
#include "game/hiscore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "framework/gameloop.h"
#include "framework/ob.h"
#include "framework/plotfn.h"
#include "framework/prefs.h"
#include "game/money.h"
#include "game/player.h"
#include "platform/registry.h"
#include "tools/vmcwriter.h"
#include "tools/vmpwriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One entry as its six fields: letters, score, next, owner.
struct Row {
  int32_t l0, l1, l2, score, next, owner;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.l0 << "," << r.l1 << "," << r.l2 << " " << r.score << " next " << r.next << " owner "
            << r.owner << "}";
}

Bytes Image(const std::vector<Row>& rows) {
  Bytes b;
  for (const Row& r : rows)
    for (int32_t v : {r.l0, r.l1, r.l2, r.score, r.next, r.owner})
      for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
  return b;
}

Bytes Head(int32_t h) {
  const uint32_t v = uint32_t(h);
  return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// The default tables as the first start stores them (owners 0).
const std::vector<Row> kDefaultHS = {
    {0, 0, 0, 117250, 1, 0}, {1, 1, 1, 96450, 2, 0}, {2, 2, 2, 91875, 3, 0}, {3, 3, 3, 70125, 4, 0},
    {4, 4, 4, 63500, 5, 0},  {5, 5, 5, 55975, 6, 0}, {6, 6, 6, 41350, 7, 0}, {7, 7, 7, 34625, 8, 0},
    {8, 8, 8, 27625, 9, 0},  {9, 9, 9, 17550, -1, 0},
};
const std::vector<Row> kDefaultTourn = {
    {10, 10, 10, 50000, 1, 0}, {11, 11, 11, 50000, 2, 0}, {12, 12, 12, 50000, 3, 0},
    {13, 13, 13, 50000, 4, 0}, {14, 14, 14, 50000, -1, 0},
};

// A valid high-score table in a shuffled array order: the list runs
// 3 7 0 9 1 5 2 8 6 4; letters at both ends of their range.
const std::vector<Row> kShuffled = {
    {2, 2, 2, 800, 9, 1},   {4, 4, 4, 600, 5, 1},   {6, 6, 6, 400, 8, -1}, {0, -1, 27, 1000, 7, -1},
    {9, 9, 9, 100, -1, 0},  {5, 5, 5, 500, 2, 0},   {8, 8, 8, 200, 4, 0},  {1, 1, 1, 900, 0, 0},
    {7, 7, 7, 300, 6, 0},   {3, 3, 3, 700, 1, 0},
};

class HiScore : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    ob_mem_init();
    for (int p = 0; p < 2; ++p) {
      player[p] = PlayerRecord{};
      PlayerContinues[p] = 0;
    }
    bDrawBackground = 0;
    VBLcounter = 4242;
  }
  void TearDown() override {
    hs_save_block = GPR_SavePreferencesBlock;
    plat::SetRegistryFault(plat::kRegistryNoFault);
    BankTest::TearDown();
  }

  static Bytes Stored(const char* name) {
    Bytes b(1024);
    b.resize(size_t(GPR_GetPreferencesBlock(name, b.data(), int(b.size()))));
    return b;
  }
  static void Store(const char* name, const Bytes& b) {
    ASSERT_EQ(GPR_SavePreferencesBlock(name, b.data(), int(b.size())), 1);
  }
  static std::vector<Row> Rows(const HSEntry* list, int n) {
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) {
      const HSEntry& e = list[i];
      rows.push_back({e.letter[0], e.letter[1], e.letter[2], e.score, e.next, e.owner});
    }
    return rows;
  }
  // List order, by index (at most one walk of the array).
  static std::vector<int> Ranks(const HSEntry* list, int n, int32_t head) {
    std::vector<int> r;
    for (int32_t at = head; at >= 0 && at < n && int(r.size()) < n; at = list[at].next) r.push_back(at);
    return r;
  }
  static std::vector<int> HSRanks() { return Ranks(HSlist, kHSEntries, HShead); }
  static std::vector<int> TournRanks() { return Ranks(Tournlist, kTournEntries, Tournhead); }

  // The module's tables overwritten, as at a new start of the program.
  static void Scribble() {
    for (HSEntry& e : HSlist) e = HSEntry{{77, 77, 77}, 77, 77, 77};
    for (HSEntry& e : Tournlist) e = HSEntry{{77, 77, 77}, 77, 77, 77};
    HShead = Tournhead = 77;
  }

  void Played(int p, int32_t score, int continues = 0) {
    player[p].hasPlayed = 1;
    player[p].score = score;
    PlayerContinues[p] = continues;
  }

  // A still picture whose first texel (page 24, texel 0 of row 0) is `v`.
  void WritePicture(const std::string& name, uint8_t v) {
    const std::string dir = folder() + "/QUELFIRE/ART/GFX/";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(tools::WriteVmcFile(dir + name + ".VMC", tools::VmcBlocksFromTexels(1024, 256, 2, 1, {v, v})));
    ASSERT_TRUE(tools::WriteVmpFile(dir + name + ".VMP", {}));
  }
  static uint8_t FirstBackgroundTexel() { return bitmap[24 * kTexturePageBytes]; }
};

// ----------------------------------------------------------- defaults

TEST_F(HiScore, AFirstStartStoresTheDefaultTablesByteForByte) {
  InitHS();
  EXPECT_EQ(Rows(HSlist, kHSEntries), kDefaultHS);
  EXPECT_EQ(Rows(Tournlist, kTournEntries), kDefaultTourn);
  EXPECT_EQ(HShead, 0);
  EXPECT_EQ(Tournhead, 0);

  const Bytes hs = Stored("HighScores");
  ASSERT_EQ(hs.size(), 240u);
  EXPECT_EQ(hs, Image(kDefaultHS));
  // Entry 0 and entry 9 as bytes: AAA 117250 (0x1CA02) next 1; JJJ 17550
  // (0x448E), the last.
  EXPECT_EQ(Bytes(hs.begin(), hs.begin() + 24), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                                      0x02, 0xCA, 0x01, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(hs.begin() + 216, hs.end()), (Bytes{9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0,  //
                                                     0x8E, 0x44, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
  EXPECT_EQ(Stored("HighScoresHead"), (Bytes{0, 0, 0, 0}));
  const Bytes tourn = Stored("Tournament");
  ASSERT_EQ(tourn.size(), 120u);
  EXPECT_EQ(tourn, Image(kDefaultTourn));
  // KKK 50000 (0xC350).
  EXPECT_EQ(Bytes(tourn.begin(), tourn.begin() + 16), (Bytes{10, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 0x50, 0xC3, 0, 0}));
  EXPECT_EQ(Stored("TournamentHead"), (Bytes{0, 0, 0, 0}));

  EXPECT_EQ(HShighlight[0], -1);
  EXPECT_EQ(HShighlight[1], -1);
  EXPECT_EQ(Tournhighlight[0], -1);
  EXPECT_EQ(Tournhighlight[1], -1);
  // The cursors: hidden, sized from frames 165 (12 x 18) and 166 (16 x 22),
  // hot spots at their centres.
  for (int p = 0; p < 2; ++p) {
    const Ob* c = hscursor_obptr[p];
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->flags, 15);
    EXPECT_EQ(c->priority, 3000);
    EXPECT_EQ(c->type, OB_PLAIN);
  }
  EXPECT_EQ(hscursor_obptr[0]->pixw, 12);
  EXPECT_EQ(hscursor_obptr[0]->pixh, 18);
  EXPECT_EQ(hscursor_obptr[0]->xhotspot, 6);
  EXPECT_EQ(hscursor_obptr[0]->yhotspot, 9);
  EXPECT_EQ(hscursor_obptr[1]->xhotspot, 8);
  EXPECT_EQ(hscursor_obptr[1]->yhotspot, 11);
}

// ------------------------------------------------------------- placing

TEST_F(HiScore, AGamesScoresTakeTheirPlacesInEachTable) {
  struct Case {
    const char* what;
    bool played0;
    int32_t score0;
    int continues0;
    bool played1;
    int32_t score1;
    int result;
    std::vector<int> hsRanks, tournRanks;
    int hsIndex[2], tournIndex[2];
  };
  const std::vector<int> hs0 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, t0 = {0, 1, 2, 3, 4};
  const Case cases[] = {
      {"equal to the lowest: no place", true, 17550, 0, false, 0, 0, hs0, t0, {-1, -1}, {-1, -1}},
      // The lowest entry's node (9) is reused at the top of both tables.
      {"above the top", true, 200000, 0, false, 0, 1, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}, {4, 0, 1, 2, 3}, {9, -1},
       {4, -1}},
      {"between FFF and EEE, continued: no tournament", true, 60000, 1, false, 0, 1,
       {0, 1, 2, 3, 4, 9, 5, 6, 7, 8}, t0, {9, -1}, {-1, -1}},
      {"equal to the tournament's scores", true, 50000, 0, false, 0, 1, {0, 1, 2, 3, 4, 5, 9, 6, 7, 8}, t0,
       {9, -1}, {-1, -1}},
      {"the right player alone", false, 0, 0, true, 50001, 1, {0, 1, 2, 3, 4, 5, 9, 6, 7, 8}, {4, 0, 1, 2, 3},
       {-1, 9}, {-1, 4}},
      // Both beat only JJJ: one place, the left player keeps it on a tie.
      {"both beat the lowest, tie", true, 20000, 0, true, 20000, 1, hs0, t0, {9, -1}, {-1, -1}},
      // The right player's insertion reuses the left player's new entry.
      {"both beat the lowest, the right higher", true, 20000, 0, true, 25000, 1, hs0, t0, {-1, 9}, {-1, -1}},
      // Equal scores above BBB: the left player first, the right one's node
      // the lowest at its turn (8).
      {"equal scores above BBB", true, 100000, 0, true, 100000, 1, {0, 9, 8, 1, 2, 3, 4, 5, 6, 7}, t0, {9, 8},
       {-1, -1}},
      {"a two-player game never enters the tournament", true, 200000, 0, true, 0, 1,
       {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}, t0, {9, -1}, {-1, -1}},
      {"nobody played", false, 300000, 0, false, 300000, 0, hs0, t0, {-1, -1}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitHS();  // the defaults from the store: CheckForHighScore saves nothing
    for (int p = 0; p < 2; ++p) player[p] = PlayerRecord{};
    if (c.played0) Played(0, c.score0, c.continues0);
    if (c.played1) Played(1, c.score1);
    bDrawBackground = 0;
    VBLcounter = 5000;

    EXPECT_EQ(CheckForHighScore(), c.result);
    EXPECT_EQ(HSRanks(), c.hsRanks);
    EXPECT_EQ(TournRanks(), c.tournRanks);
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(HSctrl[p].hsIndex, c.hsIndex[p]) << p;
      EXPECT_EQ(HSctrl[p].tournIndex, c.tournIndex[p]) << p;
      EXPECT_EQ(HSctrl[p].done, c.hsIndex[p] == -1 && c.tournIndex[p] == -1) << p;
      EXPECT_EQ(HSctrl[p].count, 0);
      EXPECT_EQ(HSctrl[p].letter[0], -1);
      EXPECT_EQ(HSctrl[p].letter[2], -1);
      if (c.hsIndex[p] != -1) {
        EXPECT_EQ(HSlist[c.hsIndex[p]].owner, p);
        EXPECT_EQ(HSlist[c.hsIndex[p]].score, p == 0 ? c.score0 : c.score1);
        EXPECT_EQ(HSlist[c.hsIndex[p]].letter[0], c.hsIndex[p]);  // letters kept until entry
      }
      if (c.tournIndex[p] != -1) {
        EXPECT_EQ(Tournlist[c.tournIndex[p]].owner, p);
      }
    }
    // Somebody placed: the entry's clock starts and its picture is asked for.
    EXPECT_EQ(bDrawBackground, c.result);
    if (c.result) {
      EXPECT_EQ(hsVBL, 5000u);
    }
    EXPECT_EQ(Stored("HighScores"), Image(kDefaultHS));  // nothing saved
  }
}

TEST_F(HiScore, TheLetterGridIsLoadedOnlyWhenNoPictureIsUp) {
  WritePicture("HSENTRY", 0x5A);
  InitHS();
  Played(0, 10);
  EXPECT_EQ(CheckForHighScore(), 0);
  EXPECT_EQ(FirstBackgroundTexel(), 0);

  Played(0, 100000);
  EXPECT_EQ(CheckForHighScore(), 1);
  EXPECT_EQ(bDrawBackground, 1);
  EXPECT_EQ(FirstBackgroundTexel(), 0x5A);

  bitmap[24 * kTexturePageBytes] = 0;
  InitHS();
  EXPECT_EQ(CheckForHighScore(), 1);  // the flag still set: no new load
  EXPECT_EQ(FirstBackgroundTexel(), 0);
}

// ------------------------------------------------- saving and loading

TEST_F(HiScore, ASaveStoresTheTablesAndARestartLoadsThemBack) {
  InitHS();
  Played(0, 200000);
  ASSERT_EQ(CheckForHighScore(), 1);
  for (int k = 0; k < 3; ++k) HSlist[9].letter[k] = Tournlist[4].letter[k] = 23 + k;  // XYZ
  SaveHS();

  std::vector<Row> hs;
  for (int i = 0; i < 9; ++i) hs.push_back({i, i, i, kDefaultHS[size_t(i)].score, i == 8 ? -1 : i + 1, -1});
  hs.push_back({23, 24, 25, 200000, 0, 0});
  std::vector<Row> tourn;
  for (int i = 0; i < 4; ++i) tourn.push_back({10 + i, 10 + i, 10 + i, 50000, i == 3 ? -1 : i + 1, -1});
  tourn.push_back({23, 24, 25, 200000, 0, 0});
  const Bytes hsBytes = Stored("HighScores");
  EXPECT_EQ(hsBytes, Image(hs));
  // XYZ, 200000 (0x30D40), next 0, owner 0.
  EXPECT_EQ(Bytes(hsBytes.begin() + 216, hsBytes.end()), (Bytes{23, 0, 0, 0, 24, 0, 0, 0, 25, 0, 0, 0,  //
                                                                0x40, 0x0D, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Stored("HighScoresHead"), (Bytes{9, 0, 0, 0}));
  EXPECT_EQ(Stored("Tournament"), Image(tourn));
  EXPECT_EQ(Stored("TournamentHead"), (Bytes{4, 0, 0, 0}));

  Scribble();
  InitHS();
  EXPECT_EQ(Rows(HSlist, kHSEntries), hs);
  EXPECT_EQ(Rows(Tournlist, kTournEntries), tourn);
  EXPECT_EQ(HShead, 9);
  EXPECT_EQ(Tournhead, 4);
  EXPECT_EQ(GetLastHS(), 7);
  EXPECT_EQ(GetLastTourn(), 2);
  EXPECT_EQ(Stored("HighScores"), hsBytes);  // a good table is not rewritten
}

TEST_F(HiScore, AValidTableInAnyArrayOrderLoadsAsStored) {
  Store("HighScores", Image(kShuffled));
  Store("HighScoresHead", Head(3));
  InitHS();
  EXPECT_EQ(Rows(HSlist, kHSEntries), kShuffled);
  EXPECT_EQ(HSRanks(), (std::vector<int>{3, 7, 0, 9, 1, 5, 2, 8, 6, 4}));
  EXPECT_EQ(GetLastHS(), 6);
  EXPECT_EQ(Stored("HighScores"), Image(kShuffled));

  // Without a head block (an empty one reads as missing) the head is the
  // first entry.
  std::vector<Row> fromZero = kDefaultHS;
  fromZero[4].score = 1;
  Store("HighScores", Image(fromZero));
  Store("HighScoresHead", Bytes{});
  ASSERT_EQ(GPR_GetPreferencesBlock("HighScoresHead", &HShead, 4), 0);
  HShead = 5;
  InitHS();
  EXPECT_EQ(HShead, 0);
  EXPECT_EQ(HSlist[4].score, 1);
}

TEST_F(HiScore, DamagedOrInconsistentBlocksGiveTheDefaults) {
  struct Case {
    const char* what;
    bool tournament;
    Bytes table, head;
  };
  auto shuffled = [](int entry, int field, int32_t v) {
    std::vector<Row> rows = kShuffled;
    int32_t* f[6] = {&rows[size_t(entry)].l0,   &rows[size_t(entry)].l1,   &rows[size_t(entry)].l2,
                     &rows[size_t(entry)].score, &rows[size_t(entry)].next, &rows[size_t(entry)].owner};
    *f[field] = v;
    return Image(rows);
  };
  Bytes shortTable = Image(kShuffled);
  shortTable.pop_back();
  Bytes longTable = Image(kShuffled);
  longTable.push_back(0);
  std::vector<Row> tournCycle = kDefaultTourn;
  tournCycle[3].next = 1;
  std::vector<Row> tournShort = kDefaultTourn;
  Bytes tournShortBytes = Image(tournShort);
  tournShortBytes.resize(96);
  const Case cases[] = {
      {"a table one byte short", false, shortTable, Head(3)},
      {"a table one byte long", false, longTable, Head(3)},
      {"a head past the table", false, Image(kShuffled), Head(10)},
      {"a head of -1", false, Image(kShuffled), Head(-1)},
      {"a head that is not the list's first entry", false, Image(kShuffled), Head(7)},
      {"a head block of three bytes", false, Image(kShuffled), Bytes{3, 0, 0}},
      {"a cycle", false, shuffled(4, 4, 3), Head(3)},
      {"a list that ends early", false, shuffled(8, 4, -1), Head(3)},
      {"a link past the table", false, shuffled(0, 4, 10), Head(3)},
      {"a link of -2", false, shuffled(0, 4, -2), Head(3)},
      {"a letter past the font", false, shuffled(5, 1, 28), Head(3)},
      {"a letter below the blank", false, shuffled(2, 0, -2), Head(3)},
      {"a letter far out", false, shuffled(9, 2, 136), Head(3)},
      {"a tournament cycle", true, Image(tournCycle), Head(0)},
      {"a tournament block of four entries", true, tournShortBytes, Head(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitHS();  // both tables valid (defaults) before the damage
    Store(c.tournament ? "Tournament" : "HighScores", c.table);
    Store(c.tournament ? "TournamentHead" : "HighScoresHead", c.head);
    Scribble();
    InitHS();
    if (c.tournament) {
      EXPECT_EQ(Rows(Tournlist, kTournEntries), kDefaultTourn);
      EXPECT_EQ(Tournhead, 0);
      EXPECT_EQ(Stored("Tournament"), Image(kDefaultTourn));
      EXPECT_EQ(Stored("TournamentHead"), Head(0));
      EXPECT_EQ(Rows(HSlist, kHSEntries), kDefaultHS);  // the other table as stored
    } else {
      EXPECT_EQ(Rows(HSlist, kHSEntries), kDefaultHS);
      EXPECT_EQ(HShead, 0);
      EXPECT_EQ(Stored("HighScores"), Image(kDefaultHS));  // the defaults saved over the damage
      EXPECT_EQ(Stored("HighScoresHead"), Head(0));
    }
  }
}

// A block writer that stops for good after `allowed` writes, the stopping
// one left as a crash leaves it (its temporary file written, never renamed).
int allowedWrites = 0;
int StoppingWriter(const char* name, const void* data, int length) {
  if (allowedWrites < 0) return 0;
  if (allowedWrites-- > 0) return GPR_SavePreferencesBlock(name, data, length);
  plat::SetRegistryFault(plat::kRegistryCrashBeforeRename);
  GPR_SavePreferencesBlock(name, data, length);
  plat::SetRegistryFault(plat::kRegistryNoFault);
  return 0;
}

TEST_F(HiScore, ASaveStoppedBetweenItsWritesNeverLoadsHalfWritten) {
  // After 200000 in a one-player game both tables have new heads (9 and 4);
  // after 60000 with a continue only the high scores change, head kept.
  struct Case {
    int32_t score;
    int continues;
    int allowed;  // block writes done before the stop
    bool newHS, newTourn;  // what the restart loads: the new table or the old
  };
  const Case cases[] = {
      {200000, 0, 0, false, false},
      // Table written, head not: the pair does not match and is refused.
      {200000, 0, 1, false, false},
      {200000, 0, 2, true, false},
      {200000, 0, 3, true, false},
      {200000, 0, 4, true, true},
      // The head unchanged: the table alone is the whole new pair.
      {60000, 1, 0, false, false},
      {60000, 1, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.score << " after " << c.allowed << " writes");
    hs_save_block = GPR_SavePreferencesBlock;
    Store("HighScores", Image(kDefaultHS));
    Store("HighScoresHead", Head(0));
    Store("Tournament", Image(kDefaultTourn));
    Store("TournamentHead", Head(0));
    InitHS();
    Played(0, c.score, c.continues);
    ASSERT_EQ(CheckForHighScore(), 1);
    const std::vector<Row> newHS = Rows(HSlist, kHSEntries), newTourn = Rows(Tournlist, kTournEntries);
    const int32_t newHSHead = HShead, newTournHead = Tournhead;

    allowedWrites = c.allowed;
    hs_save_block = StoppingWriter;
    SaveHS();
    hs_save_block = GPR_SavePreferencesBlock;

    Scribble();
    InitHS();
    EXPECT_EQ(Rows(HSlist, kHSEntries), c.newHS ? newHS : kDefaultHS);
    EXPECT_EQ(HShead, c.newHS ? newHSHead : 0);
    EXPECT_EQ(Rows(Tournlist, kTournEntries), c.newTourn ? newTourn : kDefaultTourn);
    EXPECT_EQ(Tournhead, c.newTourn ? newTournHead : 0);
  }
}

}  // namespace
