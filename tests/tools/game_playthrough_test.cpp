// Whole games of the program on the sample disc, headless: the mouse is
// player 1's gun and the keyboard (arrows, Ctrl to fire, Alt to reload) is
// player 2's. A shot in attract mode opens the title, a shot at its Start
// item starts player 1, and a shot at the lower left of mission select
// chooses mission 1. The state log tells what the game reached and the
// registry folder what it kept. Also the ways out of the program and a start
// without the disc. Every game is run twice and must show the same frames and
// log the same states.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "playthrough_fixture.h"

namespace {

namespace fs = std::filesystem;

using test::kGameOver;
using test::kPlay;
using test::kStatsIn;
using test::LoggedState;
using test::Script;

// Game states as the state log gives them.
constexpr int kQueryExit = 40;

// Virtual-key codes of player 2's default controls.
constexpr int kVkCtrl = 0x11, kVkLeft = 0x25, kVkUp = 0x26;

int32_t Le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return int32_t(v);
}

class GamePlaythrough : public test::PlaythroughTest {
 protected:
  GamePlaythrough() : PlaythroughTest("game") {}
};

// ------------------------------------------------------------ two players

// Player 2 joins mission 1 by its start switch (its fire control, Ctrl) and
// keeps its sight pushed into the picture's top-left corner, where Ctrl is a
// reload; neither player aims at anything, so enemies on the right take
// player 2's lives and those on the left player 1's. With Ctrl pressed every
// two seconds, player 2 continues whenever its last life is gone, paying from
// its own coin slot, and is still in the game with a fresh set of lives when
// the segment's statistics come in; player 1, who never presses again, is
// not. Without the presses, player 2's game ends in the segment as well.
Script TwoPlayers(bool continues) {
  Script s = test::Start();
  s.Aim(9200, 160, 120);
  s.Key(11000, kVkLeft, 0);  // held from here on
  s.Key(11000, kVkUp, 0);
  s.Key(14000, kVkCtrl);  // player 2 joins
  if (continues)
    for (int ms = 16000; ms < 240000; ms += 2000) s.Key(ms, kVkCtrl);
  s.Add(240000, "close");
  return s;
}

TEST_F(GamePlaythrough, TheSecondPlayerJoinsLosesEveryLifeAndContinues) {
  RunTwice("c", TwoPlayers(true));
  ASSERT_EQ(Run("n", TwoPlayers(false)), 0) << Read("n", "errors");
  const std::vector<LoggedState> with = Log("ca"), without = Log("n");

  // Joined in the first segment with the options' four lives: the first
  // change of state after the join shows both players in the game.
  ASSERT_TRUE(test::Entered(with, kPlay, 0)) << Read("ca", "states");
  const LoggedState* next = nullptr;
  for (const LoggedState& s : with)
    if (s.ms > 14000 && next == nullptr) next = &s;
  ASSERT_NE(next, nullptr) << Read("ca", "states");
  EXPECT_GT(next->lives1, 0) << Read("ca", "states");

  // With the continues: the statistics of segment 1 with player 2 in the
  // game and player 1 out of it.
  const std::optional<LoggedState> stats = test::Entered(with, kStatsIn, 0);
  ASSERT_TRUE(stats) << Read("ca", "states");
  EXPECT_EQ(stats->lives0, 0) << Read("ca", "states");
  EXPECT_GT(stats->lives1, 0) << Read("ca", "states");
  EXPECT_FALSE(test::Entered(with, kGameOver)) << Read("ca", "states");

  // Without them: both players' games end, player 2's included, and the
  // game-over movie plays.
  const std::optional<LoggedState> over = test::Entered(without, kGameOver);
  ASSERT_TRUE(over) << Read("n", "states");
  EXPECT_EQ(over->lives0, 0);
  EXPECT_EQ(over->lives1, 0);
  if (const std::optional<LoggedState> s = test::Entered(without, kStatsIn, 0)) {
    EXPECT_EQ(s->lives1, 0) << Read("n", "states");
  }
}

// ---------------------------------------------------------- ways out

// Each way out of a running game ends the program with status 0, its
// settings kept: the Exit command of the window's menu and the window's
// close button in the middle of a mission, and the exit query answered YES
// (Escape in attract mode, then a shot at YES). The options the game-loop
// task wrote at its first start are in the registry afterwards, in their
// version, with the disc speed test passed.
struct WayOut {
  const char* name;
  bool inGame;
  const char* events;  // after the start (in a game) or from 3 s (attract)
  int through;         // a state logged on the way
};
const WayOut kWaysOut[] = {
    {"exit", true, "at 20000 command 101\n", kPlay},
    {"close", true, "at 20000 close\n", kPlay},
    {"query", false,
     "at 3000 key 27 down\nat 3040 key 27 up\nat 3500 mouse 160 75\nat 5000 button left down\n"
     "at 5040 button left up\n",
     kQueryExit},
};

class WaysOut : public GamePlaythrough, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WaysOut, EndTheProgramWithStatusZeroAndKeepTheOptions) {
  const WayOut& w = GetParam();
  Script s;
  if (w.inGame) {
    s = test::Start();
  }
  s.AddLines(w.events);
  // A program that did not end by itself is stopped later and fails.
  s.Add(60000, "png @late.png");
  RunTwice(w.name, s, 120);
  const std::vector<LoggedState> log = Log(std::string(w.name) + "a");
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(test::Entered(log, w.through)) << Read(std::string(w.name) + "a", "states");
  EXPECT_FALSE(fs::exists(dir_ + "/" + w.name + "a/late.png")) << "the program ran on";
  const std::string options = Value(std::string(w.name) + "a/config", "Options");
  ASSERT_EQ(options.size(), 388u);
  EXPECT_EQ(Le32(options, 0), 257);    // version
  EXPECT_EQ(Le32(options, 36), 4);     // lives
  EXPECT_EQ(Le32(options, 384), 1);    // disc speed test passed
  EXPECT_EQ(Read(std::string(w.name) + "a", "errors"), "");
}
INSTANTIATE_TEST_SUITE_P(Game, WaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& i) { return std::string(i.param.name); });

// Started with no disc in any drive: the first start-up check fails, the
// program ends by itself with status 1 and says why on standard error, and
// the game never started (no state logged, no options written).
TEST_F(GamePlaythrough, ADiscMissingAtStartEndsWithStatusOneAndItsReason) {
  fs::create_directories(dir_ + "/empty");
  Script s;
  s.Add(30000, "close");
  ASSERT_EQ(Run("nodisc", s, 60, "", -1, dir_ + "/empty"), 1);
  EXPECT_NE(Read("nodisc", "errors").find("CD not found"), std::string::npos) << Read("nodisc", "errors");
  EXPECT_TRUE(Log("nodisc").empty());
  EXPECT_EQ(Value("nodisc/config", "Options"), "");
  // It ended at once, long before the script's close.
  const std::string frames = Read("nodisc", "frames");
  const size_t last = frames.rfind('\n', frames.size() > 1 ? frames.size() - 2 : 0);
  const std::string lastLine = frames.substr(last == std::string::npos ? 0 : last + 1);
  EXPECT_LT(lastLine.empty() ? 0 : std::stoi(lastLine), 30000);
}

}  // namespace
