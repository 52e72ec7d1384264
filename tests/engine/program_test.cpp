// The whole program, started headless as a player would start it: it ends by
// itself on a scripted close, repeats its frames exactly under the virtual
// clock, plays a movie found on the data drive, and a second start hands
// over to the first and ends with 0.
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

#include "tools/nmmaudio.h"
#include "tools/nmmvideo.h"
#include "tools/nmmwriter.h"

namespace {

namespace fs = std::filesystem;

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

  // Starts the program with `env` added to a clean headless environment.
  pid_t Spawn(const std::vector<std::string>& env) {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("QUELFIRE_HEADLESS", "1", 1);
      setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
      unsetenv("QUELFIRE_CLOCK");
      for (const std::string& e : env) putenv(strdup(e.c_str()));
      int null = open("/dev/null", 1);
      dup2(null, 2);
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
  int Run(const std::vector<std::string>& env, int seconds = 60) { return Wait(Spawn(env), seconds); }

  std::string dir_;
};

TEST_F(ProgramTest, AScriptedCloseEndsTheProgramWithZeroAndItsFramesRepeat) {
  std::string script = Write("script", "# close the window after three seconds\nat 3000 close\n");
  std::string frames1 = dir_ + "/frames1", frames2 = dir_ + "/frames2";
  ASSERT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + frames1}), 0);
  ASSERT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + frames2}), 0);

  std::string a = Read(frames1);
  EXPECT_EQ(a, Read(frames2));
  // One frame per idle millisecond until the close at 3000 ms.
  std::istringstream lines(a);
  std::string line, last;
  int count = 0;
  while (std::getline(lines, line)) {
    ASSERT_EQ(line.size(), line.find(' ') + 17) << line;  // "<ms> <16 hex digits>"
    last = line;
    count++;
  }
  EXPECT_GT(count, 2900);
  EXPECT_EQ(std::stoul(last.substr(0, last.find(' '))), 3000u);
}

TEST_F(ProgramTest, AMovieOnTheDataDrivePlaysAndItsFramesRepeat) {
  // Eight full-screen frames of their own colour at 15 fps, with sound, as
  // the probe movie of a disc folder.
  tools::NmmMovie movie;
  std::vector<tools::Picture> pictures;
  for (int f = 0; f < 8; ++f) pictures.emplace_back(size_t(320 * 240), uint16_t(0x8000 | (f * 0x0C63 + 0x0421)));
  const std::vector<tools::Bytes> bodies = tools::NmcEncodeFrames(pictures, 40, 30);
  ASSERT_EQ(bodies.size(), 8u);
  for (const tools::Bytes& body : bodies) {
    tools::NmmFrame frame;
    frame.hasAudio = true;
    frame.audio = tools::EncodePcm16(std::vector<int16_t>(1470, 1000));
    frame.body = body;
    tools::NmmAddFrame(&movie, frame);
  }
  fs::create_directories(dir_ + "/cd/QUELFIRE/MOVIES");
  ASSERT_TRUE(tools::WriteNmmFile(dir_ + "/cd/QUELFIRE/MOVIES/1M1S.NMM", movie));

  // The movie opens after the start-up logo (about two seconds).
  std::string script = Write("script", "at 3500 close\n");
  std::string frames1 = dir_ + "/frames1", frames2 = dir_ + "/frames2";
  const std::string cd = "QUELFIRE_CD=" + dir_ + "/cd";
  ASSERT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + frames1, cd}), 0);
  ASSERT_EQ(Run({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_FRAMES=" + frames2, cd}), 0);
  const std::string a = Read(frames1);
  EXPECT_EQ(a, Read(frames2));

  // The picture changes while the movie plays: beside the start-up
  // picture, most of the eight frames give a picture of their own.
  std::istringstream lines(a);
  std::string line;
  std::set<std::string> hashes;
  while (std::getline(lines, line)) hashes.insert(line.substr(line.find(' ') + 1));
  EXPECT_GE(hashes.size(), 6u);
}

TEST_F(ProgramTest, AMissingScriptEndsTheProgramWithAFailure) {
  EXPECT_NE(Run({"QUELFIRE_SCRIPT=" + dir_ + "/nothing-here"}), 0);
}

TEST_F(ProgramTest, ASecondStartRaisesTheFirstAndEndsWithZero) {
  // The first runs on the real clock for a few seconds.
  std::string script = Write("script", "at 4000 close\n");
  pid_t first = Spawn({"QUELFIRE_SCRIPT=" + script, "QUELFIRE_CLOCK=real"});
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
