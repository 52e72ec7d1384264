// The state log: its line format on the clock, the unset knob, and a log
// that cannot be made or written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/statelog.h"
#include "platform/win32.h"
#include "support/platform_fixture.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A headless layer started in the fixture's folder with this state log
// (empty: none).
class StateLogTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Stop(); }
  void TearDown() override { plat::Stop(); }
  bool Start(const std::string& logPath) {
    plat::Stop();
    plat::Options options;
    options.headless = true;
    options.virtualClock = true;
    options.stateLogPath = logPath;
    return plat::Start(options);
  }
  // The code of the WM_QUIT waiting in the queue, -1 for none.
  static int QuitCode() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message == WM_QUIT) return int(m.wParam);
    return -1;
  }
  test::HeadlessPlatform folder_;
};

TEST_F(StateLogTest, LinesCarryTheClocksMillisecondsAndAreOnDiskAtOnce) {
  const std::string path = folder_.PathOf("states");
  ASSERT_TRUE(Start(path));
  plat::StateLog("state 0 segment 0 movie 0 p0 0 0 p1 0 0");
  plat::GetClock().Sleep(250);
  plat::StateLog("state 8 segment 1 movie 2 p0 1500 3 p1 0 0");
  plat::GetClock().Sleep(1000);
  plat::StateLog("");
  // Read before Stop: a run that is killed keeps what it logged.
  EXPECT_EQ(ReadFile(path),
            "0 state 0 segment 0 movie 0 p0 0 0 p1 0 0\n"
            "250 state 8 segment 1 movie 2 p0 1500 3 p1 0 0\n"
            "1250 \n");
  EXPECT_EQ(QuitCode(), -1);
}

TEST_F(StateLogTest, WithoutTheKnobNothingIsWrittenNotEvenToTheLastRunsLog) {
  const std::string path = folder_.PathOf("states");
  ASSERT_TRUE(Start(path));
  plat::StateLog("first");
  plat::Stop();
  ASSERT_TRUE(Start(""));
  plat::StateLog("second");
  plat::Stop();
  EXPECT_EQ(ReadFile(path), "0 first\n");
  // A new run with the log starts it afresh.
  ASSERT_TRUE(Start(path));
  plat::StateLog("third");
  EXPECT_EQ(ReadFile(path), "0 third\n");
}

TEST_F(StateLogTest, ALogThatCannotBeMadeStopsTheStart) {
  EXPECT_FALSE(Start(folder_.PathOf("no-such-folder/states")));
  EXPECT_FALSE(plat::IsStarted());
}

TEST_F(StateLogTest, AFailedWriteEndsTheRunWithStatus1AndStopsTheLog) {
  ASSERT_TRUE(Start("/dev/full"));
  plat::StateLog("state 1 segment 0 movie 0 p0 0 3 p1 0 0");
  EXPECT_EQ(QuitCode(), 1);
  plat::StateLog("state 2 segment 0 movie 0 p0 0 3 p1 0 0");
  EXPECT_EQ(QuitCode(), -1);
}

TEST(StateLogOptions, TheKnobNamesTheLog) {
  const char* saved = std::getenv("QUELFIRE_STATELOG");
  const std::string old = saved ? saved : "";
  setenv("QUELFIRE_STATELOG", "/tmp/states.txt", 1);
  EXPECT_EQ(plat::OptionsFromEnvironment().stateLogPath, "/tmp/states.txt");
  unsetenv("QUELFIRE_STATELOG");
  EXPECT_EQ(plat::OptionsFromEnvironment().stateLogPath, "");
  if (saved) setenv("QUELFIRE_STATELOG", old.c_str(), 1);
}

}  // namespace
