// A game played to a new high score on the sample disc, headless, with the
// mouse as player 1's gun: the enemies of mission 1's first two
// statistics-ending segments are shot where the disc's scenes place them,
// then the gun stays silent until the last life is gone; at the initials
// entry three letters and END are shot at the grid's cells, and the
// registry blocks of the settings folder then hold the initials and the
// score. A second start with the same settings shows the entry on the
// attract's score page, drawn as the page draws it. Every run is made twice
// and must repeat exactly.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "playthrough_fixture.h"
#include "tools/disc/fts.h"
#include "tools/disc/scene.h"
#include "tools/font.h"

namespace {

using test::kAfterStartMs;
using test::kAttract;
using test::kFps;
using test::kHighScore;
using test::kPlay;
using test::LoggedState;
using test::Movie;
using test::Picture;
using test::Script;

// Mission 1's first movie opens with 90 frames in which the guns are not
// read; its second movie plays as two rows of the game's segments, the
// statistics after the first (to frame 2659).
constexpr int kMission1OpenFrame = 90;
constexpr int kSecondRowLastFrame = 2659;
// A run that does not end by itself within this long is stopped.
constexpr int kSeconds = 100;

// ---- the score tables

// The default high-score table in rank order.
struct Default {
  const char* initials;
  int32_t score;
};
constexpr std::array<Default, 10> kHighScores = {{{"AAA", 117250},
                                                  {"BBB", 96450},
                                                  {"CCC", 91875},
                                                  {"DDD", 70125},
                                                  {"EEE", 63500},
                                                  {"FFF", 55975},
                                                  {"GGG", 41350},
                                                  {"HHH", 34625},
                                                  {"III", 27625},
                                                  {"JJJ", 17550}}};
constexpr int32_t kTournamentScore = 50000;  // KKK to OOO

// The initials shot: W I Z, three letters in three rows and three columns of
// the grid, glyph index = letter - 'A'.
constexpr char kInitials[] = "WIZ";

// A stored entry: six little-endian int32 (24 bytes).
struct Stored {
  int32_t letter[3];
  int32_t score, next, owner;
};
int32_t Le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return int32_t(v);
}
std::vector<Stored> Entries(const std::string& block) {
  std::vector<Stored> e(block.size() / 24);
  for (size_t i = 0; i < e.size(); ++i) {
    const size_t at = i * 24;
    e[i] = {{Le32(block, at), Le32(block, at + 4), Le32(block, at + 8)},
            Le32(block, at + 12), Le32(block, at + 16), Le32(block, at + 20)};
  }
  return e;
}
std::string Initials(const Stored& e) {
  std::string s;
  for (int32_t l : e.letter) s += l == -1 ? ' ' : l >= 0 && l < 26 ? char('A' + l) : '?';
  return s;
}

// ---- the score page

// One row of a score page as the page draws it, ink only (1 on a canvas of
// the screen's size): the rank (2 digits from x 48), the initials (glyphs
// 16 x 18 at x 100, 120, 140) and the score (7 digits from x 172), numbers
// in 12-pixel steps lined up on the right. A digit is the font's character
// at twice its size at the glyph's corner; an initial the same two pixels
// in and one down.
tools::Canvas RowInk(int y, int rank, const std::string& initials, int32_t score) {
  tools::Canvas c = tools::MakeCanvas(disc::kMovieWidth, disc::kMovieHeight, nullptr, 0);
  const auto number = [&](int x, int32_t value, int digits) {
    const std::string text = std::to_string(value);
    x += 12 * (digits - int(text.size()));
    for (char ch : text) {
      tools::DrawText(&c, x, y, std::string(1, ch), 2, 1);
      x += 12;
    }
  };
  number(48, rank, 2);
  for (int k = 0; k < 3; ++k)
    if (initials[size_t(k)] != ' ') tools::DrawText(&c, 100 + 20 * k + 2, y + 1, initials.substr(size_t(k), 1), 2, 1);
  number(172, score, 7);
  return c;
}
// Pixels of the row's band (x 40..279, 18 rows from y) whose brightness
// differs from the row's ink.
int RowMismatches(const Picture& p, int y, const tools::Canvas& ink) {
  if (p.width != disc::kMovieWidth || p.height != disc::kMovieHeight) return -1;
  int n = 0;
  for (int yy = y; yy < y + 18; ++yy)
    for (int xx = 40; xx < 280; ++xx) n += test::Bright(p.At(xx, yy)) != (tools::PixelAt(ink, xx, yy) == 1);
  return n;
}
constexpr int kFirstRowY = 48, kRowStep = 38;

class HiscorePlaythrough : public test::PlaythroughTest {
 protected:
  HiscorePlaythrough() : PlaythroughTest("hiscore") {}
};

TEST_F(HiscorePlaythrough, AHighScoreShotInIsStoredAndShownOnTheScorePageAfterARestart) {
  const disc::FtsSegment& seg1 = disc::kFtsSegments[0];
  const disc::FtsSegment& seg2 = disc::kFtsSegments[1];
  const Movie m1(seg1.file), m2(seg2.file);

  // Calibration: the clock time of mission 1's frame 0, from the frame the
  // movie shows once the game has started.
  Script cal = test::Start();
  cal.Add(kAfterStartMs, "png @cal.png");
  cal.Add(kAfterStartMs + 100, "close");
  ASSERT_EQ(Run("cal", cal, kSeconds, "cal"), 0) << Read("cal", "errors");
  const int f1 = test::FrameShown(Png("cal", "cal.png"), m1, 0, 200);
  ASSERT_GE(f1, 0);
  Script play = test::Start();
  test::ShootEnemies(&play, m1, kMission1OpenFrame, seg1.lastFrame, kAfterStartMs - f1 * 1000 / kFps);

  // The clock time of the second segment's frame 0, from the first picture
  // taken a second or more after the state log has it start.
  constexpr int kFromMs = 190000, kToMs = 260000, kEveryMs = 1000;
  Script cal2 = play;
  for (int t = kFromMs; t < kToMs; t += kEveryMs) cal2.Add(t, "png @" + std::to_string(t) + ".png");
  cal2.Add(kToMs, "close");
  ASSERT_EQ(Run("cal2", cal2, kSeconds, "cal2"), 0) << Read("cal2", "errors");
  const std::optional<LoggedState> second = test::Entered(Log("cal2"), kPlay, 1);
  ASSERT_TRUE(second) << "the second segment does not start\n" << Read("cal2", "states");
  int frame0Ms2 = -1;
  for (int t = kFromMs; t < kToMs && frame0Ms2 < 0; t += kEveryMs) {
    if (t < second->ms + 1000) continue;
    const int f = test::FrameShown(Png("cal2", std::to_string(t) + ".png"), m2, 0, 150);
    if (f >= 0) frame0Ms2 = t - f * 1000 / kFps;
  }
  ASSERT_GE(frame0Ms2, 0) << "no picture of the second segment";
  test::ShootEnemies(&play, m2, 0, kSecondRowLastFrame, frame0Ms2);

  // With the gun silent from the third segment on, the game ends: when the
  // initials entry begins, and the score it is for. A gunman is worth 150,
  // twice for a quick kill, a drone 100 (twice), and each segment's
  // statistics add 50 per percent of hits: two segments shot clean reach
  // the table, one does not.
  Script cal3 = play;
  cal3.Add(900000, "close");
  Run("cal3", cal3, kSeconds, "cal3", kHighScore);
  const std::optional<LoggedState> entry = test::Entered(Log("cal3"), kHighScore);
  ASSERT_TRUE(entry) << "no initials entry: the score stays too low\n" << Read("cal3", "states");
  const int32_t score = entry->score0;
  ASSERT_GT(score, kHighScores.back().score) << Read("cal3", "states");
  ASSERT_LT(score, kTournamentScore);  // so the tournament table keeps its defaults

  // Run 1: the same game, then the initials shot at the cells' centres
  // (columns at x 63 91 118 147 173 202 229 257, rows at y 59 90 122 153):
  // W (cell 22: row 2, column 6), I (cell 8: row 1, column 0), Z (cell 25:
  // row 3, column 1), END (cell 30: row 3, column 6).
  Script run1 = play;
  const struct {
    int x, y;
  } cells[] = {{229, 122}, {63, 90}, {91, 153}, {229, 153}};
  int t = entry->ms + 1500;
  for (const auto& c : cells) {
    run1.Aim(t - 200, c.x, c.y);
    run1.Shot(t);
    t += 800;
  }
  run1.Add(t + 4000, "close");
  // Runs "1a" and "1b", with their settings in "sa" and "sb".
  ASSERT_NO_FATAL_FAILURE(RunTwice("1", run1, kSeconds, "s"));

  // The entry ended with END, long before its 30 seconds: attract mode came
  // back within the run.
  const std::vector<LoggedState> states = Log("1a");
  const std::optional<LoggedState> entered = test::Entered(states, kHighScore);
  ASSERT_TRUE(entered) << Read("1a", "states");
  EXPECT_EQ(entered->score0, score);
  EXPECT_EQ(entered->lives0, 0);
  std::optional<LoggedState> back;
  for (const LoggedState& s : states)
    if (!back && s.ms > entered->ms && s.state == kAttract) back = s;
  ASSERT_TRUE(back) << Read("1a", "states");
  EXPECT_LT(back->ms - entered->ms, 10000);

  // The stored high scores: the defaults in rank order with the new score
  // before the first that is lower and the lowest (JJJ) gone; its node, the
  // former lowest entry (array index 9), holds the initials and the owner
  // that entered them; every other owner word was cleared by the placing.
  int rank = 1;
  while (kHighScores[size_t(rank - 1)].score >= score) ++rank;
  for (const char* config : {"sa", "sb"}) {
    SCOPED_TRACE(config);
    const std::string block = Value(config, "HighScores"), head = Value(config, "HighScoresHead");
    ASSERT_EQ(block.size(), 240u);
    ASSERT_EQ(head.size(), 4u);
    const std::vector<Stored> e = Entries(block);
    EXPECT_EQ(Initials(e[9]), kInitials);
    EXPECT_EQ(e[9].score, score);
    EXPECT_EQ(e[9].owner, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(e[size_t(i)].owner, -1) << i;
    std::vector<std::pair<std::string, int32_t>> want, got;
    for (int r = 1; r <= 9; ++r) {
      if (r == rank) want.emplace_back(kInitials, score);
      want.emplace_back(kHighScores[size_t(r - 1)].initials, kHighScores[size_t(r - 1)].score);
    }
    if (rank == 10) want.emplace_back(kInitials, score);
    for (int32_t at = Le32(head, 0), n = 0; at != -1 && n < 10; at = e[size_t(at)].next, ++n) {
      ASSERT_TRUE(at >= 0 && at < 10) << at;
      got.emplace_back(Initials(e[size_t(at)]), e[size_t(at)].score);
    }
    EXPECT_EQ(got, want);

    // The tournament table (a one-player game without a continue, but a
    // score below all its entries) keeps its defaults; it was saved again
    // with the owner words the placing cleared.
    const std::vector<Stored> tourn = Entries(Value(config, "Tournament"));
    ASSERT_EQ(tourn.size(), 5u);
    EXPECT_EQ(Value(config, "TournamentHead"), std::string(4, '\0'));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Initials(tourn[size_t(i)]), std::string(3, char('K' + i)));
      EXPECT_EQ(tourn[size_t(i)].score, kTournamentScore);
      EXPECT_EQ(tourn[size_t(i)].next, i < 4 ? i + 1 : -1);
      EXPECT_EQ(tourn[size_t(i)].owner, -1);
    }
  }

  // Run 2, with run 1's settings ("2a" on "sa", "2b" on "sb"): attract mode from its start, pictures
  // every two seconds through its first round of score pages. The entry's
  // page is ranks 1-5 or 6-10; some pictures show its row as the page draws
  // it, and with it the neighbouring row, a default entry.
  constexpr int kPagesFromMs = 2000, kPagesToMs = 270000, kPagesEveryMs = 2000;
  Script run2;
  for (int ms = kPagesFromMs; ms < kPagesToMs; ms += kPagesEveryMs) run2.Add(ms, "png @" + std::to_string(ms) + ".png");
  run2.Add(kPagesToMs, "close");
  ASSERT_NO_FATAL_FAILURE(RunTwice("2", run2, kSeconds, "s"));

  const int y = kFirstRowY + kRowStep * ((rank - 1) % 5);
  const tools::Canvas ours = RowInk(y, rank, kInitials, score);
  // The neighbour: the row above, or below when the entry heads its page
  // (the default that the entry pushed down a rank).
  const bool opensPage = (rank - 1) % 5 == 0;
  const int nRank = opensPage ? rank + 1 : rank - 1;
  const Default& n = kHighScores[size_t(opensPage ? rank - 1 : rank - 2)];
  const tools::Canvas neighbour = RowInk(y + (opensPage ? kRowStep : -kRowStep), nRank, n.initials, n.score);
  int shown = 0;
  for (int ms = kPagesFromMs; ms < kPagesToMs; ms += kPagesEveryMs) {
    const Picture p = Png("2a", std::to_string(ms) + ".png");
    if (RowMismatches(p, y, ours) != 0) continue;
    ++shown;
    EXPECT_EQ(RowMismatches(p, y + (opensPage ? kRowStep : -kRowStep), neighbour), 0) << ms;
  }
  EXPECT_GE(shown, 2) << "rank " << rank << " score " << score;
}

}  // namespace
