// Whole sessions of the program on the sample disc, headless, with the mouse
// as player 1's gun: options changed on the options screen survive a
// restart through the registry store, and attract mode left alone for ten
// minutes keeps cycling its pictures and movies. Disc movies are told apart
// by the tag with their title that each of their frames carries, drawn here
// again from the disc's own scenes. Runs are made twice and must repeat.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "playthrough_fixture.h"
#include "tools/disc/scene.h"

namespace {

using test::Picture;
using test::Script;

constexpr int kOptionsSize = 388;
constexpr int kFxVolumeOffset = 4;
constexpr int kDefaultFxVolume = 128;
constexpr int kVolumeStep = 31;

// The mouse at the middle of a game-pixel rectangle.
void MouseAt(Script* s, int ms, int left, int top, int right, int bottom) {
  s->Aim(ms, (left + right) / 2, (top + bottom) / 2);
}

// The English menus' items, in game pixels (left, top, right, bottom).
struct Item {
  int left, top, right, bottom;
};
constexpr Item kTitleOptions = {101, 163, 236, 186};
constexpr Item kOptionsFxLeft = {182, 127, 213, 156};
constexpr Item kOptionsExit = {136, 209, 207, 239};
void MouseAt(Script* s, int ms, const Item& i) { MouseAt(s, ms, i.left, i.top, i.right, i.bottom); }

// Attract mode, then the title (a shot anywhere), then the options screen.
Script ToOptions() {
  Script s;
  s.Aim(100, 160, 120);
  s.Shot(5000);
  MouseAt(&s, 6000, kTitleOptions);
  s.Shot(6500);
  return s;
}
// ... and from the options screen back to the title: the record is saved.
void LeaveOptions(Script* s, int ms) {
  MouseAt(s, ms, kOptionsExit);
  s->Shot(ms + 500);
}

// A disc movie's title tag, as its frames draw it.
struct Tag {
  std::string file;
  test::Movie movie;
  explicit Tag(const char* name) : file(name), movie(name) {}
  // Whether the picture shows the tag's title, ink for ink.
  bool On(const Picture& p) const { return test::Shows(p, movie); }
};

class Session : public test::PlaythroughTest {
 protected:
  Session() : PlaythroughTest("session") {}
  // The stored options record of the settings folder `settings`.
  std::string StoredOptions(const std::string& settings) const { return Value(settings, "Options"); }
  static int32_t Word(const std::string& image, int offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(image[size_t(offset + i)]);
    return int32_t(v);
  }
};

// One shot at the effects volume's left arrow lowers it by one step; leaving
// the options screen stores it, and a second start takes the stored record
// (its own visit to the options screen saves what it loaded).
TEST_F(Session, ALoweredEffectsVolumeIsStoredAndKeptAcrossARestart) {
  // The record a first start stores: the defaults.
  Script first;
  first.Add(3000, "close");
  ASSERT_EQ(Run("fresh", first), 0) << Read("fresh", "errors");
  const std::string defaults = StoredOptions("fresh/config");
  ASSERT_EQ(defaults.size(), size_t(kOptionsSize));
  ASSERT_EQ(Word(defaults, kFxVolumeOffset), kDefaultFxVolume);

  Script script = ToOptions();
  MouseAt(&script, 7500, kOptionsFxLeft);
  script.Shot(8000);
  LeaveOptions(&script, 9000);
  script.Add(10500, "png @title.png");
  script.Add(11000, "close");
  // Runs "a" and "b", with their settings in "shareda" and "sharedb".
  ASSERT_NO_FATAL_FAILURE(RunTwice("", script, 280, "shared"));
  const std::string config = "shareda";

  const std::string changed = StoredOptions(config);
  ASSERT_EQ(changed.size(), size_t(kOptionsSize));
  EXPECT_EQ(Word(changed, kFxVolumeOffset), kDefaultFxVolume - kVolumeStep);
  // Nothing else of the record moved.
  std::string expected = defaults;
  expected.replace(kFxVolumeOffset, 4, changed.substr(kFxVolumeOffset, 4));
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(StoredOptions("sharedb"), changed);

  // Again with the same settings: into the options screen and out without
  // a shot at any value. The save writes a new file over the old one, so
  // the file's inode tells that it was written again.
  const auto inode = [&] {
    struct stat st{};
    return ::stat(Path(config + "/" + test::kKeyFolder + "/Options.bin").c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t before = inode();
  Script again = ToOptions();
  LeaveOptions(&again, 8000);
  again.Add(10000, "close");
  ASSERT_EQ(Run("again", again, 280, config), 0) << Read("again", "errors");
  EXPECT_NE(inode(), before) << "the second start did not save the options";
  EXPECT_EQ(StoredOptions(config), changed);
}

// With no input attract mode runs for ten minutes of clock: every picture
// taken shows attract's own movies or pictures (no mission select, no game
// over, no later mission segment), its movies come round again, and the
// close ends the program normally.
TEST_F(Session, AttractLeftAloneForTenMinutesKeepsCycling) {
  constexpr int kEndMs = 600000, kEveryMs = 2000;
  Script script;
  for (int t = kEveryMs; t < kEndMs; t += kEveryMs) script.Add(t, "png @" + std::to_string(t) + ".png");
  script.Add(kEndMs, "close");
  ASSERT_NO_FATAL_FAILURE(RunTwice("", script));
  const std::string frames = Read("a", "frames");

  // The clock ran to the close.
  std::istringstream lines(frames);
  std::string line;
  long lastMs = -1;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    long ms = 0;
    in >> ms;
    lastMs = ms;
  }
  EXPECT_GE(lastMs, kEndMs - 1000);

  const std::vector<std::string> attractMovies = {"TITL.NMM", "SHOO.NMM", "POWR.NMM", "BONS.NMM",
                                                  "1M1S.NMM", "2M1S.NMM", "3M1S.NMM"};
  const std::vector<std::string> others = {"MSEL.NMM", "GMOV.NMM", "1M2S.NMM", "2M2S.NMM", "3M2S.NMM"};
  std::vector<Tag> attract, outside;
  for (const std::string& f : attractMovies) attract.emplace_back(f.c_str());
  for (const std::string& f : others) outside.emplace_back(f.c_str());

  // Per attract movie, the times of the pictures that show it.
  std::map<std::string, std::vector<int>> shown;
  for (int t = kEveryMs; t < kEndMs; t += kEveryMs) {
    const Picture p = Png("a", std::to_string(t) + ".png");
    ASSERT_EQ(p.width, disc::kMovieWidth) << t;
    for (const Tag& tag : outside) EXPECT_FALSE(tag.On(p)) << tag.file << " at " << t;
    for (const Tag& tag : attract)
      if (tag.On(p)) shown[tag.file].push_back(t);
  }
  // The attract cycle's length: from the title movie's first picture to
  // its first picture in the next stretch.
  const auto starts = [&](const std::string& f) {
    std::vector<int> first;
    const std::vector<int>& at = shown[f];
    for (size_t i = 0; i < at.size(); ++i)
      if (i == 0 || at[i] - at[i - 1] > 30000) first.push_back(at[i]);
    return first;
  };
  const std::vector<int> title = starts("TITL.NMM");
  ASSERT_GE(title.size(), 2u);
  const int cycle = title[1] - title[0];
  EXPECT_GT(cycle, 60000);
  // Every movie of the cycle comes round again, one cycle later each time
  // (give or take one picture's interval).
  for (const char* f : {"TITL.NMM", "SHOO.NMM", "POWR.NMM", "BONS.NMM"}) {
    const std::vector<int> first = starts(f);
    EXPECT_GE(first.size(), 2u) << f;
    for (size_t i = 1; i < first.size(); ++i) EXPECT_NEAR(first[i] - first[i - 1], cycle, kEveryMs) << f;
  }
  for (const char* f : {"1M1S.NMM", "2M1S.NMM", "3M1S.NMM"}) EXPECT_GE(starts(f).size(), 3u) << f;
  // Still cycling in the last minute.
  bool late = false;
  for (const auto& [file, at] : shown) late = late || at.back() >= kEndMs - 60000;
  EXPECT_TRUE(late);
}

}  // namespace
