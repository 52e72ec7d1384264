// The frame-to-shoot tables, the weapons, the target types and the adaptive
// difficulty: the difficulty rows chosen by life time, players and option;
// enemies firing sooner within a level as the difficulty rises; the fire and
// reflex boundaries of graced and exact enemies and the movies' frame
// offsets; the tables' file read back (from the writer and from bytes made
// by hand, in memory and through the disc layer); damaged files refused
// with nothing taken; and the sample disc's tables.
#include "game/fts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/filesys.h"
#include "framework/options.h"
#include "game/player.h"
#include "game/game.h"
#include "game/tables.h"
#include "platform/files.h"
#include "player_fakes.h"
#include "support/platform_fixture.h"
#include "tools/disc/figures.h"
#include "tools/disc/fts.h"
#include "tools/disc/movies.h"
#include "tools/ftswriter.h"

namespace fs = std::filesystem;

namespace {

using playerfx::state;
using tools::FtsRow;
using Tables = std::array<std::vector<FtsRow>, tools::kFtsTableCount>;

constexpr int kIdle = 0, kActive = 1;
constexpr int kEasiest = 0, kMedium = 2, kHard = 3, kHardest = 4;

class Fts : public playerfx::PlayerTest {};

AlienRecord Record(int id, int type) {
  AlienRecord r{};
  r.id = int16_t(id);
  r.type = int8_t(type);
  return r;
}

// ------------------------------------------------------------ weapons, types

TEST_F(Fts, WeaponAndTypeRowsAsListed) {
  const WeaponDef& shotgun = weapon_defs[2];
  EXPECT_EQ(shotgun.magazine, 6);
  EXPECT_EQ(shotgun.people_margin_x, 1);
  EXPECT_EQ(shotgun.break_margin_y, 8);
  EXPECT_EQ(shotgun.break_limit, 8);
  EXPECT_EQ(shotgun.side[1].shot_sound2, 55);
  EXPECT_EQ(weapon_defs[1].auto_fire, 1);
  EXPECT_EQ(weapon_defs[1].side[1].mark_frame, 243);
  EXPECT_EQ(weapon_defs[0].side[0].casing_frame, 303);
  EXPECT_EQ(weapon_defs[3].magazine, 0);

  struct Row {
    int type;
    ShootableType expected;
  } rows[] = {
      {0, {1, 0, 0, 0, 1, 0, 0, 0}},       {5, {1, 2, 0, 0, 1, 11, 150, 0}},
      {47, {1, 1, 0, 0, 1, 11, 150, 0}},   {22, {1, 1, 1, 0, 1, 11, 150, 0}},
      {21, {10, 0, 0, 0, 40, 13, 0, 0}},   {34, {10, 0, 0, 1, 40, 13, 1000, 0}},
      {35, {1, 0, 0, 1, 5, 17, 100, 0}},   {39, {2, 0, 0, 0, 200, 0, 0, 0}},
      {58, {2, 0, 0, 1, 1, 12, 400, 0}},   {55, {11, 0, 0, 0, 0, 0, 0, 0}},
      {59, {7, 0, 0, 0, 2, 13, 100, 0}},   {63, {3, 1, 0, 0, 1, 10, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(std::memcmp(&shootable_type[r.type], &r.expected, sizeof(ShootableType)), 0);
  }
  for (const ShootableType& t : shootable_type) EXPECT_EQ(t.wound_score, 0);
}

// ------------------------------------------------------------- difficulty

TEST_F(Fts, TheDifficultyRowFollowsLifeTimePlayersAndOption) {
  struct Case {
    const char* what;
    int state0, state1;
    int32_t life0, life1;
    int difficulty;
    int factor, level, force2;
  } cases[] = {
      {"nobody active: every target", kIdle, kIdle, 0, 0, kMedium, 0, 3, 1},
      {"medium 3000: row 4", kActive, kIdle, 3000, 0, kMedium, 8, 3, 0},
      {"medium 7000: row 9", kActive, kIdle, 7000, 0, kMedium, -4, 3, 1},
      {"medium after a lost life: row 0", kActive, kIdle, 0, 0, kMedium, 12, 1, 0},
      {"medium 1199: row 0", kActive, kIdle, 1199, 0, kMedium, 12, 1, 0},
      {"medium 1200: row 1", kActive, kIdle, 1200, 0, kMedium, 8, 1, 0},
      {"the right player alone", kIdle, kActive, 0, 3000, kMedium, 8, 3, 0},
      {"easiest 3000: row 2", kActive, kIdle, 3000, 0, kEasiest, 4, 1, 0},
      {"hardest 3299: row 8", kActive, kIdle, 3299, 0, kHardest, 0, 3, 1},
      {"hardest 3600: row 9", kActive, kIdle, 3600, 0, kHardest, -4, 3, 1},
      {"hard 3000: row 5", kActive, kIdle, 3000, 0, kHard, 12, 3, 1},
      {"difficulty 7 plays hard", kActive, kIdle, 3000, 0, 7, 12, 3, 1},
      {"difficulty -1 plays hard", kActive, kIdle, 3000, 0, -1, 12, 3, 1},
      {"two: the shorter life sets it", kActive, kActive, 5000, 100, kMedium, 12, 1, 1},
      {"two medium 4300: row 6", kActive, kActive, 5000, 4300, kMedium, 0, 3, 1},
      {"two, long lives: row 7", kActive, kActive, 100000, 100000, kMedium, -4, 3, 1},
      {"two, compared unsigned", kActive, kActive, -1, 2000, kMedium, 4, 1, 1},
      {"two hardest 2500: row 6", kActive, kActive, 9999, 2500, kHardest, 0, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state[0] = c.state0;
    state[1] = c.state1;
    player[0].lifeTime = c.life0;
    player[1].lifeTime = c.life1;
    GameOptions.difficulty = c.difficulty;
    fts_factor = difficulty_level = force2 = 99;
    HandleFTS();
    EXPECT_EQ(fts_factor, c.factor);
    EXPECT_EQ(difficulty_level, c.level);
    EXPECT_EQ(force2, c.force2);
  }
}

TEST_F(Fts, InitialDifficultyIsLevelOneWithAThirtyFrameGrace) {
  InitFTS();
  EXPECT_EQ(difficulty_level, 1);
  EXPECT_EQ(fts_factor, 30);
  EXPECT_EQ(force2, 1);
}

// The first frame of movie 2 at which enemy 1631 (shoot frame 6380, 604 of
// movie 2) fires, for one player on medium with this life time.
int FirstFireFrame(int32_t lifeTime) {
  player[0].lifeTime = lifeTime;
  HandleFTS();
  const AlienRecord enemy = Record(1631, 6);
  for (int frame = 500; frame < 700; ++frame) {
    CurFrameDisplayed = frame;
    if (FrameToShoot(&enemy)) return frame;
  }
  return -1;
}

TEST_F(Fts, EnemiesFireSoonerWithinALevelAsTheDifficultyRises) {
  state[0] = kActive;
  GameOptions.difficulty = kMedium;
  qt0_fts[1631].shoot_frame = 6380;
  pfts = qt0_fts;
  MovieNum = 2;
  struct Row {
    int32_t lifeTime;
    int level, frame;
  } rows[] = {
      {0, 1, 616}, {1200, 1, 612}, {1800, 1, 608},                                 // rows 0-2
      {3600, 3, 616}, {4200, 3, 612}, {4800, 3, 608}, {5400, 3, 604}, {6000, 3, 600},  // rows 5-9
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lifeTime);
    EXPECT_EQ(FirstFireFrame(r.lifeTime), r.frame);
    EXPECT_EQ(difficulty_level, r.level);
  }
}

// ------------------------------------------------------------- fire, reflex

TEST_F(Fts, GracedEnemiesFireAtShootFramePlusGraceExactOnesJustAfter) {
  qt0_fts[1631].shoot_frame = 6380;  // movie 2 frame 604
  qt0_fts[1642].shoot_frame = 0;
  pfts = qt0_fts;
  MovieNum = 2;
  struct Case {
    int id, type, factor, frame, fires;
  } cases[] = {
      {1631, 6, 12, 615, 0},  {1631, 6, 12, 616, 1},    // graced: s + grace <= F
      {1631, 17, 12, 616, 1}, {1631, 21, 12, 615, 0},   // paired enemy, helicopter
      {1631, 21, 12, 616, 1},
      {1631, 6, -4, 599, 0},  {1631, 6, -4, 600, 1},    // a negative grace fires early
      {1631, 14, 12, 604, 0}, {1631, 14, 12, 605, 1},   // exact timing: s < F
      {1631, 19, 12, 604, 0}, {1631, 19, 12, 605, 1},   // a marked enemy is exact
      {1631, 23, 12, 700, 0}, {1631, 62, 12, 700, 0},   // breakable, innocent
      {1631, 51, 12, 700, 0}, {1631, 18, 12, 700, 0},   // pick-up, fire marker
      {1642, 6, 12, 9000, 0},                           // shoot frame 0: never
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.frame << " grace " << c.factor);
    fts_factor = c.factor;
    CurFrameDisplayed = c.frame;
    const AlienRecord r = Record(c.id, c.type);
    EXPECT_EQ(FrameToShoot(&r), c.fires);
  }
  pfts = nullptr;
  fts_factor = 0;
  CurFrameDisplayed = 9000;
  const AlienRecord r = Record(1631, 6);
  EXPECT_EQ(FrameToShoot(&r), 0);
  EXPECT_EQ(Reflex(&r), 0);
}

TEST_F(Fts, EachMovieShiftsItsFramesIntoTheTablesNumbering) {
  struct Case {
    int movie, offset;
  } cases[] = {{0, 0},    {1, 2841}, {2, 5776}, {3, 0},  {4, 0},  {5, 2505},
               {6, 4500}, {7, 0},    {8, 2580}, {11, 0}, {19, 0}};
  pfts = qt3_fts;
  fts_factor = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    MovieNum = c.movie;
    qt3_fts[100].shoot_frame = c.offset + 100;  // fires at the movie's frame 100
    const AlienRecord r = Record(100, 6);
    CurFrameDisplayed = 99;
    EXPECT_EQ(FrameToShoot(&r), 0);
    CurFrameDisplayed = 100;
    EXPECT_EQ(FrameToShoot(&r), 1);
  }
}

TEST_F(Fts, AReflexKillComesNineteenFramesBeforeAGracedShotTwentyOneBeforeAnExact) {
  qt0_fts[1631].shoot_frame = 6380;
  qt5_fts[3600].shoot_frame = 3000;
  qt5_fts[3601].shoot_frame = 0;
  struct Case {
    FtsEntry* table;
    int movie, id, type, factor, frame, reflex;
  } cases[] = {
      // Movie 2: graced shots at 616 (grace 12), exact ones at 605.
      {qt0_fts, 2, 1631, 6, 12, 597, 1},
      {qt0_fts, 2, 1631, 6, 12, 598, 0},
      {qt0_fts, 2, 1631, 14, 12, 584, 1},
      {qt0_fts, 2, 1631, 14, 12, 585, 0},
      {qt0_fts, 2, 1631, 19, 12, 584, 1},
      // Movie 8 counts its frames from 2582, not 2581: shots at 420.
      {qt5_fts, 8, 3600, 6, 0, 400, 1},
      {qt5_fts, 8, 3600, 6, 0, 401, 0},
      {qt5_fts, 8, 3601, 6, 0, 0, 0},  // never fires: never a reflex
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "movie " << c.movie << " type " << c.type << " at " << c.frame);
    pfts = c.table;
    MovieNum = c.movie;
    fts_factor = c.factor;
    CurFrameDisplayed = c.frame;
    const AlienRecord r = Record(c.id, c.type);
    EXPECT_EQ(Reflex(&r), c.reflex);
  }
  // The movie-8 enemy fires at frame 420 and not before.
  pfts = qt5_fts;
  MovieNum = 8;
  fts_factor = 0;
  const AlienRecord r = Record(3600, 6);
  CurFrameDisplayed = 419;
  EXPECT_EQ(FrameToShoot(&r), 0);
  CurFrameDisplayed = 420;
  EXPECT_EQ(FrameToShoot(&r), 1);
}

// --------------------------------------------------------------- the file

// The rows every table file of these tests starts from: the telling rows
// and one more row in each table.
Tables TellingTables() {
  Tables t;
  t[0] = {{1333, 100, 0, 0, 1, 6}, {1631, 6380, 0, 0, 0, 0}, {1642, 0, 1, 0, 0, 0}};
  t[1] = {{4006, 2352, 1, 4, 2, 14}, {4071, 586, 0, 20, 9, 2}};
  t[2] = {{901, 4600, 0, 0, 3, 1}};
  t[3] = {{1867, 3200, 0, 0, 0, 19}};
  t[4] = {{3503, 2320, 0, 15, 1, 62}};
  t[5] = {{3509, 4095, 0, 10, 9, 63}};
  return t;
}

bool Same(const FtsEntry& e, const FtsEntry& expected) {
  return e.shoot_frame == expected.shoot_frame && e.force2_only == expected.force2_only &&
         e.reserved == expected.reserved && e.level == expected.level && e.default_type == expected.default_type;
}

void ExpectTellingRows() {
  EXPECT_TRUE(Same(qt0_fts[1631], {6380, 0, 0, 0, 0}));
  EXPECT_TRUE(Same(qt0_fts[1642], {0, 1, 0, 0, 0}));
  EXPECT_TRUE(Same(qt1_fts[4006], {2352, 1, 4, 2, 14}));
  EXPECT_TRUE(Same(qt1_fts[4071], {586, 0, 20, 9, 2}));
  EXPECT_TRUE(Same(qt4_fts[3503], {2320, 0, 15, 1, 62}));
  EXPECT_TRUE(Same(qt5_fts[3509], {4095, 0, 10, 9, 63}));
}

TEST_F(Fts, TheTellingRowsComeBackFromTheFileAndReplaceWholeTables) {
  qt2_fts[5] = {1, 1, 1, 1, 1};  // left over from an earlier table
  const tools::Bytes file = tools::WriteFtsTables(TellingTables());
  char why[200] = "untouched";
  ASSERT_EQ(ReadFTSImage(file.data(), file.size(), why, sizeof why), 1);
  EXPECT_STREQ(why, "");
  ExpectTellingRows();
  EXPECT_TRUE(Same(qt0_fts[1333], {100, 0, 0, 1, 6}));
  EXPECT_TRUE(Same(qt3_fts[1867], {3200, 0, 0, 0, 19}));
  EXPECT_TRUE(Same(qt0_fts[1632], {0, 0, 0, 0, 0}));
  EXPECT_TRUE(Same(qt2_fts[5], {0, 0, 0, 0, 0}));
}

void Word(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}
void Text(std::vector<uint8_t>* out, const char* four) { out->insert(out->end(), four, four + 4); }

TEST_F(Fts, AFileMadeByHandIsRead) {
  // Six tables in reverse order, table 3 holding one entry, and a chunk of
  // another kind, which is passed over: 12 + 5 x 16 + 40 + 11 = 143 bytes.
  std::vector<uint8_t> b;
  Text(&b, "HIFF");
  Word(&b, 135);
  Text(&b, "FTS ");
  for (int t = 5; t >= 0; --t) {
    Text(&b, "QTAB");
    Word(&b, t == 3 ? 32 : 8);
    Word(&b, uint32_t(t));
    Word(&b, t == 3 ? 1 : 0);
    if (t == 3) {
      for (uint32_t v : {2000u, 4000u, 1u, 7u, 2u, 14u}) Word(&b, v);
    }
    if (t == 2) {
      Text(&b, "NOTE");
      Word(&b, 3);
      b.insert(b.end(), {'a', 'b', 'c'});
    }
  }
  ASSERT_EQ(b.size(), 143u);
  char why[200];
  ASSERT_EQ(ReadFTSImage(b.data(), b.size(), why, sizeof why), 1) << why;
  EXPECT_TRUE(Same(qt3_fts[2000], {4000, 1, 7, 2, 14}));
}

TEST_F(Fts, ShootFramesAreBoundByTheLastFrameOfTheTablesSegments) {
  // Row 4 of movie 2 ends at 1424 + 5776; row 6 of movie 5 at 644 + 2505;
  // row 8 of movie 6 at 3049 + 4500; row 7 of movie 5 at 1995 + 2505; row 9
  // of movie 7 at 2579; row 10 of movie 8 at 2842 + 2580.
  const int limits[kFtsTables] = {7200, 3149, 7549, 4500, 2579, 5422};
  for (int t = 0; t < kFtsTables; ++t) EXPECT_EQ(FtsFrameLimit(t), limits[t]) << t;
}

// A damage to the file of the telling rows.
struct Damage {
  const char* what;
  const char* says;  // a part of the reason given
  std::function<void(Tables*)> tables;
  std::function<void(tools::Bytes*)> bytes;
};

TEST_F(Fts, DamagedFilesAreRefusedWithNothingTaken) {
  const tools::Bytes good = tools::WriteFtsTables(TellingTables());
  char why[200];
  ASSERT_EQ(ReadFTSImage(good.data(), good.size(), why, sizeof why), 1);

  auto row5 = [](int32_t id, int32_t frame, int32_t level, int32_t type) {
    return [=](Tables* t) { (*t)[5].push_back({id, frame, 0, 0, level, type}); };
  };
  const Damage damages[] = {
      {"bad magic", "not a HIFF container", nullptr, [](tools::Bytes* b) { (*b)[3] = 'X'; }},
      {"another form", "form", nullptr, [](tools::Bytes* b) { (*b)[11] = 'X'; }},
      {"empty", "too short", nullptr, [](tools::Bytes* b) { b->clear(); }},
      {"short head", "too short", nullptr, [](tools::Bytes* b) { b->erase(b->begin() + 11, b->end()); }},
      {"cut short", "length does not match", nullptr, [](tools::Bytes* b) { b->erase(b->end() - 4, b->end()); }},
      {"cut inside a chunk", "runs past the end",
       nullptr, [](tools::Bytes* b) {
         b->erase(b->end() - 4, b->end());
         const uint32_t n = uint32_t(b->size() - 8);
         for (int i = 0; i < 4; ++i) (*b)[4 + size_t(i)] = uint8_t(n >> (8 * i));
       }},
      {"count above the entries", "do not fill",
       nullptr, [](tools::Bytes* b) { (*b)[b->size() - 24 - 4] += 1; }},
      {"id out of range", "id 4096 out of range", row5(4096, 0, 0, 0), nullptr},
      {"negative id", "id -1 out of range", [](Tables* t) { (*t)[5].insert((*t)[5].begin(), {-1, 0, 0, 0, 0, 0}); },
       nullptr},
      {"an id twice", "does not follow", row5(3509, 0, 0, 0), nullptr},
      {"level out of range", "level 10 out of range", row5(3600, 0, 10, 0), nullptr},
      {"negative level", "level -1 out of range", row5(3600, 0, -1, 0), nullptr},
      {"type out of range", "default type 64 out of range", row5(3600, 0, 0, 64), nullptr},
      {"negative type", "default type -1 out of range", row5(3600, 0, 0, -1), nullptr},
      {"negative frame", "shoot frame -5 out of range", row5(3600, -5, 0, 0), nullptr},
      {"frame past the segments", "shoot frame 5423 out of range 0..5422", row5(3600, 5423, 0, 0), nullptr},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // The damaged file also changes a valid row of the first table, which a
    // reader that took tables one by one would already have taken.
    Tables t = TellingTables();
    t[0][1].shootFrame = 1111;
    if (d.tables) d.tables(&t);
    tools::Bytes bad = tools::WriteFtsTables(t);
    if (d.bytes) d.bytes(&bad);
    why[0] = 0;
    EXPECT_EQ(ReadFTSImage(bad.data(), bad.size(), why, sizeof why), 0);
    EXPECT_NE(std::string(why).find(d.says), std::string::npos) << why;
    ExpectTellingRows();
  }

  // The table chunks themselves: a number out of range, one twice, one missing.
  using Images = std::vector<tools::FtsTableImage>;
  auto images = [](const Tables& t) {
    Images out;
    for (int i = 0; i < tools::kFtsTableCount; ++i) out.push_back({i, t[size_t(i)]});
    return out;
  };
  Tables changed = TellingTables();
  changed[0][1].shootFrame = 1111;
  Images outOfRange = images(changed), twice = images(changed), missing = images(changed);
  outOfRange[5].table = 6;
  twice[5].table = 4;
  missing.pop_back();
  const std::pair<Images, const char*> chunkDamages[] = {
      {outOfRange, "table 6 out of range"}, {twice, "table 4 given twice"}, {missing, "table 5 missing"}};
  for (const auto& [tables, says] : chunkDamages) {
    SCOPED_TRACE(says);
    const tools::Bytes bad = tools::WriteFtsFile(tables);
    EXPECT_EQ(ReadFTSImage(bad.data(), bad.size(), why, sizeof why), 0);
    EXPECT_NE(std::string(why).find(says), std::string::npos) << why;
    ExpectTellingRows();
  }
}

// ------------------------------------------------------- through the disc

class FtsDisc : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    playerfx::Reset();
    base_ = platform_->folder();
    fs::create_directories(base_ / "prog");
    fs::create_directories(base_ / "cd/QUELFIRE/MOVIES");
    // The probe movie makes the CD folder drive D: the data drive.
    tools::WriteBytes((base_ / "cd/QUELFIRE/MOVIES/1M1S.NMM").string(), tools::Bytes(16, 0));
    plat::SetDriveMap((base_ / "prog").string(), {(base_ / "cd").string()});
    _CDMode = 0;
    CDInit();
    ASSERT_EQ(drive, 'D');
  }
  void TearDown() override {
    CDClose();
    _CDMode = 0;
    plat::ResetDriveMap();
    playerfx::Release();
    HeadlessTest::TearDown();
  }
  void Put(const tools::Bytes& bytes) {
    ASSERT_TRUE(tools::WriteBytes((base_ / "cd/QUELFIRE/MOVIES/FTS.DAT").string(), bytes));
  }
  fs::path base_;
};

TEST_F(FtsDisc, TheTablesLoadFromTheDataDrive) {
  Put(tools::WriteFtsTables(TellingTables()));
  char why[300] = "untouched";
  ASSERT_EQ(LoadFTS(why, sizeof why), 1) << why;
  EXPECT_STREQ(why, "");
  ExpectTellingRows();
}

TEST_F(FtsDisc, AMissingOrDamagedFileIsRefusedWithItsName) {
  char why[300];
  EXPECT_EQ(LoadFTS(why, sizeof why), 0);
  EXPECT_STREQ(why, "File not found - 'D:\\QUELFIRE\\MOVIES\\FTS.DAT'");

  tools::Bytes bad = tools::WriteFtsTables(TellingTables());
  bad[0] = 'X';
  Put(bad);
  EXPECT_EQ(LoadFTS(why, sizeof why), 0);
  EXPECT_STREQ(why, "Damaged file - 'D:\\QUELFIRE\\MOVIES\\FTS.DAT' (the file is not a HIFF container)");
  EXPECT_TRUE(Same(qt0_fts[1631], {0, 0, 0, 0, 0}));
}

// ------------------------------------------------------- the sample disc

TEST_F(Fts, TheSampleDiscsTablesPassTheChecksWithTheTellingRows) {
  const tools::Bytes file = tools::WriteFtsTables(disc::FrameToShootTables());
  char why[200];
  ASSERT_EQ(ReadFTSImage(file.data(), file.size(), why, sizeof why), 1) << why;
  ExpectTellingRows();
}

// The disc's segments of mission movies are the game's: the same movie
// numbers, frames, tables and offsets.
TEST_F(Fts, TheSampleDiscsMissionSegmentsAreTheGames) {
  size_t k = 0;
  for (const SegmentEntry& row : segments) {
    // 1M2S plays as two rows of one table: the disc takes them as one.
    if (row.fts == nullptr || (row.movieNum == 1 && row.firstFrame != 0)) continue;
    ASSERT_LT(k, disc::kFtsSegments.size());
    const disc::FtsSegment& seg = disc::kFtsSegments[k++];
    SCOPED_TRACE(seg.file);
    EXPECT_EQ(seg.movieNum, row.movieNum);
    EXPECT_EQ(FtsTables[seg.table], row.fts);
    EXPECT_EQ(seg.offset, FtsMovieOffset(row.movieNum));
    EXPECT_EQ(seg.firstFrame, row.firstFrame);
    EXPECT_EQ(seg.lastFrame, row.movieNum == 1 ? 2934 : row.lastFrame);
    const disc::MovieInfo* info = disc::FindMovie(seg.file);
    ASSERT_NE(info, nullptr);
    EXPECT_GE(info->lastStop, seg.lastFrame);
  }
  EXPECT_EQ(k, disc::kFtsSegments.size());
}

// Every target of a mission movie has its row in the table of each segment
// it is seen in: its figure's type, always present, and an enemy that fires
// does so while it is in sight and the guns are read at every grace the
// difficulty gives, and no sooner than a second after it appears at the
// first difficulty row (grace 12). Ids no figure uses are empty but for the rows the tables are known by.
TEST_F(Fts, TheSampleDiscsRowsTimeTheMissionFiguresWhileTheyAreInSight) {
  const tools::Bytes file = tools::WriteFtsTables(disc::FrameToShootTables());
  ASSERT_EQ(ReadFTSImage(file.data(), file.size(), nullptr, 0), 1);
  std::array<std::vector<bool>, kFtsTables> used;
  for (auto& u : used) u.assign(kFtsIds, false);
  int enemies = 0, firing = 0;
  for (const disc::FtsSegment& seg : disc::kFtsSegments) {
    const disc::Scene scene = disc::SceneOf(*disc::FindMovie(seg.file));
    for (const disc::Figure& f : scene.figures) {
      if (f.id < 0 || f.firstFrame > seg.lastFrame || f.lastFrame < seg.firstFrame) continue;
      SCOPED_TRACE(testing::Message() << seg.file << " id " << f.id);
      const FtsEntry& e = FtsTables[seg.table][f.id];
      used[size_t(seg.table)][size_t(f.id)] = true;
      EXPECT_EQ(e.default_type, f.type);
      EXPECT_EQ(e.level, 0);
      EXPECT_EQ(e.force2_only, 0);
      const bool enemy = f.type == disc::kGunmanType || f.type == disc::kDroneType;
      if (!enemy) {
        EXPECT_EQ(e.shoot_frame, 0);
        continue;
      }
      ++enemies;
      if (e.shoot_frame == 0) continue;
      ++firing;
      const int s = e.shoot_frame - seg.offset;
      EXPECT_GE(s + disc::kLeastGrace, f.firstFrame + disc::kLeastShowing);
      EXPECT_LE(s + disc::kMostGrace, f.lastFrame);
      // Never while the guns are not read: the opening and closing frames.
      EXPECT_GE(s + disc::kLeastGrace, disc::OpeningFrames(seg.movieNum));
      EXPECT_LT(s + disc::kMostGrace, disc::ClosingFrame(seg.movieNum, scene.frames));
      EXPECT_GE(s + 12, f.firstFrame + 15);
    }
  }
  // Nearly every enemy fires: only one seen too briefly (cut by the end of
  // its movie's play) does not.
  EXPECT_GT(enemies, 100);
  EXPECT_GE(firing, enemies * 9 / 10);

  const std::pair<int, int> known[] = {{0, 1631}, {0, 1642}, {1, 4006}, {1, 4071}, {4, 3503}, {5, 3509}};
  for (const auto& [t, id] : known) used[size_t(t)][size_t(id)] = true;
  for (int t = 0; t < kFtsTables; ++t) {
    for (int id = 0; id < kFtsIds; ++id) {
      if (!used[size_t(t)][size_t(id)]) {
        EXPECT_TRUE(Same(FtsTables[t][id], {0, 0, 0, 0, 0})) << t << " " << id;
      }
    }
  }
}

}  // namespace
