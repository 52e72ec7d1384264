// Play-throughs of the bonus rooms on the sample disc, headless, with the
// mouse as player 1's gun. A mission movie shows the stars of each of the
// game's trigger rows (the disc's scenes say where and when); shooting every
// star of a row opens its room through a door, the room plays and is
// tallied, and the door back leads into the mission again. What happened is
// read from the state log; every run is made twice and must repeat exactly.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

constexpr int kScreenScale = 2;  // emulated screen pixels per game pixel
constexpr int kFps = 15;

// Game states of the log.
constexpr int kPlay = 1, kDoorOpen = 10, kDoorClose = 11, kRoomEnd = 13, kRoomTally = 14;

// The game state of each room kind (BONE, SHARK, ROACH, ...).
constexpr int kRoomState[23] = {16, 15, 17, 18, 19, 20, 21, 23, 24, 22, 25, 26,
                                27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};

std::string At(int ms, const std::string& event) { return "at " + std::to_string(ms) + " " + event + "\n"; }
std::string Click(int ms, int x, int y) {
  return At(ms - 20, "mouse " + std::to_string(x) + " " + std::to_string(y)) + At(ms, "button left down") +
         At(ms + 40, "button left up");
}
std::string Reload(int ms) { return At(ms, "button right down") + At(ms + 40, "button right up"); }

// The start: a shot in attract mode opens the title, a shot at Start
// starts player 1, and shots at mission select choose the mission (1: the
// lower left, 2: the upper half).
std::string Start(int mission) {
  std::string s = At(100, "mouse 320 240") + At(5000, "button left down") + At(5040, "button left up");
  s += Click(7000, 330, 310);
  const int x = mission == 1 ? 160 : 320, y = mission == 1 ? 360 : 120;
  for (int t = 8500; t <= 9500; t += 500) s += Click(t, x, y);
  return s;
}
// By then the mission plays.
constexpr int kCalibrateMs = 12000;

// A disc movie's scene with its still picture.
struct Movie {
  disc::Scene scene;
  tools::Canvas backdrop;
  explicit Movie(const char* file) : scene(disc::SceneOf(*disc::FindMovie(file))), backdrop(disc::DrawBackdrop(scene)) {}
  tools::Canvas Frame(int f) const {
    tools::Canvas c = tools::MakeCanvas(disc::kMovieWidth, disc::kMovieHeight, tools::MovieFramePixel, 0);
    disc::DrawFrame(scene, backdrop, f, &c);
    return c;
  }
};

bool Bright(const uint8_t* rgb) { return 299 * rgb[0] + 597 * rgb[1] + 104 * rgb[2] > 175000; }
bool BrightPixel(uint16_t movie) { return (movie >> 10 & 31) * 255 / 31 > 175; }
int InkMismatches(const test::Picture& p, const tools::Canvas& c, int x, int y, int w, int h) {
  int n = 0;
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) n += Bright(p.At(xx, yy)) != BrightPixel(tools::PixelAt(c, xx, yy));
  return n;
}
// The movie frame a picture shows by its tag's number, searched in
// first..last; -1 when the picture is not of the movie or of none of them.
int FrameShown(const test::Picture& p, const Movie& m, int first, int last) {
  if (p.width != disc::kMovieWidth || p.height != disc::kMovieHeight) return -1;
  const int w = tools::TextWidth(m.scene.title, disc::kTagTitleScale);
  if (InkMismatches(p, m.Frame(0), disc::TagTitleX(m.scene), disc::TagTitleY(), w,
                    tools::kGlyphHeight * disc::kTagTitleScale) != 0)
    return -1;
  const int top = disc::TagTitleY() + tools::kGlyphHeight * disc::kTagTitleScale;
  for (int f = first; f <= last; ++f)
    if (InkMismatches(p, m.Frame(f), 120, top, 80, 12) == 0) return f;
  return -1;
}

// A line of the state log.
struct LoggedState {
  int ms = 0, state = -1, segment = -1, movie = -1, score0 = 0, lives0 = 0;
};
std::vector<LoggedState> States(const std::string& log) {
  std::vector<LoggedState> states;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    LoggedState s;
    int score1 = 0, lives1 = 0;
    if (std::sscanf(line.c_str(), "%d state %d segment %d movie %d p0 %d %d p1 %d %d", &s.ms, &s.state, &s.segment,
                    &s.movie, &s.score0, &s.lives0, &score1, &lives1) == 8)
      states.push_back(s);
  }
  return states;
}

// The room visits of a log, in order: the room's state and what followed
// it, up to the mission playing again.
struct Visit {
  int room = -1;
  bool ended = false, tallied = false, backInMission = false;
};
std::vector<Visit> Visits(const std::vector<LoggedState>& states) {
  std::vector<Visit> visits;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].state < 15 || states[i].state > 37) continue;
    Visit v;
    v.room = states[i].state;
    for (size_t j = i + 1; j < states.size(); ++j) {
      const int s = states[j].state;
      v.ended |= s == kRoomEnd;
      v.tallied |= s == kRoomTally;
      if (s == kPlay) {
        v.backInMission = true;
        i = j;
        break;
      }
      if (s != kRoomEnd && s != kRoomTally && s != kDoorOpen && s != kDoorClose && s != v.room) break;
    }
    visits.push_back(v);
  }
  return visits;
}

std::string DescribeVisits(const std::vector<Visit>& visits) {
  std::string s;
  for (const Visit& v : visits)
    s += std::to_string(v.room) + (v.ended ? " end" : "") + (v.tallied ? " tally" : "") +
         (v.backInMission ? " back" : "") + "; ";
  return s;
}

class RoomsPlaythrough : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quelfire-rooms-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (getenv("QUELFIRE_KEEP_RUNS") == nullptr) fs::remove_all(dir_);
  }

  // Runs the program on the disc once per script, a dozen at a time, each in a
  // folder of its own with a fresh settings folder ("@NAME" in a script
  // names a file of its folder); the exit statuses, -1 for a run that had
  // to be stopped.
  std::vector<int> RunAll(const std::vector<std::pair<std::string, std::string>>& runs, int seconds = 600) {
    constexpr size_t kAtOnce = 12;
    std::vector<pid_t> pids(runs.size(), -1);
    std::vector<std::chrono::steady_clock::time_point> ends(runs.size());
    std::vector<int> results(runs.size(), -2);
    size_t started = 0, done = 0;
    while (done < runs.size()) {
      while (started < runs.size() && started - done < kAtOnce) {
        pids[started] = Launch(runs[started].first, runs[started].second);
        ends[started] = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        ++started;
      }
      for (size_t i = 0; i < started; ++i) {
        if (results[i] != -2) continue;
        int status = 0;
        if (waitpid(pids[i], &status, WNOHANG) == 0) {
          if (std::chrono::steady_clock::now() < ends[i]) continue;
          kill(pids[i], SIGKILL);
          waitpid(pids[i], &status, 0);
          results[i] = -1;
        } else {
          results[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ++done;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return results;
  }
  pid_t Launch(const std::string& run, const std::string& text) {
    const std::string folder = dir_ + "/" + run;
    fs::create_directories(folder + "/config");
    std::string script = text;
    for (size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at))
      script.replace(at, 1, folder + "/");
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
    return pid;
  }
  std::string Read(const std::string& run, const std::string& name) {
    std::ifstream in(dir_ + "/" + run + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  test::Picture Png(const std::string& run, const std::string& name) {
    return test::ReadPng(dir_ + "/" + run + "/" + name);
  }

  // Runs every script twice (all at once): each pair ends with status 0,
  // no sanitizer report, and shows the same frames and logs the same states.
  void RunEachTwice(const std::vector<std::pair<std::string, std::string>>& scripts) {
    std::vector<std::pair<std::string, std::string>> runs;
    for (const auto& [name, script] : scripts) {
      runs.push_back({name + "-a", script});
      runs.push_back({name + "-b", script});
    }
    const std::vector<int> results = RunAll(runs);
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(results[i], 0) << runs[i].first << ": " << Read(runs[i].first, "errors");
      EXPECT_EQ(Read(runs[i].first, "errors").find("Sanitizer"), std::string::npos) << runs[i].first;
    }
    for (const auto& [name, script] : scripts) {
      const std::string frames = Read(name + "-a", "frames");
      EXPECT_FALSE(frames.empty()) << name;
      EXPECT_EQ(frames, Read(name + "-b", "frames")) << name;
      EXPECT_EQ(Read(name + "-a", "states"), Read(name + "-b", "states")) << name;
    }
  }

  // The clock time at which the start shows frame 0 of the first segment's
  // movie, from a picture of a run that has only started.
  int Frame0Ms(int mission) {
    const std::string run = "cal" + std::to_string(mission);
    const std::vector<int> r =
        RunAll({{run, Start(mission) + At(kCalibrateMs, "png @cal.png") + At(kCalibrateMs + 100, "close")}});
    EXPECT_EQ(r[0], 0) << Read(run, "errors");
    const Movie m(mission == 1 ? "1M1S.NMM" : "2M1S.NMM");
    const int f = FrameShown(Png(run, "cal.png"), m, 0, 200);
    EXPECT_GE(f, 0) << "the mission does not play";
    return kCalibrateMs - f * 1000 / kFps;
  }

  std::string dir_;
};

// Shots at every star of trigger row `row` as soon as the stars stand, each
// followed by a reload, and once more at each in case a shot went while
// the player was being hit; the movie's frame 0 shows at frame0Ms. The
// shots' times go into *shots; the time after the last in *lastMs.
std::string ShootRow(int row, int frame0Ms, std::vector<int>* shots, int* lastMs) {
  int t = frame0Ms + (disc::TriggerFirstFrame(row) + 3) * 1000 / kFps;
  std::string s;
  const disc::SecretTriggerRow& r = disc::kSecretTriggers[size_t(row)];
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < r.ids.size(); ++i, t += 300) {
      int x = 0, y = 0;
      disc::TriggerSpot(int(i), &x, &y);
      s += Click(t, (x + 8) * kScreenScale, (y + 8) * kScreenScale) + Reload(t + 150);
      shots->push_back(t);
    }
  }
  *lastMs = t;
  return s;
}

// The lines of a script in time order (events of one time keep their order).
std::string Sorted(const std::string& script) {
  std::vector<std::pair<int, std::string>> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("at ", 0) == 0) lines.push_back({std::stoi(line.substr(3)), line});
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& l : lines) out += l.second + "\n";
  return out;
}

// The rows of the first segments of missions 1 and 2: the enemies are shot
// until the row's stars stand, then the stars; the room each row opens
// (SPIN for row 14, its own, as no substitute applies) is entered through
// its door, played to its tally and left for the mission again.
TEST_F(RoomsPlaythrough, TriggersOfTheFirstSegmentsOpenTheirRoomsAndLeadBack) {
  const int frame0[2] = {Frame0Ms(1), Frame0Ms(2)};
  ASSERT_FALSE(HasFailure());
  struct Case {
    int mission, row, room;
  };
  const Case cases[] = {
      {1, 0, 12}, {1, 1, 0}, {1, 2, 2}, {1, 3, 15}, {1, 4, 5}, {2, 13, 2}, {2, 14, 8},
  };
  std::vector<std::pair<std::string, std::string>> scripts;
  for (const Case& c : cases) {
    int last = 0;
    std::vector<int> shots;
    const int f0 = frame0[c.mission - 1];
    std::string script = Start(c.mission) + ShootRow(c.row, f0, &shots, &last);
    script += At(last + 90000, "close");
    scripts.push_back({"row" + std::to_string(c.row), Sorted(script)});
  }
  RunEachTwice(scripts);
  std::set<int> rooms;
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    const std::string log = Read("row" + std::to_string(c.row) + "-a", "states");
    const std::vector<Visit> visits = Visits(States(log));
    ASSERT_EQ(visits.size(), 1u) << DescribeVisits(visits) << log;
    EXPECT_EQ(visits[0].room, kRoomState[c.room]);
    EXPECT_TRUE(visits[0].ended);
    EXPECT_TRUE(visits[0].tallied);
    EXPECT_TRUE(visits[0].backInMission);
    rooms.insert(visits[0].room);
  }
  EXPECT_EQ(rooms.size(), 6u);
}

}  // namespace
