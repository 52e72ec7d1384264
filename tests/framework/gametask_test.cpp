// The start-up chain in the whole program on the virtual clock: with a disc
// it reaches the game loop in the frame the root task appears; without one,
// or without a sound device, it ends with status 1 and the reason; and the
// joysticks it prepares and scans follow the joystick count.
#include <gtest/gtest.h>

#include <string>

#include "engine/scan.h"
#include "engine/ticks.h"
#include "framework/gametask.h"
#include "game_fixture.h"
#include "media/soundtask.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

using gamefx::Disc;
using gamefx::GameRun;

TEST(StartUpChain, ADiscLeadsToTheGameLoopInTheFrameTheRootTaskAppears) {
  GameRun run("at 20000 close\n");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.RunUntil(1919));
  EXPECT_EQ(roottask, nullptr);
  EXPECT_EQ(gamefx::gameInits, 0);
  ASSERT_TRUE(run.RunUntil(2100));
  // The root task at the 120th tick makes the first task, which makes the
  // intro task; the intro task's own end, drained after the frame's first
  // event, makes the game-loop task before that frame's input is served.
  EXPECT_EQ(gamefx::gameInits, 1);
  EXPECT_EQ(gamefx::initTick, 120u);
  ASSERT_FALSE(gamefx::steps.empty());
  EXPECT_EQ(gamefx::steps.front().tick, 1u);  // the game clock starts at 1
  EXPECT_STREQ(ExitErrorBuf, "");
  EXPECT_EQ(SoundOK, 1);
  EXPECT_NE(_SOUND_SoundTask, nullptr);
  EXPECT_EQ(_OpenDevices, 3);  // the first task's and the game loop's two
  EXPECT_EQ(run.RunToEnd(), 0);  // the close at 20 s
}

// Each case runs in a process of its own: a run leaves the program's globals
// behind.
struct FailedCheck {
  const char* reason;
  bool disc;
  bool noSoundDevice;
};

class StartUpFailure : public testing::TestWithParam<FailedCheck> {};

TEST_P(StartUpFailure, EndsTheProgramWithStatus1AndItsReason) {
  const FailedCheck& c = GetParam();
  Disc disc;
  disc.present = c.disc;
  GameRun run("at 20000 close\n", disc, c.noSoundDevice);
  ASSERT_TRUE(run.started());
  testing::internal::CaptureStderr();
  const int code = run.RunToEnd();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_LT(GetTickCount(), 2000u);  // in the frames after the root task's
  EXPECT_STREQ(ExitErrorBuf, c.reason);
  EXPECT_NE(err.find(std::string("quelfire: ") + c.reason), std::string::npos) << err;
  bool boxed = false;
  for (const plat::BoxRecord& b : plat::TakeShownBoxes()) boxed |= b.caption == "Error" && b.text == c.reason;
  EXPECT_TRUE(boxed);
  EXPECT_EQ(gamefx::gameInits, 0);
  EXPECT_EQ(SoundOK, 0);
}

INSTANTIATE_TEST_SUITE_P(Checks, StartUpFailure,
                         testing::Values(FailedCheck{"CD not found", false, false},
                                         FailedCheck{"Soundcard not working", true, true}));

TEST(StartUpChain, AMissingDiscEndsBeforeTheSoundSystemStarts) {
  Disc none;
  none.present = false;
  GameRun run("at 20000 close\n", none);
  ASSERT_TRUE(run.started());
  EXPECT_EQ(run.RunToEnd(), 1);
  EXPECT_EQ(_SOUND_SoundTask, nullptr);
}

// The joystick count, not which joysticks answer, decides: with one
// joystick only joystick 0 is prepared and scanned, with none both are
// prepared, with two both are prepared and scanned.
struct JoystickCase {
  const char* script;
  int count;
  bool prepared0, prepared1, scanned0, scanned1;
};

class StartUpJoysticks : public testing::TestWithParam<JoystickCase> {};

TEST_P(StartUpJoysticks, ArePreparedAndScannedByTheirCount) {
  const JoystickCase& c = GetParam();
  GameRun run(c.script);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.RunUntil(2000));
  EXPECT_EQ(NumJoysticks, c.count);
  EXPECT_EQ(THE_JOYSTICK[0].pos.dwSize != 0, c.prepared0);
  EXPECT_EQ(THE_JOYSTICK[1].pos.dwSize != 0, c.prepared1);
  EXPECT_EQ(JoyEvent(0, JOY_EV_BUTTON1) != 0, c.scanned0);
  EXPECT_EQ(JoyEvent(1, JOY_EV_BUTTON1) != 0, c.scanned1);
}

#define JOY0 "at 0 joy 0 axes 32768 32768 buttons 0x1 pov -1\n"
#define JOY1 "at 0 joy 1 axes 32768 32768 buttons 0x1 pov -1\n"
INSTANTIATE_TEST_SUITE_P(Counts, StartUpJoysticks,
                         testing::Values(JoystickCase{"", 0, true, true, false, false},
                                         JoystickCase{JOY0, 1, true, false, true, false},
                                         JoystickCase{JOY0 JOY1, 2, true, true, true, true},
                                         JoystickCase{JOY1, 1, true, false, false, false}));
#undef JOY0
#undef JOY1

}  // namespace
