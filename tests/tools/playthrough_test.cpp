// Play-throughs of the whole program on the sample disc, headless, with the
// mouse as player 1's gun: a shot in attract mode opens the title, a shot
// at its Start item starts the game (paid from the coins the options give),
// and a shot at the lower left of mission select chooses mission 1. What the program shows is read back from its
// pictures: every disc movie carries a tag with its title and frame number,
// drawn here again from the disc's own scenes, and the targets' figures come
// from the same scenes. Every run is made twice and must repeat exactly.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/platform_fixture.h"
#include "tools/disc/figures.h"
#include "tools/disc/fts.h"
#include "tools/disc/movies.h"
#include "tools/disc/scene.h"
#include "tools/font.h"

namespace {

namespace fs = std::filesystem;

// The emulated screen holds two pixels for each game pixel each way.
constexpr int kScreenScale = 2;
constexpr int kFps = 15;

// The start: a shot in attract mode opens the title, a shot at its Start
// item starts player 1, and shots at the lower left of mission select
// choose mission 1 (the first of them can come before it reads the gun).
const std::string kStart =
    "at 100 mouse 320 240\n"
    "at 5000 button left down\nat 5040 button left up\n"
    "at 6000 mouse 330 310\n"
    "at 6500 button left down\nat 6540 button left up\n"
    "at 7500 mouse 160 360\n"
    "at 8000 button left down\nat 8040 button left up\n"
    "at 8500 button left down\nat 8540 button left up\n"
    "at 9000 button left down\nat 9040 button left up\n";
// By then mission 1 plays.
constexpr int kAfterStartMs = 11000;

using test::Picture;
using test::ReadPng;

// A disc movie's scene with its still picture, drawn once per test.
struct Movie {
  disc::Scene scene;
  tools::Canvas backdrop;
  explicit Movie(const char* file) : scene(disc::SceneOf(*disc::FindMovie(file))), backdrop(disc::DrawBackdrop(scene)) {}
  // Frame f as the movie stores it (without the figures the game draws),
  // in movie pixels.
  tools::Canvas Frame(int f) const {
    tools::Canvas c = tools::MakeCanvas(disc::kMovieWidth, disc::kMovieHeight, tools::MovieFramePixel, 0);
    disc::DrawFrame(scene, backdrop, f, &c);
    return c;
  }
};

// Light (the tag's inks, the caption) against dark (the tag's plate), by
// luma: of a picture's pixel, and of a movie pixel (Y in bits 10-14).
bool Bright(const uint8_t* rgb) { return 299 * rgb[0] + 597 * rgb[1] + 104 * rgb[2] > 175000; }
bool BrightPixel(uint16_t movie) { return (movie >> 10 & 31) * 255 / 31 > 175; }

// Pixels of the box (x, y, w, h) whose brightness differs between the
// picture and the canvas: the tag's ink against its plate.
int InkMismatches(const Picture& p, const tools::Canvas& c, int x, int y, int w, int h) {
  int n = 0;
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) n += Bright(p.At(xx, yy)) != BrightPixel(tools::PixelAt(c, xx, yy));
  return n;
}

// Pixels of the tag's title that differ, ink against plate, between the
// picture and the movie's frames (-1: not a picture of the movie's size).
int TitleMismatches(const Picture& p, const Movie& m) {
  if (p.width != disc::kMovieWidth || p.height != disc::kMovieHeight) return -1;
  const tools::Canvas c = m.Frame(0);
  const int w = tools::TextWidth(m.scene.title, disc::kTagTitleScale);
  return InkMismatches(p, c, disc::TagTitleX(m.scene), disc::TagTitleY(), w,
                       tools::kGlyphHeight * disc::kTagTitleScale);
}
// Whether the picture shows the movie: its tag's title, ink for ink.
bool Shows(const Picture& p, const Movie& m) { return TitleMismatches(p, m) == 0; }

// The movie frame a picture of the movie shows (its tag's number), searched
// in first..last; -1 for none.
int FrameShown(const Picture& p, const Movie& m, int first, int last) {
  const int top = disc::TagTitleY() + tools::kGlyphHeight * disc::kTagTitleScale;
  for (int f = first; f <= last; ++f)
    if (InkMismatches(p, m.Frame(f), 120, top, 80, 12) == 0) return f;
  return -1;
}

class Playthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quelfire-playthrough-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program on the disc with this script (its `png` lines name
  // files in the run's folder by "@NAME"), in a fresh settings folder;
  // its exit status, or -1 when it had to be stopped.
  int Run(const std::string& run, std::string script, int seconds = 240) {
    const std::string folder = dir_ + "/" + run;
    fs::create_directories(folder + "/config");
    for (size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at)) script.replace(at, 1, folder + "/");
    std::ofstream(folder + "/script") << script;
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("QUELFIRE_HEADLESS", "1", 1);
      unsetenv("QUELFIRE_CLOCK");
      setenv("XDG_RUNTIME_DIR", (folder + "/config").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
      setenv("QUELFIRE_CD", QUELFIRE_DISC, 1);
      setenv("QUELFIRE_SCRIPT", (folder + "/script").c_str(), 1);
      setenv("QUELFIRE_FRAMES", (folder + "/frames").c_str(), 1);
      setenv("QUELFIRE_STATELOG", (folder + "/states").c_str(), 1);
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
  std::string Read(const std::string& run, const std::string& name) {
    std::ifstream in(dir_ + "/" + run + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Picture Png(const std::string& run, const std::string& name) { return ReadPng(dir_ + "/" + run + "/" + name); }

  // Runs the script twice: both end with status 0 and show the same frames
  // and log the same states.
  void RunTwice(const std::string& script) {
    ASSERT_EQ(Run("a", script), 0) << Read("a", "errors");
    ASSERT_EQ(Run("b", script), 0) << Read("b", "errors");
    const std::string frames = Read("a", "frames");
    EXPECT_FALSE(frames.empty());
    EXPECT_EQ(frames, Read("b", "frames"));
    EXPECT_EQ(Read("a", "states"), Read("b", "states"));
  }

  std::string dir_;
};

// A line of the state log: "<ms> state S segment G movie M p0 SCORE LIVES
// p1 SCORE LIVES".
struct LoggedState {
  int state = -1;
  int score0 = 0, lives0 = 0;
};
std::vector<LoggedState> States(const std::string& log) {
  std::vector<LoggedState> states;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    LoggedState s;
    int ms = 0, segment = 0, movie = 0, score1 = 0, lives1 = 0;
    if (std::sscanf(line.c_str(), "%d state %d segment %d movie %d p0 %d %d p1 %d %d", &ms, &s.state, &segment,
                    &movie, &s.score0, &s.lives0, &score1, &lives1) == 8)
      states.push_back(s);
  }
  return states;
}

std::string At(int ms, const std::string& event) { return "at " + std::to_string(ms) + " " + event + "\n"; }

// Mission 1's first segment, the frame its movie shows at kAfterStartMs and
// the clock time of its frame 0, found from a picture of a run that has only
// started.
struct Calibration {
  int frame = -1;
  int frame0Ms = 0;
};

TEST_F(Playthrough, MouseAndShotsOverAMissionMovieRepeatExactly) {
  std::string script = kStart;
  for (int k = 0; k < 40; ++k) {
    const int t = kAfterStartMs + k * 250;
    script += At(t, "mouse " + std::to_string(40 + k * 13 % 560) + " " + std::to_string(60 + k * 29 % 400));
    if (k % 3 == 0) script += At(t + 10, "button left down") + At(t + 50, "button left up");
    if (k % 9 == 8) script += At(t + 100, "button right down") + At(t + 140, "button right up");
  }
  script += At(22000, "png @shot.png") + At(23000, "close");
  RunTwice(script);
  // Still in the mission: the shots changed nothing of the flow.
  EXPECT_EQ(TitleMismatches(Png("a", "shot.png"), Movie("1M1S.NMM")), 0);
}

TEST_F(Playthrough, ATargetsSpriteIsDrawnOverTheMovieAsTheDiscDrawsIt) {
  const Movie m("1M1S.NMM");
  // Calibration: which frame shows at kAfterStartMs.
  ASSERT_EQ(Run("cal", kStart + At(kAfterStartMs, "png @cal.png") + At(kAfterStartMs + 100, "close")), 0);
  const Picture cal = Png("cal", "cal.png");
  ASSERT_TRUE(Shows(cal, m));
  const int f0 = FrameShown(cal, m, 0, 200);
  ASSERT_GE(f0, 0);
  // The first figure the game draws as a sprite that stands still, wholly
  // inside the picture and below the tag, shown 20 frames into its time.
  const disc::Figure* figure = nullptr;
  int frame = 0;
  disc::Placement place;
  for (const disc::Figure& f : m.scene.figures) {
    if (f.id < 0 || f.firstFrame < f0 + 30 || f.path.size() != 1) continue;
    frame = f.firstFrame + 20;
    if (!disc::PlaceFigure(m.scene, f, frame, &place) || place.x < 0 || place.y < 40 ||
        place.x + place.w > disc::kMovieWidth || place.y + place.h > disc::kMovieHeight)
      continue;
    figure = &f;
    break;
  }
  ASSERT_NE(figure, nullptr);
  const int ms = kAfterStartMs + (frame - f0) * 1000 / kFps;
  // The cursor stays at the lower left, away from the figure.
  RunTwice(kStart + At(ms, "png @shot.png") + At(ms + 200, "close"));
  EXPECT_EQ(Read("a", "shot.png"), Read("b", "shot.png"));
  const Picture shot = Png("a", "shot.png");
  ASSERT_TRUE(Shows(shot, m));
  const int shown = FrameShown(shot, m, frame - 3, frame + 3);
  ASSERT_GE(shown, 0) << "the picture is not of the frame expected, " << frame;

  // The sprite's opaque pixels in their colours.
  const disc::Sprite& sprite = m.scene.sprites[size_t(figure->sprite)];
  int opaque = 0, asSprite = 0;
  for (int y = 0; y < place.h; ++y) {
    for (int x = 0; x < place.w; ++x) {
      const int sx = place.mirror ? place.w - 1 - x : x;
      const uint16_t index = tools::PixelAt(sprite.image, sx, y);
      if (index == 0) continue;
      ++opaque;
      const tools::Rgb want = sprite.palette[index & 15];
      const uint8_t* got = shot.At(place.x + x, place.y + y);
      asSprite += std::abs(got[0] - want.r) < 40 && std::abs(got[1] - want.g) < 40 && std::abs(got[2] - want.b) < 40;
    }
  }
  ASSERT_GT(opaque, 50);
  EXPECT_GE(asSprite, opaque * 9 / 10) << "figure " << figure->id << " at " << place.x << "," << place.y;
}

// Shoots every enemy of mission 1's first segment while it is in sight, as
// its figure's path places it, reloading after each shot; the segment's
// statistics come and go and the second segment plays, the player still in
// the game.
TEST_F(Playthrough, ShootingMission1sEnemiesReachesTheStatisticsAndTheNextSegment) {
  const Movie m("1M1S.NMM");
  ASSERT_EQ(Run("cal", kStart + At(kAfterStartMs, "png @cal.png") + At(kAfterStartMs + 100, "close")), 0);
  const Picture cal = Png("cal", "cal.png");
  ASSERT_TRUE(Shows(cal, m));
  const int f0 = FrameShown(cal, m, 0, 200);
  ASSERT_GE(f0, 0);
  const auto msOf = [&](int frame) { return kAfterStartMs + (frame - f0) * 1000 / kFps; };

  const disc::FtsSegment& seg = disc::kFtsSegments[0];
  std::string script = kStart;
  int last = kAfterStartMs + 100, shots = 0;
  for (const disc::Figure& f : m.scene.figures) {
    if (f.type != disc::kGunmanType && f.type != disc::kDroneType) continue;
    const int frame = f.firstFrame + 12;
    disc::Placement place;
    if (frame > seg.lastFrame || frame + 4 > f.lastFrame || !disc::PlaceFigure(m.scene, f, frame, &place)) continue;
    const int t = msOf(frame);
    if (t <= last + 300) continue;  // the last shot's reload is under way
    const int x = std::clamp(place.x + place.w / 2, 1, disc::kMovieWidth - 2) * kScreenScale;
    const int y = std::clamp(place.y + place.h / 2, 1, disc::kMovieHeight - 2) * kScreenScale;
    script += At(t - 20, "mouse " + std::to_string(x) + " " + std::to_string(y));
    script += At(t, "button left down") + At(t + 40, "button left up");
    script += At(t + 150, "button right down") + At(t + 190, "button right up");
    last = t + 190;
    ++shots;
  }
  ASSERT_GT(shots, 20);
  // The segment ends at its frame 2840; the statistics show for six seconds.
  const int end = msOf(seg.lastFrame);
  script += At(end + 15000, "png @after.png") + At(end + 15100, "close");
  // The picture five seconds before the end goes in among the shots.
  const std::string before = At(end - 5000, "png @before.png");
  size_t at = 0;
  for (size_t next; (next = script.find('\n', at)) != std::string::npos; at = next + 1)
    if (std::stoi(script.substr(at + 3)) > end - 5000) break;
  script.insert(at, before);
  RunTwice(script);
  EXPECT_TRUE(Shows(Png("a", "before.png"), m)) << "the player lost the game in the first segment";
  EXPECT_TRUE(Shows(Png("a", "after.png"), Movie("1M2S.NMM"))) << "the second segment does not play";
  // The score is not on show yet: the players' panels and the statistics
  // panels draw nothing. The state log tells it: the statistics came in with
  // player 1 scoring.
  const std::vector<LoggedState> states = States(Read("a", "states"));
  ASSERT_FALSE(states.empty()) << Read("a", "states");
  bool statsScored = false;
  for (const LoggedState& s : states) statsScored |= s.state == 8 && s.score0 > 0;  // GS_STATS_IN
  EXPECT_TRUE(statsScored) << Read("a", "states");
}

// A player who never fires loses every life, the continue count-down runs
// out, and the game-over movie plays.
TEST_F(Playthrough, APlayerWhoNeverFiresLosesEveryLifeAndTheGameEnds) {
  std::string script = kStart;
  for (int t = 60000; t <= 200000; t += 2000) script += At(t, "png @" + std::to_string(t) + ".png");
  script += At(200100, "close");
  RunTwice(script);
  const Movie gameOver("GMOV.NMM"), second("1M2S.NMM");
  int seen = 0;
  for (int t = 60000; t <= 200000; t += 2000) {
    const Picture p = Png("a", std::to_string(t) + ".png");
    EXPECT_FALSE(Shows(p, second)) << t;
    seen += Shows(p, gameOver);
  }
  EXPECT_GE(seen, 1);
  const std::vector<LoggedState> states = States(Read("a", "states"));
  bool gameOverLogged = false;
  for (const LoggedState& s : states) gameOverLogged |= s.state == 4;  // GS_GAME_OVER
  EXPECT_TRUE(gameOverLogged) << Read("a", "states");
}

}  // namespace
