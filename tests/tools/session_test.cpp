// Whole sessions of the program on the sample disc, headless, with the mouse
// as player 1's gun: options changed on the options screen survive a
// restart through the registry store, and attract mode left alone for ten
// minutes keeps cycling its pictures and movies. Disc movies are told apart
// by the tag with their title that each of their frames carries, drawn here
// again from the disc's own scenes. Runs are made twice and must repeat.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/platform_fixture.h"
#include "tools/disc/movies.h"
#include "tools/disc/scene.h"
#include "tools/font.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKeyFolder = "quelfire/registry/HKEY_LOCAL_MACHINE/SOFTWARE/Velmora/Quelfire/1.0";
constexpr const char* kOptionsFile = "Options.bin";  // a REG_BINARY value
constexpr int kOptionsSize = 388;
constexpr int kFxVolumeOffset = 4;
constexpr int kDefaultFxVolume = 128;
constexpr int kVolumeStep = 31;

// Screen pixels (two per game pixel each way) of the middle of a game-pixel
// rectangle, as a script's mouse line.
std::string MouseAt(int left, int top, int right, int bottom) {
  return "mouse " + std::to_string(left + right) + " " + std::to_string(top + bottom);
}
std::string At(int ms, const std::string& event) { return "at " + std::to_string(ms) + " " + event + "\n"; }
std::string ShotAt(int ms) { return At(ms, "button left down") + At(ms + 40, "button left up"); }

// The English menus' items, in game pixels (left, top, right, bottom).
const std::string kTitleOptions = MouseAt(101, 163, 236, 186);
const std::string kOptionsFxLeft = MouseAt(182, 127, 213, 156);
const std::string kOptionsExit = MouseAt(136, 209, 207, 239);

// Attract mode, then the title (a shot anywhere), then the options screen.
std::string ToOptions() {
  return At(100, "mouse 320 240") + ShotAt(5000) + At(6000, kTitleOptions) + ShotAt(6500);
}
// ... and from the options screen back to the title: the record is saved.
std::string LeaveOptions(int ms) { return At(ms, kOptionsExit) + ShotAt(ms + 500); }

using test::Picture;
using test::ReadPng;

bool Bright(const uint8_t* rgb) { return 299 * rgb[0] + 597 * rgb[1] + 104 * rgb[2] > 175000; }
bool BrightPixel(uint16_t movie) { return (movie >> 10 & 31) * 255 / 31 > 175; }

// A disc movie's title tag as its frames draw it.
struct Tag {
  std::string file;
  tools::Canvas frame0;
  int x = 0, y = 0, w = 0, h = 0;
  explicit Tag(const char* name) : file(name) {
    const disc::Scene scene = disc::SceneOf(*disc::FindMovie(name));
    const tools::Canvas backdrop = disc::DrawBackdrop(scene);
    frame0 = tools::MakeCanvas(disc::kMovieWidth, disc::kMovieHeight, tools::MovieFramePixel, 0);
    disc::DrawFrame(scene, backdrop, 0, &frame0);
    x = disc::TagTitleX(scene);
    y = disc::TagTitleY();
    w = tools::TextWidth(scene.title, disc::kTagTitleScale);
    h = tools::kGlyphHeight * disc::kTagTitleScale;
  }
  // Whether the picture shows the tag's title, ink for ink.
  bool On(const Picture& p) const {
    if (p.width != disc::kMovieWidth || p.height != disc::kMovieHeight) return false;
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx)
        if (Bright(p.At(xx, yy)) != BrightPixel(tools::PixelAt(frame0, xx, yy))) return false;
    return true;
  }
};

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quelfire-session-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program on the disc with this script ("@NAME" names a file of
  // the run's folder) and the settings folder `config` (empty: the run's
  // own, fresh); its exit status, or -1 when it had to be stopped.
  int Run(const std::string& run, std::string script, std::string config = "", int seconds = 280) {
    const std::string folder = dir_ + "/" + run;
    if (config.empty()) config = folder + "/config";
    fs::create_directories(folder + "/runtime");
    fs::create_directories(config);
    for (size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at)) script.replace(at, 1, folder + "/");
    std::ofstream(folder + "/script") << script;
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("QUELFIRE_HEADLESS", "1", 1);
      unsetenv("QUELFIRE_CLOCK");
      setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      setenv("QUELFIRE_CD", QUELFIRE_DISC, 1);
      setenv("QUELFIRE_SCRIPT", (folder + "/script").c_str(), 1);
      setenv("QUELFIRE_FRAMES", (folder + "/frames").c_str(), 1);
      const int err = open((folder + "/errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      execl(QUELFIRE_BINARY, QUELFIRE_BINARY, nullptr);
      _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Read(const std::string& run, const std::string& name) { return ReadFile(dir_ + "/" + run + "/" + name); }
  Picture Png(const std::string& run, const std::string& name) { return ReadPng(dir_ + "/" + run + "/" + name); }
  // The stored options record of the settings folder `config`.
  static std::string StoredOptions(const std::string& config) {
    return ReadFile(config + "/" + kKeyFolder + "/" + kOptionsFile);
  }
  static int32_t Word(const std::string& image, int offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(image[size_t(offset + i)]);
    return int32_t(v);
  }

  std::string dir_;
};

// One shot at the effects volume's left arrow lowers it by one step; leaving
// the options screen stores it, and a second start takes the stored record
// (its own visit to the options screen saves what it loaded).
TEST_F(Session, ALoweredEffectsVolumeIsStoredAndKeptAcrossARestart) {
  // The record a first start stores: the defaults.
  ASSERT_EQ(Run("fresh", At(3000, "close")), 0) << Read("fresh", "errors");
  const std::string defaults = StoredOptions(dir_ + "/fresh/config");
  ASSERT_EQ(defaults.size(), size_t(kOptionsSize));
  ASSERT_EQ(Word(defaults, kFxVolumeOffset), kDefaultFxVolume);

  const std::string script = ToOptions() + At(7500, kOptionsFxLeft) + ShotAt(8000) + LeaveOptions(9000) +
                             At(10500, "png @title.png") + At(11000, "close");
  const std::string config = dir_ + "/shared";
  ASSERT_EQ(Run("a", script, config), 0) << Read("a", "errors");
  ASSERT_EQ(Run("b", script), 0) << Read("b", "errors");
  EXPECT_FALSE(Read("a", "frames").empty());
  EXPECT_EQ(Read("a", "frames"), Read("b", "frames"));

  const std::string changed = StoredOptions(config);
  ASSERT_EQ(changed.size(), size_t(kOptionsSize));
  EXPECT_EQ(Word(changed, kFxVolumeOffset), kDefaultFxVolume - kVolumeStep);
  // Nothing else of the record moved.
  std::string expected = defaults;
  expected.replace(kFxVolumeOffset, 4, changed.substr(kFxVolumeOffset, 4));
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(StoredOptions(dir_ + "/b/config"), changed);

  // Again with the same settings: into the options screen and out without
  // a shot at any value. The save writes a new file over the old one, so
  // the file's inode tells that it was written again.
  const auto inode = [&] {
    struct stat st{};
    return ::stat((config + "/" + kKeyFolder + "/" + kOptionsFile).c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t before = inode();
  ASSERT_EQ(Run("again", ToOptions() + LeaveOptions(8000) + At(10000, "close"), config), 0) << Read("again", "errors");
  EXPECT_NE(inode(), before) << "the second start did not save the options";
  EXPECT_EQ(StoredOptions(config), changed);
}

// With no input attract mode runs for ten minutes of clock: every picture
// taken shows attract's own movies or pictures (no mission select, no game
// over, no later mission segment), its movies come round again, and the
// close ends the program normally.
TEST_F(Session, AttractLeftAloneForTenMinutesKeepsCycling) {
  constexpr int kEndMs = 600000, kEveryMs = 2000;
  std::string script;
  for (int t = kEveryMs; t < kEndMs; t += kEveryMs) script += At(t, "png @" + std::to_string(t) + ".png");
  script += At(kEndMs, "close");
  ASSERT_EQ(Run("a", script), 0) << Read("a", "errors");
  ASSERT_EQ(Run("b", script), 0) << Read("b", "errors");
  const std::string frames = Read("a", "frames");
  EXPECT_EQ(frames, Read("b", "frames"));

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
