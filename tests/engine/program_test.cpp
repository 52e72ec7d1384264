// The whole program, started headless as a player would start it: it ends by
// itself on a scripted close, presents a frame at each refresh of the display
// and repeats its frames exactly under the virtual clock, ends with a failure
// when its frames file cannot be written, plays a movie found on the data
// drive, and a second start hands over to the first and ends with 0.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <set>
#include <vector>


namespace {

namespace fs = std::filesystem;

// The sample disc of this build: the start-up checks pass on it, so the
// program runs until its script closes it.
const std::string kOnTheDisc = std::string("QUELFIRE_CD=") + QUELFIRE_DISC;

// Refresh k of the display falls at k x 1000 / 60 ms, taken to the
// millisecond above.
bool AtARefresh(uint64_t ms) {
  const uint64_t k = ms * 60 / 1000;
  return (k * 1000 + 59) / 60 == ms;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quelfire-program-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Starts the program with `env` added to a clean headless environment; its
  // standard error goes to the file `errors` (none: discarded).
  pid_t Spawn(const std::vector<std::string>& env, const std::string& errors = "") {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("QUELFIRE_HEADLESS", "1", 1);
      setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
      unsetenv("QUELFIRE_CLOCK");
      for (const std::string& e : env) putenv(strdup(e.c_str()));
      int err = errors.empty() ? open("/dev/null", O_WRONLY) : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      execl(QUELFIRE_BINARY, QUELFIRE_BINARY, nullptr);
      _exit(127);
    }
    return pid;
  }
  // Waits up to `seconds` for the program; its exit status, or -1 when it
  // had to be killed.
  static int Wait(pid_t pid, int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Run(const std::vector<std::string>& env, int seconds = 60, const std::string& errors = "") {
    return Wait(Spawn(env, errors), seconds);
  }

  // The frames file's lines as (milliseconds, hash).
  static std::vector<std::pair<uint64_t, std::string>> Frames(const std::string& text) {
    std::vector<std::pair<uint64_t, std::string>> frames;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      const size_t space = line.find(' ');
      EXPECT_EQ(line.size(), space + 17) << line;  // "<ms> <16 hex digits>"
      if (space == std::string::npos) continue;
      frames.emplace_back(std::stoull(line.substr(0, space)), line.substr(space + 1));
    }
    return frames;
  }

  std::string dir_;
};

TEST_F(ProgramTest, AScriptedCloseEndsTheProgramWithZeroAndItsFramesRepeat) {
  std::string script = Write("script", "# close the window after three seconds\nat 3000 close\n");
  std::string frames1 = dir_ + "/frames1", frames2 = dir_ + "/frames2";
  ASSERT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + frames1, kOnTheDisc}), 0);
  ASSERT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + frames2, kOnTheDisc}), 0);

  std::string a = Read(frames1);
  EXPECT_EQ(a, Read(frames2));
  // Each frame is shown at a refresh of the display (60 a second), at most
  // one per refresh, until the close at 3000 ms.
  const auto frames = Frames(a);
  ASSERT_GE(frames.size(), 60u);
  EXPECT_LE(frames.size(), 181u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(AtARefresh(frames[i].first)) << "frame " << i << " at " << frames[i].first << " ms";
    if (i > 0) {
      EXPECT_GE(frames[i].first - frames[i - 1].first, 16u) << "frame " << i;
    }
  }
  EXPECT_LE(frames.back().first, 3017u);
  EXPECT_GE(frames.back().first, 2950u);
}

TEST_F(ProgramTest, AMinutePresentsAtMostAFramePerRefreshNotOnePerIdlePass) {
  std::string script = Write("script", "at 60000 close\n");
  std::string frames = dir_ + "/frames";
  ASSERT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + frames, kOnTheDisc}), 0);
  // At most the minute's 3,600 refreshes, not its 60,000 idle milliseconds.
  // The game leaves refreshes without a new frame: its steps come in batches
  // each two 16 ms ticks, and while a movie plays (15 pictures a second) a
  // frame in which the movie has not advanced is not shown.
  const auto lines = Frames(Read(frames));
  EXPECT_GE(lines.size(), 900u);
  EXPECT_LE(lines.size(), 3601u);
  size_t offRefresh = 0;
  for (const auto& line : lines) offRefresh += AtARefresh(line.first) ? 0 : 1;
  EXPECT_EQ(offRefresh, 0u);
}

TEST_F(ProgramTest, AFramesFileThatCannotBeWrittenEndsTheRunWithAFailure) {
  std::string script = Write("script", "at 3000 close\n");
  // A full device takes the file but none of its lines; a missing folder
  // cannot hold it at all.
  for (const std::string& path : {std::string("/dev/full"), dir_ + "/no-such-folder/frames"}) {
    SCOPED_TRACE(path);
    const std::string errors = dir_ + "/errors";
    EXPECT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + path, kOnTheDisc}, 60, errors), 1);
    EXPECT_NE(Read(errors).find("cannot write the frames file " + path), std::string::npos) << Read(errors);
  }
}

TEST_F(ProgramTest, AMovieOnTheDataDrivePlaysAndItsFramesRepeat) {
  // A shot in attract mode opens the title, a shot at its Start item starts
  // a game, and the mission-select movie plays.
  std::string script = Write("script",
                             "at 100 mouse 160 120\n"
                             "at 5000 button left down\n"
                             "at 5040 button left up\n"
                             "at 6000 mouse 165 155\n"
                             "at 6500 button left down\n"
                             "at 6540 button left up\n"
                             "at 11000 close\n");
  std::string frames1 = dir_ + "/frames1", frames2 = dir_ + "/frames2";
  ASSERT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + frames1, kOnTheDisc}), 0);
  ASSERT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + frames2, kOnTheDisc}), 0);
  const std::string a = Read(frames1);
  EXPECT_EQ(a, Read(frames2));

  // The picture changes while the movie plays: over four seconds of a
  // 15 fps movie, well over fifty pictures of their own.
  std::istringstream lines(a);
  std::string line;
  std::set<std::string> hashes;
  while (std::getline(lines, line)) hashes.insert(line.substr(line.find(' ') + 1));
  EXPECT_GE(hashes.size(), 50u);
}

TEST_F(ProgramTest, AMissingScriptEndsTheProgramWithAFailure) {
  EXPECT_NE(Run({"QUELFIRE_SCRIPT=" + dir_ + "/nothing-here"}), 0);
}

TEST_F(ProgramTest, ASecondStartRaisesTheFirstAndEndsWithZero) {
  // The first runs on the real clock for a few seconds.
  std::string script = Write("script", "at 4000 close\n");
  pid_t first = Spawn({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_CLOCK=real", kOnTheDisc});
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!fs::exists(dir_ + "/quelfire/Quelfire.sock") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(dir_ + "/quelfire/Quelfire.sock"));

  std::string frames = dir_ + "/second-frames";
  EXPECT_EQ(Run({"QUELFIRE_FRAMES=" + frames}, 10), 0);
  EXPECT_EQ(Read(frames), "");  // the second start showed nothing
  EXPECT_EQ(Wait(first, 20), 0);
}

}  // namespace
