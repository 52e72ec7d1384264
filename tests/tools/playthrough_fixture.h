// Shared pieces of the play-throughs of the whole program on the sample disc:
// a fixture that runs the program headless (QUELFIRE_BINARY on QUELFIRE_DISC)
// in a folder of its own per run, a time-sorted script builder with the
// usual start (a shot in attract mode, Start on the title, mission select),
// the disc's movies drawn again from their scenes to tell which movie and
// which frame a picture shows (every disc movie carries a tag with its title
// and frame number), and the state log read back.
//
//   class MyPlay : public test::PlaythroughTest {
//    protected:
//     MyPlay() : PlaythroughTest("myplay") {}
//   };
//   TEST_F(MyPlay, Works) {
//     test::Script s = test::Start();
//     s.Add(test::kAfterStartMs, "png @shot.png");
//     s.Add(test::kAfterStartMs + 100, "close");
//     RunTwice("", s);
//     ... Png("a", "shot.png"), Log("a") ...
//   }
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/platform_fixture.h"
#include "tools/canvas.h"
#include "tools/disc/scene.h"

namespace test {

// Emulated screen pixels per game pixel: headless runs are full screen in the
// game's own 320 x 240 mode, so a script's "mouse X Y" is in game pixels.
constexpr int kScreenScale = 1;
// Movie frames a second.
constexpr int kFps = 15;
// While a movie plays the guns are read once a movie frame: a click shorter
// than a frame can fall between two reads and be lost, so buttons are held
// this long unless a script says otherwise.
constexpr int kHoldMs = 120;

// Game states as the state log gives them.
constexpr int kAttract = 0, kPlay = 1, kGameOver = 4, kHighScore = 5, kStatsIn = 8;

// The registry key of the program's settings, inside a settings folder.
constexpr const char* kKeyFolder = "quelfire/registry/HKEY_LOCAL_MACHINE/SOFTWARE/Velmora/Quelfire/1.0";

// A script line: "at <ms> <event>\n".
std::string At(int ms, const std::string& event);

// A script of timed events, written in time order whatever order they are
// added in (events of one time keep the order they were added in). "@" in
// an event stands for the run's folder (with its slash), e.g. "png @a.png".
class Script {
 public:
  void Add(int ms, const std::string& event) { events_.emplace_back(ms, event); }
  // Script lines "at <ms> <event>", one a line; other lines are skipped.
  void AddLines(const std::string& lines);
  // The mouse to the game pixel (x, y).
  void Aim(int ms, int x, int y);
  // The left (fire) and right (reload) buttons pressed and released.
  void Shot(int ms, int hold = kHoldMs);
  void Reload(int ms, int hold = kHoldMs);
  // The mouse to (x, y) 20 ms before a shot there at `ms`.
  void Click(int ms, int x, int y, int hold = kHoldMs);
  // A key by its virtual-key code, released after `hold` (never when 0).
  void Key(int ms, int vk, int hold = 40);
  // Every event of `other` as well.
  void Append(const Script& other);
  // The script's text, "@" written as `folder`.
  std::string Text(const std::string& folder) const;

 private:
  std::vector<std::pair<int, std::string>> events_;
};

// The start: a shot in attract mode opens the title, a shot at its Start
// item starts player 1 (paid from the coins the options give), and shots at
// mission select choose the mission (1: the lower left, 2: the upper half;
// the first shot can come before it reads the gun, the spare ones fall into
// the mission's opening frames, where the guns are not read).
Script Start(int mission = 1);
// By then the mission plays.
constexpr int kAfterStartMs = 11000;

// A disc movie's scene with its still picture.
struct Movie {
  disc::Scene scene;
  tools::Canvas backdrop;
  tools::Canvas first;  // frame 0, whose tag title every frame repeats
  explicit Movie(const char* file);
  // Frame f as the movie stores it (without the figures the game draws), in
  // movie pixels.
  tools::Canvas Frame(int f) const;
};

// Light (the tag's inks, the caption) against dark (the tag's plate), by
// luma: of a picture's pixel, and of a movie pixel (Y in bits 10-14).
bool Bright(const uint8_t* rgb);
bool BrightPixel(uint16_t movie);
// Pixels of the box (x, y, w, h) whose brightness differs between the
// picture and the canvas.
int InkMismatches(const Picture& p, const tools::Canvas& c, int x, int y, int w, int h);
// Pixels of the movie's tag title that differ, ink against plate, between
// the picture and the movie (-1: not a picture of the movie's size).
int TitleMismatches(const Picture& p, const Movie& m);
// Whether the picture shows the movie: its tag's title, ink for ink.
bool Shows(const Picture& p, const Movie& m);
// The movie frame a picture of the movie shows (its tag's number), searched
// in first..last; -1 when the picture does not show the movie or none of
// those frames.
int FrameShown(const Picture& p, const Movie& m, int first, int last);

// Shots at every enemy of a movie in frames first..last while it is in
// sight, where its figure's path places it: a gunman once, a drone (two
// hits) twice, each enemy soon after it shows, with a reload before each.
// `frame0Ms` is the clock time of the movie's frame 0.
void ShootEnemies(Script* s, const Movie& m, int first, int last, int frame0Ms);

// A line of the state log: "<ms> state S segment G movie M p0 SCORE LIVES
// p1 SCORE LIVES".
struct LoggedState {
  int ms = 0, state = -1, segment = -1, movie = -1;
  int score0 = 0, lives0 = 0, score1 = 0, lives1 = 0;
};
std::vector<LoggedState> States(const std::string& log);
// The first logged entry into `state` (in `segment`, when not -2) at or after
// `fromMs`.
std::optional<LoggedState> Entered(const std::vector<LoggedState>& states, int state, int segment = -2,
                                   int fromMs = 0);

// A file, whole (empty when missing).
std::string ReadFile(const std::string& path);

// Runs of the whole program, each in its folder "<run>" of the test's
// temporary folder /tmp/quelfire-<name>-XXXXXX (kept when QUELFIRE_KEEP_RUNS
// is set): its script, frames file ("frames"), state log ("states"),
// standard error ("errors") and instance lock ("runtime"). The settings
// folder (XDG_CONFIG_HOME) is "<run>/config", fresh, unless a run names one
// of the test's folder to share.
class PlaythroughTest : public ::testing::Test {
 protected:
  explicit PlaythroughTest(std::string name) : name_(std::move(name)) {}
  void SetUp() override;
  void TearDown() override;

  // Starts the program with this script in the run's folder, with the
  // settings folder `settings` (empty: the run's own), on the disc or on the
  // folder `disc`.
  pid_t Launch(const std::string& run, const Script& script, const std::string& settings = "",
               const std::string& disc = "");
  // Waits for a launched run: its exit status, or -1 when it was stopped,
  // after `seconds` or, with `untilState`, once its state log reaches that
  // state (when the log is all the run is for).
  int Finish(const std::string& run, pid_t pid, int seconds, int untilState = -1);
  // Launch and Finish.
  int Run(const std::string& run, const Script& script, int seconds = 280, const std::string& settings = "",
          int untilState = -1, const std::string& disc = "");
  // Runs the script as "<run>a" and "<run>b": both end with status 0 and no
  // sanitizer report, show the same frames and log the same states. With
  // `settings`, they keep theirs in "<settings>a" and "<settings>b", so that
  // later runs can go on from them.
  void RunTwice(const std::string& run, const Script& script, int seconds = 280, const std::string& settings = "");

  // The path of a file of the test's folder.
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // A file of a run's folder, whole; a picture it took; its state log.
  std::string Read(const std::string& run, const std::string& name) const;
  Picture Png(const std::string& run, const std::string& name) const;
  std::vector<LoggedState> Log(const std::string& run) const { return States(Read(run, "states")); }
  // The registry value `value` (a binary value's bytes) stored in the
  // settings folder `settings` ("<run>/config" for a run's own).
  std::string Value(const std::string& settings, const std::string& value) const;

  std::string dir_;

 private:
  std::string name_;
};

}  // namespace test
