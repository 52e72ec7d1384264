// Initials entry and the score pages: the cell under a point, the entry
// screen's first frame (count-down, cursor, gun box, score, blinking
// underlines), initials shot at cell positions worked out from the grid
// (letters, the fourth replacing the third, blank, delete, end, points off
// the grid), both players at once, the 30-second limit, the score pages with
// their highlights, blanks and capped scores, each page's own picture, and
// the sample disc's score pictures.
#include "game/initials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "display/vmc.h"
#include "engine/task.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gamehooks.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/ob.h"
#include "framework/plotfn.h"
#include "framework/prefs.h"
#include "game/game.h"
#include "game/hiscore.h"
#include "game/money.h"
#include "game/player.h"
#include "media/soundtask.h"
#include "tools/disc/scores.h"
#include "tools/vmcwriter.h"
#include "tools/vmpwriter.h"

namespace {

using gametest::Drawn;
constexpr int kOwn = 17025;    // the fixture font's CLUT on the main bank's row
constexpr int kYellow = 296;   // YELLOW_CLUT
constexpr int kBlue = 232;     // BLUE_CLUT
constexpr uint32_t kStart = 1024;  // hsVBL; bit 0x20 clear

// Cell centres: columns x 63 91 118 147 173 202 229 257, rows y 59 90 122 153.
struct Pt {
  int x, y;
};
constexpr Pt kA{63, 59}, kB{91, 59}, kC{118, 59}, kD{147, 59}, kZ{91, 153};
constexpr Pt kDot{118, 153}, kDash{147, 153}, kSpace{173, 153}, kDel{202, 153}, kEnd{229, 153}, kEnd2{257, 153};

// A box drawn with drawABox: where, how big, its colour.
struct Box {
  int x, y, w, h;
  int r, g, b;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "{" << b.x << "," << b.y << " " << b.w << "x" << b.h << " " << b.r << "," << b.g << "," << b.b << "}";
}
constexpr Box YellowBox(int x, int y, int w, int h) { return {x, y, w, h, 255, 255, 0}; }
constexpr Box BlueBox(int x, int y, int w, int h) { return {x, y, w, h, 0, 0, 255}; }

std::vector<int> played;
int RecordingSoundTask(ITask*, void*, int msg, intptr_t p1, intptr_t) {
  if (msg == SOUND_PLAY) played.push_back(int(p1 & 0xFF));
  return 0;
}

class Initials : public gametest::BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    ob_mem_init();
    gametest::WriteGfxBank(folder());
    LoadGFX();
    ASSERT_NE(rbhgfx, nullptr);
    soundTask_ = ITask{};
    soundTask_.procedure = RecordingSoundTask;
    _SOUND_SoundTask = &soundTask_;
    aud_init(0);
    InitHS();
    for (int p = 0; p < 2; ++p) {
      player[p] = PlayerRecord{};
      PlayerContinues[p] = 0;
      gun[p] = GunState{};
      gun_data[p] = GunData{};
    }
    GameState = GS_HIGH_SCORE;
    bDrawBackground = 1;  // no picture load in the entry tests
  }
  void TearDown() override {
    _SOUND_SoundTask = nullptr;
    BankTest::TearDown();
  }

  // Initials entry after a game of these scores (a player of score < 0 did
  // not play), on the default tables.
  void Begin(int32_t score0, int32_t score1 = -1) {
    for (const char* table : {"HighScores", "Tournament"}) ASSERT_EQ(GPR_SavePreferencesBlock(table, "", 0), 1);
    InitHS();
    for (int p = 0; p < 2; ++p) {
      const int32_t s = p == 0 ? score0 : score1;
      player[p] = PlayerRecord{};
      if (s >= 0) {
        player[p].hasPlayed = 1;
        player[p].score = s;
      }
    }
    VBLcounter = kStart;
    ASSERT_EQ(CheckForHighScore(), 1);
    played.clear();
  }
  static void Aim(int p, Pt at) {
    gun[p].sightx = int16_t(at.x);
    gun[p].sighty = int16_t(at.y);
  }
  static void Shoot(int p, Pt at) {
    Aim(p, at);
    gun_fire(p);
  }
  int Frame(uint32_t vbl) {
    VBLcounter = vbl;
    return HandleHighScore(&vp_);
  }

  // What was drawn since the last call: the boxes (each four lines, top
  // edge first) and the frames, each in the order drawn. The record pool is
  // reused afterwards.
  struct Drawing {
    std::vector<Box> boxes;
    std::vector<Drawn> frames;
  };
  Drawing Take() {
    std::vector<Prim*> records;
    for (Prim* p = ot_[0]; p != nullptr; p = p->next) records.insert(records.begin(), p);
    ot_[0] = nullptr;
    std::vector<const Prim*> lines;
    for (Prim* p : records) {
      if (p->kind == PRIM_LINE) {
        lines.push_back(p);
      } else {
        p->next = ot_[0];
        ot_[0] = p;
      }
    }
    Drawing d;
    EXPECT_EQ(lines.size() % 4, 0u);
    for (size_t i = 0; i + 3 < lines.size(); i += 4) {
      const PrimLineBody& top = lines[i]->line;
      const PrimLineBody& right = lines[i + 1]->line;
      d.boxes.push_back({top.x0, top.y0, top.x1 - top.x0 + 1, right.y1 - right.y0 + 1, lines[i]->red,
                         lines[i]->green, lines[i]->blue});
    }
    d.frames = TakeDrawnGfx();
    CurPrim = PrimPool;
    return d;
  }

  static std::vector<int32_t> Letters(const int32_t* l) { return {l[0], l[1], l[2]}; }
  static std::vector<uint8_t> Stored(const char* name) {
    std::vector<uint8_t> b(1024);
    b.resize(size_t(GPR_GetPreferencesBlock(name, b.data(), int(b.size()))));
    return b;
  }

  ITask soundTask_{};
};

// -------------------------------------------------------------- cells

TEST_F(Initials, EveryPointFallsInACell) {
  struct Case {
    int x, y, cell;
  };
  const Case cases[] = {
      {0, 0, 0},      {75, 73, 0},     {76, 73, 1},     {76, 74, 9},    {103, 105, 9},  {104, 106, 18},
      {131, 137, 18}, {132, 138, 27},  {243, 137, 22},  {244, 137, 23}, {244, 138, 31}, {400, 239, 31},
      {-5, 239, 24},  {319, 0, 7},     {160, 90, 12},   {159, 90, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(HScell(c.x, c.y), c.cell) << c.x << "," << c.y;
  // Each cell's centre lies in the cell.
  for (int cell = 0; cell < kHSCells; ++cell)
    EXPECT_EQ(HScell(hscellcoord[size_t(cell)].x, hscellcoord[size_t(cell)].y), cell);
  EXPECT_EQ(hscellcoord[29].x, 202);
  EXPECT_EQ(hscellcoord[29].y, 153);
}

// -------------------------------------------------------- the entry

TEST_F(Initials, TheFirstFrameShowsTheCountDownCursorScoreAndUnderlines) {
  Begin(200000);  // the left player alone: both tables
  Aim(0, {100, 100});
  EXPECT_EQ(Frame(kStart), 1);
  Drawing d = Take();
  // 30 in the white font at (148, 196); 200000 in 7 small yellow digits from
  // x 88, right-aligned (the leading 0 only advances).
  EXPECT_EQ(d.frames, (std::vector<Drawn>{{39, 148, 196, kOwn, 0},
                                          {36, 160, 196, kOwn, 0},
                                          {50, 96, 14, kYellow, 0},
                                          {48, 104, 14, kYellow, 0},
                                          {48, 112, 14, kYellow, 0},
                                          {48, 120, 14, kYellow, 0},
                                          {48, 128, 14, kYellow, 0},
                                          {48, 136, 14, kYellow, 0}}));
  // The gun box, then the underlines: the first position's blinks off while
  // bit 0x20 of the counter is clear.
  EXPECT_EQ(d.boxes, (std::vector<Box>{YellowBox(100, 100, 2, 2), YellowBox(76, 192, 14, 2), YellowBox(92, 192, 14, 2)}));
  // The cursor on the centre of cell 9 (J), shown; the right player's
  // cursor stays hidden and nothing of that player is drawn.
  EXPECT_EQ(hscursor_obptr[0]->x, 91);
  EXPECT_EQ(hscursor_obptr[0]->y, 90);
  EXPECT_EQ(hscursor_obptr[0]->flags & OB_HIDDEN, 0);
  EXPECT_NE(hscursor_obptr[1]->flags & OB_HIDDEN, 0);
  EXPECT_EQ(HSctrl[1].done, 1);
  EXPECT_TRUE(played.empty());

  EXPECT_EQ(Frame(kStart + 32), 1);
  EXPECT_EQ(Take().boxes, (std::vector<Box>{YellowBox(100, 100, 2, 2), YellowBox(60, 192, 14, 2),
                                            YellowBox(76, 192, 14, 2), YellowBox(92, 192, 14, 2)}));
  // After one letter the second position blinks; the letter is drawn.
  Shoot(0, kA);
  EXPECT_EQ(Frame(kStart + 64), 1);
  d = Take();
  EXPECT_EQ(d.boxes, (std::vector<Box>{YellowBox(63, 59, 2, 2), YellowBox(60, 192, 14, 2), YellowBox(92, 192, 14, 2)}));
  EXPECT_EQ(d.frames.back(), (Drawn{136, 60, 174, kOwn, 0}));
  EXPECT_EQ(played, (std::vector<int>{AUD_SELECT_P1}));
}

TEST_F(Initials, ShotCellsEnterBlankAndDeleteInitials) {
  struct Case {
    const char* what;
    std::vector<Pt> shots;
    std::vector<int32_t> letters;
    int count;
  };
  const Case cases[] = {
      {"a fourth letter replaces the third", {kA, kB, kC, kD}, {0, 1, 3}, 2},
      {"delete at the first position does nothing", {kDel}, {-1, -1, -1}, 0},
      {"delete after three letters removes the third only", {kA, kB, kC, kDel}, {0, 1, -1}, 2},
      {"a second delete removes the second", {kA, kB, kC, kDel, kDel}, {0, -1, -1}, 1},
      {"delete after two letters removes the second", {kA, kB, kDel}, {0, -1, -1}, 1},
      {"delete after one letter", {kZ, kDel}, {-1, -1, -1}, 0},
      {"the font's two further glyphs and a blank", {kDot, kDash, kSpace}, {26, 27, -1}, 2},
      {"a blank, then delete", {kA, kSpace, kDel}, {0, -1, -1}, 1},
      // Left of x 76 is column 0; right of the grid the last column.
      {"points off the grid", {{10, 10}, {300, 60}, {2, 100}}, {0, 7, 8}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(200000);
    uint32_t vbl = kStart;
    for (Pt shot : c.shots) {
      Shoot(0, shot);
      EXPECT_EQ(Frame(++vbl), 1);
    }
    EXPECT_EQ(Letters(HSctrl[0].letter), c.letters);
    EXPECT_EQ(HSctrl[0].count, c.count);
    EXPECT_EQ(HSctrl[0].done, 0);
    EXPECT_EQ(played, std::vector<int>(c.shots.size(), AUD_SELECT_P1));
    // A frame without a shot changes nothing.
    EXPECT_EQ(Frame(++vbl), 1);
    EXPECT_EQ(Letters(HSctrl[0].letter), c.letters);
    Take();
  }
}

TEST_F(Initials, EndWritesTheInitialsIntoBothTablesAndSavesThem) {
  struct Case {
    const char* what;
    std::vector<Pt> shots;
    std::vector<int32_t> letters;
  };
  const Case cases[] = {
      {"three letters, then END", {kA, kB, kC, kEnd}, {0, 1, 2}},
      {"END with nothing entered: three blanks", {kEnd2}, {-1, -1, -1}},
      {"below and right of the grid is END", {kZ, {310, 235}}, {25, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(200000);  // entries 9 and 4
    uint32_t vbl = kStart;
    for (size_t i = 0; i < c.shots.size(); ++i) {
      Shoot(0, c.shots[i]);
      EXPECT_EQ(Frame(++vbl), i + 1 < c.shots.size() ? 1 : 0);
    }
    EXPECT_EQ(HSctrl[0].done, 1);
    EXPECT_EQ(Letters(HSlist[9].letter), c.letters);
    EXPECT_EQ(Letters(Tournlist[4].letter), c.letters);
    EXPECT_EQ(HShighlight[0], 9);
    EXPECT_EQ(Tournhighlight[0], 4);
    EXPECT_EQ(HShighlight[1], -1);
    EXPECT_EQ(Tournhighlight[1], -1);
    EXPECT_NE(hscursor_obptr[0]->flags & OB_HIDDEN, 0);
    // The four blocks: entry 9 (bytes 216..) and entry 4 (bytes 96..) hold
    // the letters, the heads 9 and 4.
    const std::vector<uint8_t> hs = Stored("HighScores"), tourn = Stored("Tournament");
    ASSERT_EQ(hs.size(), 240u);
    ASSERT_EQ(tourn.size(), 120u);
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = uint32_t(c.letters[size_t(k)]);
      const std::vector<uint8_t> want{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
      EXPECT_EQ(std::vector<uint8_t>(hs.begin() + 216 + 4 * k, hs.begin() + 220 + 4 * k), want);
      EXPECT_EQ(std::vector<uint8_t>(tourn.begin() + 96 + 4 * k, tourn.begin() + 100 + 4 * k), want);
    }
    EXPECT_EQ(Stored("HighScoresHead"), (std::vector<uint8_t>{9, 0, 0, 0}));
    EXPECT_EQ(Stored("TournamentHead"), (std::vector<uint8_t>{4, 0, 0, 0}));

    // Done: no cursor, box or underlines, no more input; score and letters
    // stay.
    Take();
    Shoot(0, kA);
    played.clear();
    EXPECT_EQ(Frame(++vbl), 0);
    const Drawing d = Take();
    EXPECT_TRUE(d.boxes.empty());
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(Letters(HSlist[9].letter), c.letters);
  }
}

TEST_F(Initials, BothPlayersEnterAtOnceEachInItsColours) {
  Begin(100000, 100000);  // the left player in entry 9, the right in 8
  ASSERT_EQ(HSctrl[0].hsIndex, 9);
  ASSERT_EQ(HSctrl[1].hsIndex, 8);
  Aim(0, {10, 10});
  Shoot(1, kZ);
  EXPECT_EQ(Frame(kStart + 1), 1);
  Drawing d = Take();
  EXPECT_EQ(d.boxes[0], YellowBox(10, 10, 2, 2));
  EXPECT_EQ(d.boxes[3], BlueBox(91, 153, 2, 2));
  EXPECT_EQ(hscursor_obptr[0]->x, 63);
  EXPECT_EQ(hscursor_obptr[1]->x, 91);
  EXPECT_EQ(hscursor_obptr[1]->y, 153);
  Shoot(1, kEnd);
  EXPECT_EQ(Frame(kStart + 2), 1);  // the left player still entering
  EXPECT_EQ(HShighlight[1], 8);
  EXPECT_EQ(Letters(HSlist[8].letter), (std::vector<int32_t>{25, -1, -1}));
  Take();

  Shoot(0, kEnd);
  EXPECT_EQ(Frame(kStart + 3), 0);
  d = Take();
  // The count-down; 100000 right-aligned for the left player from x 88 and
  // left-aligned in blue for the right one from x 176, with its Z.
  EXPECT_EQ(d.frames, (std::vector<Drawn>{{39, 148, 196, kOwn, 0},
                                          {36, 160, 196, kOwn, 0},
                                          {49, 96, 14, kYellow, 0},
                                          {48, 104, 14, kYellow, 0},
                                          {48, 112, 14, kYellow, 0},
                                          {48, 120, 14, kYellow, 0},
                                          {48, 128, 14, kYellow, 0},
                                          {48, 136, 14, kYellow, 0},
                                          {49, 176, 14, kBlue, 0},
                                          {48, 184, 14, kBlue, 0},
                                          {48, 192, 14, kBlue, 0},
                                          {48, 200, 14, kBlue, 0},
                                          {48, 208, 14, kBlue, 0},
                                          {48, 216, 14, kBlue, 0},
                                          {161, 212, 174, kOwn, 0}}));
  EXPECT_EQ(d.boxes, (std::vector<Box>{YellowBox(229, 153, 2, 2)}));
  EXPECT_EQ(HShighlight[0], 9);
  EXPECT_EQ(Letters(HSlist[9].letter), (std::vector<int32_t>{-1, -1, -1}));
  EXPECT_EQ(played, (std::vector<int>{AUD_SELECT_P2, AUD_SELECT_P2, AUD_SELECT_P1}));
}

TEST_F(Initials, ThirtySecondsEndTheEntryWithWhatWasEntered) {
  Begin(200000);
  Shoot(0, kA);
  EXPECT_EQ(Frame(kStart + 10), 1);
  Take();
  // One VBL before the end: 1 left, right-aligned.
  Aim(0, kB);
  EXPECT_EQ(Frame(kStart + 1799), 1);
  EXPECT_EQ(Take().frames[0], (Drawn{37, 160, 196, kOwn, 0}));
  played.clear();
  EXPECT_EQ(Frame(kStart + 1800), 0);
  EXPECT_EQ(Take().frames[0], (Drawn{36, 160, 196, kOwn, 0}));
  EXPECT_EQ(played, (std::vector<int>{AUD_SELECT_P1}));
  EXPECT_EQ(Letters(HSlist[9].letter), (std::vector<int32_t>{0, -1, -1}));
  EXPECT_EQ(Letters(Tournlist[4].letter), (std::vector<int32_t>{0, -1, -1}));
  EXPECT_EQ(HShighlight[0], 9);
  EXPECT_NE(hscursor_obptr[0]->flags & OB_HIDDEN, 0);

  // A frame that comes late still shows 0, never a wrapped count.
  played.clear();
  EXPECT_EQ(Frame(kStart + 1860), 0);
  const std::vector<Drawn> late = Take().frames;
  ASSERT_FALSE(late.empty());
  EXPECT_EQ(late[0], (Drawn{36, 160, 196, kOwn, 0}));
  EXPECT_NE(late[1].y, 196);
  EXPECT_TRUE(played.empty());
}

// ------------------------------------------------------- score pages

// One row of a page: its frames at y (the fonts' own colours).
std::vector<Drawn> PageRow(int y, std::vector<std::pair<int, int>> frames) {
  std::vector<Drawn> r;
  for (auto [frame, x] : frames) r.push_back({frame, x, y, kOwn, 0});
  return r;
}
std::vector<Drawn> Part(const std::vector<Drawn>& v, size_t from, size_t to) {
  return to <= v.size() ? std::vector<Drawn>(v.begin() + long(from), v.begin() + long(to)) : std::vector<Drawn>{};
}

TEST_F(Initials, ThePagesShowFiveRanksEachWithTheHighlightedRowsInPlayerFonts) {
  HShighlight[0] = 0;     // AAA: the left player's font, digits from 14
  HShighlight[1] = 2;     // CCC: the right player's, from 25
  Tournhighlight[1] = 0;  // not on the high-score pages
  DisplayHighScores(&vp_, 0);
  std::vector<Drawn> page = Take().frames;
  // Rank at x 48 (2 digits, right-aligned), initials at 100, 120 and 140,
  // the score in 7 digits from 172 (right-aligned); 12-pixel digits, the
  // others in the white font from 36.
  ASSERT_EQ(page.size(), 10u + 4 * 9);
  EXPECT_EQ(Part(page, 0, 10), PageRow(48, {{15, 60}, {136, 100}, {136, 120}, {136, 140}, {15, 184}, {15, 196},
                                            {21, 208}, {16, 220}, {19, 232}, {14, 244}}));
  EXPECT_EQ(Part(page, 10, 19), PageRow(86, {{38, 60}, {137, 100}, {137, 120}, {137, 140}, {45, 196}, {42, 208},
                                             {40, 220}, {41, 232}, {36, 244}}));
  EXPECT_EQ(Part(page, 19, 28), PageRow(124, {{28, 60}, {138, 100}, {138, 120}, {138, 140}, {34, 196}, {26, 208},
                                              {33, 220}, {32, 232}, {30, 244}}));
  EXPECT_EQ(Part(page, 37, 46), PageRow(200, {{41, 60}, {140, 100}, {140, 120}, {140, 140}, {42, 196}, {39, 208},
                                              {41, 220}, {36, 232}, {36, 244}}));

  // Page 1: ranks 6 to 10 from FFF.
  DisplayHighScores(&vp_, 1);
  page = Take().frames;
  ASSERT_EQ(page.size(), 4 * 9 + 10u);
  EXPECT_EQ(Part(page, 0, 9), PageRow(48, {{42, 60}, {141, 100}, {141, 120}, {141, 140}, {41, 196}, {41, 208},
                                           {45, 220}, {43, 232}, {41, 244}}));
  EXPECT_EQ(Part(page, 36, 46), PageRow(200, {{37, 48}, {36, 60}, {145, 100}, {145, 120}, {145, 140}, {37, 196},
                                              {43, 208}, {41, 220}, {41, 232}, {36, 244}}));

  // Page 2: the tournament, with its own highlights; a blank initial is the
  // blank glyph, a score past seven digits shows 9999999.
  Tournlist[4].letter[0] = -1;
  Tournlist[4].letter[1] = 3;
  Tournlist[4].letter[2] = -1;
  Tournlist[4].score = 12345678;
  Tournhighlight[0] = -1;
  Tournhighlight[1] = 4;
  DisplayHighScores(&vp_, 2);
  page = Take().frames;
  ASSERT_EQ(page.size(), 4 * 9 + 11u);
  EXPECT_EQ(Part(page, 0, 9), PageRow(48, {{37, 60}, {146, 100}, {146, 120}, {146, 140}, {41, 196}, {36, 208},
                                           {36, 220}, {36, 232}, {36, 244}}));
  EXPECT_EQ(Part(page, 36, 47), PageRow(200, {{30, 60}, {164, 100}, {139, 120}, {164, 140}, {34, 172}, {34, 184},
                                              {34, 196}, {34, 208}, {34, 220}, {34, 232}, {34, 244}}));
}

TEST_F(Initials, EachPageLoadsItsOwnPictureWhenNoneIsUp) {
  const std::string dir = folder() + "/QUELFIRE/ART/GFX/";
  const char* names[] = {"HS1", "HS2", "TOURN"};
  for (uint8_t v = 1; v <= 3; ++v) {
    ASSERT_TRUE(tools::WriteVmcFile(dir + names[v - 1] + ".VMC", tools::VmcBlocksFromTexels(1024, 256, 2, 1, {v, v})));
    ASSERT_TRUE(tools::WriteVmpFile(dir + names[v - 1] + ".VMP", {}));
  }
  uint8_t& texel = bitmap[24 * kTexturePageBytes];
  struct Case {
    int page;
    uint8_t texel;
  };
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{7, 1}, Case{-1, 1}}) {
    SCOPED_TRACE(c.page);
    texel = 0;
    bDrawBackground = 0;
    DisplayHighScores(&vp_, c.page);
    EXPECT_EQ(bDrawBackground, 1);
    EXPECT_EQ(texel, c.texel);
    // Already up: not loaded again.
    texel = 0;
    DisplayHighScores(&vp_, c.page);
    EXPECT_EQ(texel, 0);
    Take();
  }
}

// -------------------------------------------------- the disc's pictures

TEST_F(Initials, TheDiscsScorePicturesCoverTheScreenAsTheStillBackground) {
  ASSERT_TRUE(disc::WriteScorePictures(disc::DiscTree{folder(), 1}));
  bMovieDonePlaying = 1;
  bDrawBackground = 1;
  for (const char* name : {"HSENTRY", "HS1", "HS2", "TOURN"}) {
    SCOPED_TRACE(name);
    CDReadVRAM((std::string("E:\\QUELFIRE\\ART\\GFX\\") + name).c_str());
    ASSERT_NE(ClutIDTable[BACKGROUND_CLUT], 0);
    std::fill(picture_.begin(), picture_.end(), gametest::kPaper);
    draw_background(&vp_);
    Render();
    for (int i = 0; i < 10; ++i) ot_[i] = nullptr;
    CurPrim = PrimPool;
    EXPECT_EQ(std::count(picture_.begin(), picture_.end(), gametest::kPaper), 0);
    if (std::string(name) == "HS1") {
      // The door's full-screen picture of the first page is the same picture.
      std::ifstream in(folder() + "/QUELFIRE/ART/GFX/HS1.FRM", std::ios::binary);
      const std::vector<uint8_t> frm{std::istreambuf_iterator<char>(in), {}};
      ASSERT_EQ(frm.size(), 153600u);
      for (size_t i = 0; i < picture_.size(); ++i)
        ASSERT_EQ(picture_[i], FramePixel(frm[2 * i] | frm[2 * i + 1] << 8)) << i;
    }
  }
}

}  // namespace
