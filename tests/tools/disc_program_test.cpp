// The whole program on the sample disc, headless as a player would start it
// with QUELFIRE_CD naming the disc: the start-up checks pass on it (disc,
// sound bank, speed test), so it runs twenty seconds, reports nothing and
// ends with 0 on a scripted close, showing the same frames on every run; and
// what it shows is the disc's pictures moving, not a black screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/platform_fixture.h"

namespace {

// A PNG's pixels as RGB triples; empty when it cannot be read.
std::vector<uint8_t> ReadPng(const std::string& path, int* width, int* height) {
  test::Picture p = test::ReadPng(path);
  *width = p.width;
  *height = p.height;
  return std::move(p.rgb);
}

class DiscProgram : public test::ProgramTest {
 protected:
  DiscProgram() : ProgramTest("disc-program") {}
  // Runs the program headless on the disc with this script in a fresh
  // settings folder; its exit status, or -1 when it had to be stopped.
  int Run(const std::string& script, const std::string& frames, int seconds) {
    return RunProgram(script, {"script", frames, frames + ".err", "config-" + frames}, seconds);
  }
};

// The frames file's hashes, and the time of its last frame.
std::set<std::string> Hashes(const std::string& frames, unsigned long* lastMs) {
  std::istringstream lines(frames);
  std::string line, last;
  std::set<std::string> hashes;
  while (std::getline(lines, line)) {
    hashes.insert(line.substr(line.find(' ') + 1));
    last = line;
  }
  *lastMs = last.empty() ? 0 : std::stoul(last.substr(0, last.find(' ')));
  return hashes;
}

TEST_F(DiscProgram, PassesItsStartUpChecksAndRunsTheSameWayEveryTime) {
  const std::string script = "at 20000 close\n";
  ASSERT_EQ(Run(script, "frames1", 100), 0);
  ASSERT_EQ(Run(script, "frames2", 100), 0);
  const std::string a = Read("frames1");
  EXPECT_EQ(a, Read("frames2"));
  // A missing file or a failed check would have been reported and would have
  // ended the program long before the close.
  EXPECT_EQ(Read("frames1.err"), "");
  unsigned long lastMs = 0;
  Hashes(a, &lastMs);
  EXPECT_GE(lastMs, 20000u);
  EXPECT_LT(lastMs, 20100u);
}

// Waits for the game's attract sequence, which starts the disc's movies:
// until then the game shows no picture of its own.
TEST_F(DiscProgram, ShowsTheDiscsMoviesNotABlackPicture) {
  const std::string script = "at 12000 png " + dir_ + "/shot.png\nat 20000 close\n";
  ASSERT_EQ(Run(script, "frames", 100), 0);
  unsigned long lastMs = 0;
  EXPECT_GE(Hashes(Read("frames"), &lastMs).size(), 100u);  // the picture keeps changing

  // The picture twelve seconds in is colourful, not black.
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = ReadPng(dir_ + "/shot.png", &width, &height);
  ASSERT_FALSE(rgb.empty());
  size_t lit = 0;
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 60;
    colours.insert(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
  }
  EXPECT_GT(lit, rgb.size() / 3 / 2) << width << " x " << height;
  EXPECT_GE(colours.size(), 16u);
}

}  // namespace
