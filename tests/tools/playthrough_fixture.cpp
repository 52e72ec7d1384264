// The shared pieces of the whole-program play-throughs (playthrough_fixture.h).
#include "playthrough_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tools/disc/figures.h"
#include "tools/disc/movies.h"
#include "tools/font.h"

namespace test {

namespace fs = std::filesystem;

// Builds timed input scripts, runs the program on them in child processes and reads back what each
// run left in its folder. Events gather in a Script, Launch writes them out sorted and forks, and
// Finish collects or kills the child; the log and picture readers then work on the run's files.
// Pictures are judged by drawing the disc's movies again and comparing light against dark inside
// the tag. SetUp has to make the test folder first, since every run's path hangs from it.
std::string At(int ms, const std::string& event) { return "at " + std::to_string(ms) + " " + event + "\n"; }

// ---- scripts

void Script::AddLines(const std::string& lines) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("at ", 0) != 0) continue;
    // In "at 250 close" the search from 3, just past "at ", finds the space at 6: the time is the
    // 3 characters from 3, the event starts at 7. The time must be a number, or std::stoi throws.
    const size_t space = line.find(' ', 3);
    if (space == std::string::npos) continue;
    Add(std::stoi(line.substr(3, space - 3)), line.substr(space + 1));
  }
}

void Script::Aim(int ms, int x, int y) {
  Add(ms, "mouse " + std::to_string(x * kScreenScale) + " " + std::to_string(y * kScreenScale));
}

void Script::Shot(int ms, int hold) {
  Add(ms, "button left down");
  Add(ms + hold, "button left up");
}

void Script::Reload(int ms, int hold) {
  Add(ms, "button right down");
  Add(ms + hold, "button right up");
}

void Script::Click(int ms, int x, int y, int hold) {
  Aim(ms - 20, x, y);
  Shot(ms, hold);
}

void Script::Key(int ms, int vk, int hold) {
  Add(ms, "key " + std::to_string(vk) + " down");
  if (hold > 0) Add(ms + hold, "key " + std::to_string(vk) + " up");
}

void Script::Append(const Script& other) { events_.insert(events_.end(), other.events_.begin(), other.events_.end()); }

std::string Script::Text(const std::string& folder) const {
  // A copy is sorted, so one script can be written out for several folders, as RunTwice does. Only
  // times are compared and the sort is stable, so a button pressed and released in the same
  // millisecond still goes down first.
  std::vector<std::pair<int, std::string>> sorted = events_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (auto [ms, event] : sorted) {
    // The search goes on after the inserted folder, so an "@" in the folder's own path is not
    // replaced again.
    for (size_t at = event.find('@'); at != std::string::npos; at = event.find('@', at + folder.size()))
      event.replace(at, 1, folder);
    text += At(ms, event);
  }
  return text;
}

Script Start(int mission) {
  Script s;
  s.Aim(100, 160, 120);
  s.Shot(5000);
  s.Aim(6000, 165, 155);  // the title's Start item
  s.Shot(6500);
  // Any number but 1 aims at the upper half, mission 2's place. The pointer stays where it is put
  // here until the script moves it.
  if (mission == 1) {
    s.Aim(7500, 80, 180);
  } else {
    s.Aim(7500, 160, 60);
  }
  for (int ms : {8000, 8500, 9000}) s.Shot(ms);
  return s;
}

// ---- the disc's movies

Movie::Movie(const char* file)
    : scene(disc::SceneOf(*disc::FindMovie(file))), backdrop(disc::DrawBackdrop(scene)), first(Frame(0)) {}

// Reads scene and backdrop, so both must stay declared before `first`, which the constructor fills
// by calling this.
tools::Canvas Movie::Frame(int f) const {
  tools::Canvas c = tools::MakeCanvas(disc::kMovieWidth, disc::kMovieHeight, tools::MovieFramePixel, 0);
  disc::DrawFrame(scene, backdrop, f, &c);
  return c;
}

// The weights add up to 1000, so this is luma above 175 of 255; a grey of exactly 175 counts as
// dark.
bool Bright(const uint8_t* rgb) { return 299 * rgb[0] + 597 * rgb[1] + 104 * rgb[2] > 175000; }
// The five bits are scaled to 0..255 to meet the same limit as Bright: 21 gives 172, dark, and 22
// gives 180, light.
bool BrightPixel(uint16_t movie) { return (movie >> 10 & 31) * 255 / 31 > 175; }

int InkMismatches(const Picture& p, const tools::Canvas& c, int x, int y, int w, int h) {
  int n = 0;
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) n += Bright(p.At(xx, yy)) != BrightPixel(tools::PixelAt(c, xx, yy));
  return n;
}

int TitleMismatches(const Picture& p, const Movie& m) {
  // The box compared below is not clipped, so the size is checked first. As Shows asks for exactly
  // 0, -1 reads as "not this movie".
  if (p.width != disc::kMovieWidth || p.height != disc::kMovieHeight) return -1;
  const int w = tools::TextWidth(m.scene.title, disc::kTagTitleScale);
  return InkMismatches(p, m.first, disc::TagTitleX(m.scene), disc::TagTitleY(), w,
                       tools::kGlyphHeight * disc::kTagTitleScale);
}

bool Shows(const Picture& p, const Movie& m) { return TitleMismatches(p, m) == 0; }

int FrameShown(const Picture& p, const Movie& m, int first, int last) {
  if (!Shows(p, m)) return -1;
  // The frame number: 12 rows under the title, x 120..199.
  const int top = disc::TagTitleY() + tools::kGlyphHeight * disc::kTagTitleScale;
  // Each candidate frame is drawn whole until one matches, so a narrow range saves time.
  for (int f = std::max(first, 0); f <= last; ++f)
    if (InkMismatches(p, m.Frame(f), 120, top, 80, 12) == 0) return f;
  return -1;
}

// Takes the figures in scene order; `free` is the first frame open for the next enemy's shot. With
// `free` at 40, a drone first seen at 50 is shot at 53 and 57, which moves `free` to 61.
void ShootEnemies(Script* s, const Movie& m, int first, int last, int frame0Ms) {
  constexpr int kLead = 3, kGap = 4;  // frames
  const auto msOf = [&](int frame) { return frame0Ms + frame * 1000 / kFps; };
  int free = first;
  for (const disc::Figure& f : m.scene.figures) {
    if (f.type != disc::kGunmanType && f.type != disc::kDroneType) continue;
    int frame = std::max(f.firstFrame + kLead, free);
    for (int k = 0; k < (f.type == disc::kDroneType ? 2 : 1); ++k, frame += kGap) {
      disc::Placement place;
      // Ends this enemy's shots only, so a drone about to leave may get one or none. `place` is
      // read only once PlaceFigure has succeeded.
      if (frame > last || frame + 2 > f.lastFrame || !disc::PlaceFigure(m.scene, f, frame, &place)) break;
      if (k == 0) s->Reload(msOf(frame) - 300);
      // A figure partly outside the picture is still aimed at inside it: x -10 with width 16 has
      // its middle at -2, which becomes 2.
      const int x = std::clamp(place.x + place.w / 2, 2, disc::kMovieWidth - 3);
      const int y = std::clamp(place.y + place.h / 2, 2, disc::kMovieHeight - 3);
      s->Aim(msOf(frame) - 150, x, y);
      s->Shot(msOf(frame));
      free = frame + kGap;
    }
  }
}

// ---- the state log

std::vector<LoggedState> States(const std::string& log) {
  std::vector<LoggedState> states;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    LoggedState s;
    // A line counts only when all eight numbers are read, so one cut short earlier, as can happen
    // while the program is still writing, is skipped.
    if (std::sscanf(line.c_str(), "%d state %d segment %d movie %d p0 %d %d p1 %d %d", &s.ms, &s.state, &s.segment,
                    &s.movie, &s.score0, &s.lives0, &s.score1, &s.lives1) == 8)
      states.push_back(s);
  }
  return states;
}

std::optional<LoggedState> Entered(const std::vector<LoggedState>& states, int state, int segment, int fromMs) {
  for (const LoggedState& s : states)
    if (s.ms >= fromMs && s.state == state && (segment == -2 || s.segment == segment)) return s;
  return std::nullopt;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- the fixture

void PlaythroughTest::SetUp() {
  std::string tmpl = "/tmp/quelfire-" + name_ + "-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  // Set only once the folder exists; after a failure it stays empty and TearDown removes nothing.
  dir_ = tmpl;
}

void PlaythroughTest::TearDown() {
  if (!dir_.empty() && std::getenv("QUELFIRE_KEEP_RUNS") == nullptr) fs::remove_all(dir_);
}

pid_t PlaythroughTest::Launch(const std::string& run, const Script& script, const std::string& settings,
                              const std::string& disc) {
  const std::string folder = Path(run);
  const std::string config = settings.empty() ? folder + "/config" : Path(settings);
  fs::create_directories(folder + "/runtime");
  fs::create_directories(config);
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the fork.
  std::ofstream(folder + "/script") << script.Text(folder + "/");
  const std::string cd = disc.empty() ? std::string(QUELFIRE_DISC) : disc;
  const pid_t pid = fork();
  // The environment is changed in the child alone, leaving the test's own as it was for later
  // runs.
  if (pid == 0) {
    setenv("QUELFIRE_HEADLESS", "1", 1);
    unsetenv("QUELFIRE_CLOCK");
    setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("QUELFIRE_CD", cd.c_str(), 1);
    setenv("QUELFIRE_SCRIPT", (folder + "/script").c_str(), 1);
    setenv("QUELFIRE_FRAMES", (folder + "/frames").c_str(), 1);
    setenv("QUELFIRE_STATELOG", (folder + "/states").c_str(), 1);
    const int err = open((folder + "/errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and buffered output copied from the test process. Finish
    // passes on 126 for a failed setup and 127 for a failed exec.
    if (err < 0 || dup2(err, 2) < 0) _exit(126);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execl(QUELFIRE_BINARY, QUELFIRE_BINARY, nullptr);
    _exit(127);
  }
  return pid;
}

int PlaythroughTest::Finish(const std::string& run, pid_t pid, int seconds, int untilState) {
  // waitpid would take -1, a failed fork, to mean any child.
  if (pid < 0) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    const bool reached = untilState >= 0 && Entered(Log(run), untilState).has_value();
    if (reached || std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      // Collects the killed child so that no zombie is left. Reaching `untilState` returns -1 just
      // as running out of time does.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int PlaythroughTest::Run(const std::string& run, const Script& script, int seconds, const std::string& settings,
                         int untilState, const std::string& disc) {
  return Finish(run, Launch(run, script, settings, disc), seconds, untilState);
}

void PlaythroughTest::RunTwice(const std::string& run, const Script& script, int seconds,
                               const std::string& settings) {
  const std::string a = run + "a", b = run + "b";
  const pid_t pa = Launch(a, script, settings.empty() ? "" : settings + "a");
  const pid_t pb = Launch(b, script, settings.empty() ? "" : settings + "b");
  // Both runs go side by side and are both collected before the first ASSERT, which could
  // otherwise return with one still running.
  const int ra = Finish(a, pa, seconds), rb = Finish(b, pb, seconds);
  ASSERT_EQ(ra, 0) << Read(a, "errors");
  ASSERT_EQ(rb, 0) << Read(b, "errors");
  EXPECT_EQ(Read(a, "errors").find("Sanitizer"), std::string::npos) << Read(a, "errors");
  const std::string frames = Read(a, "frames");
  // Missing files read as empty and would compare equal, so this check gives the comparison below
  // its meaning.
  EXPECT_FALSE(frames.empty());
  EXPECT_EQ(frames, Read(b, "frames"));
  EXPECT_EQ(Read(a, "states"), Read(b, "states"));
}

std::string PlaythroughTest::Read(const std::string& run, const std::string& name) const {
  return ReadFile(Path(run + "/" + name));
}

Picture PlaythroughTest::Png(const std::string& run, const std::string& name) const {
  return ReadPng(Path(run + "/" + name));
}

// `settings` must name the folder the run really used: after RunTwice with "keep" that is "keepa"
// or "keepb".
std::string PlaythroughTest::Value(const std::string& settings, const std::string& value) const {
  return ReadFile(Path(settings + "/" + kKeyFolder + "/" + value + ".bin"));
}

}  // namespace test
