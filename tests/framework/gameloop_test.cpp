// The game-loop task in the whole program on the virtual clock (the game's
// hooks are the fixture's): the pause and exit panel layout, the pacing of
// two steps per two ticks without a movie and four per frame with one, no
// step while the clock is stopped, the options and the disc speed test at
// creation, and a step that quits.
#include "framework/gameloop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/display.h"
#include "engine/heap.h"
#include "engine/ticks.h"
#include "framework/cdspeed.h"
#include "framework/gametask.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "framework/prefs.h"
#include "game_fixture.h"
#include "media/nmp.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

using gamefx::Disc;
using gamefx::GameRun;
using gamefx::Step;

// ---- The panel layout.

struct Layout {
  int language;
  int pause, cont, contX, contY, quit, quitX, quitY, exit, yes, yesX, yesY, no, noX, noY;
};

TEST(QueryPanels, AreLaidOutByLanguage) {
  // x = (320 - frame width) / 2 + shift, with the widths of the bank as it
  // ships; languages 1 and 2 have no layout of their own.
  const Layout cases[] = {
      {0, 337, 338, 104, 66, 339, 103, 92, 340, 341, 109, 65, 342, 119, 92},
      {5, 337, 338, 104, 66, 339, 103, 92, 340, 341, 109, 65, 342, 119, 92},
      {4, 343, 344, 101, 64, 345, 114, 91, 346, 347, 138, 64, 348, 136, 91},
      {3, 349, 350, 103, 64, 351, 107, 91, 352, 353, 146, 64, 354, 144, 91},
      {6, 355, 356, 110, 64, 357, 101, 91, 358, 359, 147, 64, 360, 144, 91},
      {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Layout& c : cases) {
    for (int* word : {&_PanPause, &_PanPauseCont, &_PanPauseContX, &_PanPauseContY, &_PanPauseQuit,
                      &_PanPauseQuitX, &_PanPauseQuitY, &_PanExit, &_PanExitYes, &_PanExitYesX, &_PanExitYesY,
                      &_PanExitNo, &_PanExitNoX, &_PanExitNoY})
      *word = 0;
    SetQueryPanelLayout(c.language);
    const Layout got{c.language,   _PanPause,    _PanPauseCont, _PanPauseContX, _PanPauseContY,
                     _PanPauseQuit, _PanPauseQuitX, _PanPauseQuitY, _PanExit,   _PanExitYes,
                     _PanExitYesX,  _PanExitYesY,  _PanExitNo,    _PanExitNoX,  _PanExitNoY};
    EXPECT_EQ(std::memcmp(&got, &c, sizeof got), 0) << "language " << c.language;
  }
}

// ---- Pacing.

// The steps from the first one at or after `ms` on.
std::vector<Step> StepsFrom(DWORD ms) {
  std::vector<Step> out;
  for (const Step& s : gamefx::steps)
    if (s.ms >= ms) out.push_back(s);
  return out;
}

TEST(GamePacing, WithoutAMovieTwoStepsRunPerTwoTicks) {
  GameRun run("at 20000 close\n");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.RunUntil(3000));
  ASSERT_GE(gamefx::steps.size(), 6u);
  // The first batch: the clock starts at 1 while LastVBL still holds the
  // creation tick, 120; no wait (the deadline is 0).
  const std::vector<Step>& steps = gamefx::steps;
  EXPECT_EQ(steps[0].vbl, 1u);
  EXPECT_EQ(steps[0].delta, 1 - 120);
  EXPECT_EQ(steps[0].inputValid, 1);
  EXPECT_EQ(steps[1].vbl, 1u);
  EXPECT_EQ(steps[1].delta, 0);
  EXPECT_EQ(steps[1].inputValid, 0);
  // Two steps a frame. The first of a batch sees the time before its wait,
  // the second the time after it: two ticks after the previous batch's
  // deadline was set. The deltas add up to the time that passed.
  for (int n : gamefx::StepsPerFrame(steps)) EXPECT_EQ(n, 2);
  for (size_t i = 2; i + 1 < steps.size(); i += 2) {
    const Step &a = steps[i], &b = steps[i + 1], &previous = steps[i - 1];
    EXPECT_EQ(a.inputValid, 1) << "step " << i;
    EXPECT_EQ(b.inputValid, 0) << "step " << i;
    EXPECT_EQ(b.vbl, previous.vbl + 2) << "step " << i;
    EXPECT_LE(a.vbl, b.vbl) << "step " << i;
    EXPECT_EQ(a.delta, int(a.vbl - previous.vbl)) << "step " << i;
    EXPECT_EQ(b.delta, int(b.vbl - a.vbl)) << "step " << i;
  }
  // A second of game time is 60 ticks: about 60 steps.
  const std::vector<Step> second = StepsFrom(2000);
  size_t inSecond = 0;
  for (const Step& s : second) inSecond += s.ms < 2960 ? 1 : 0;  // 60 ticks of 16 ms
  EXPECT_NEAR(double(inSecond), 60.0, 2.0);
}

// The movie in progress, from the disc's probe.
void OpenProbeMovie() {
  char path[kDataPathSize];
  DataDrivePath(kProbeMoviePath, path);
  NMPCallbacks callbacks{};
  ASSERT_EQ(NMPOpen(path, &callbacks, 14, 0), 1);
  bMovieDonePlaying = 0;
}

TEST(GamePacing, APausedMovieRunsFourStepsAFrameWithoutWaiting) {
  GameRun run("at 20000 close\n");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.RunUntil(2500));
  OpenProbeMovie();
  NMPPause(1);  // as under the pause panel: in progress, not advanced
  ASSERT_TRUE(run.RunUntil(3000));
  const std::vector<Step> steps = StepsFrom(2500);
  const std::vector<int> perFrame = gamefx::StepsPerFrame(steps);
  for (size_t i = 1; i < perFrame.size(); ++i) EXPECT_EQ(perFrame[i], 4) << "frame " << i;
  // No wait for the step deadline: more batches than the two-tick pacing
  // allows in 500 ms (15), one each frame as fast as the frames come; and the
  // clock follows the tick.
  EXPECT_GT(perFrame.size(), 20u);
  for (const Step& s : steps) EXPECT_LE(s.tick - s.vbl, 1u);
}

TEST(GamePacing, APlayingMovieRunsFourStepsPerMovieFrame) {
  GameRun run("at 20000 close\n");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.RunUntil(2500));
  OpenProbeMovie();
  std::vector<int> movieFrames;  // the player's frame count at each batch's first step
  gamefx::onStep = [&] {
    if (bInputValid) movieFrames.push_back(pNMP ? pNMP->frame : -1);
  };
  const DWORD start = GetTickCount();
  ASSERT_TRUE(run.RunUntil(start + 400));
  const std::vector<Step> steps = StepsFrom(start);
  for (int n : gamefx::StepsPerFrame(steps)) EXPECT_EQ(n, 4);
  // One movie frame per batch, paced by the movie at 15 frames a second.
  ASSERT_GE(movieFrames.size(), 4u);
  for (size_t i = 1; i < movieFrames.size(); ++i) EXPECT_EQ(movieFrames[i], movieFrames[i - 1] + 1) << i;
  EXPECT_NEAR(double(movieFrames.size()), 400.0 / 66.7, 1.5);
}

TEST(GamePacing, NoStepRunsWhileMinimised) {
  GameRun run("at 3000 minimise\nat 4000 restore\nat 20000 close\n");
  ASSERT_TRUE(run.started());
  int whilePaused = 0;
  gamefx::onStep = [&] { whilePaused += bAppPaused ? 1 : 0; };
  ASSERT_TRUE(run.RunUntil(5000));
  EXPECT_EQ(whilePaused, 0);
  // Steps until the frame that was running at 3000 ms ended, none then until
  // the restore at 4000 ms, and the game clock goes on from where it stood.
  size_t last = 0;
  while (last + 1 < gamefx::steps.size() && gamefx::steps[last + 1].ms < 4000) ++last;
  ASSERT_LT(last + 1, gamefx::steps.size());
  const Step &before = gamefx::steps[last], &after = gamefx::steps[last + 1];
  EXPECT_GE(before.ms, 2950u);
  EXPECT_LT(before.ms, 3050u);
  EXPECT_LE(after.vbl - before.vbl, 3u);
}

TEST(GamePacing, NoStepRunsWhileTheClockStandsInAWindow) {
  // Inactive in a window: frames go on, the clock does not; the wait for the
  // step deadline gives up instead of holding the window thread.
  GameRun run("at 100 command 202\nat 20000 close\n");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.RunUntil(2500));
  ASSERT_EQ(nFullScreen, 0);
  bAppActive = 0;
  const size_t steps = gamefx::steps.size();
  const uint32_t frames = SystemTimerTickOver;
  ASSERT_TRUE(run.RunUntil(3500));
  EXPECT_EQ(gamefx::steps.size(), steps);
  EXPECT_GE(SystemTimerTickOver - frames, 9u);  // a frame at least every 100 ms
  bAppActive = 1;
  ASSERT_TRUE(run.RunUntil(3600));
  EXPECT_GT(gamefx::steps.size(), steps);
}

// ---- Options and the disc speed test.

DWORD gDelayMs = 0;
int gReads = 0;
BOOL SlowRead(HANDLE file, void* buffer, DWORD toRead, DWORD* bytesRead) {
  ++gReads;
  Sleep(gDelayMs);
  return ReadFile(file, buffer, toRead, bytesRead, nullptr);
}

// The stored "Options" block, decoded; false when there is none of 388 bytes.
bool StoredOptions(GameOptionsRecord* out) {
  uint8_t image[kGameOptionsSize];
  if (GPR_GetPreferencesBlock("Options", image, kGameOptionsSize) != kGameOptionsSize) return false;
  GameOptionsFromBytes(image, out);
  return true;
}

TEST(GameLoopOptions, AFirstStartSavesTheDefaultsAndThePassedSpeedTest) {
  GameRun run("at 20000 close\n");
  ASSERT_TRUE(run.started());
  gReads = 0;
  gDelayMs = 0;
  CDSpeedRead = SlowRead;
  ASSERT_TRUE(run.RunUntil(2100));
  EXPECT_EQ(gReads, 1);
  GameOptionsRecord stored{};
  ASSERT_TRUE(StoredOptions(&stored));
  EXPECT_EQ(stored.version, 257);
  EXPECT_EQ(stored.lives, 4);
  EXPECT_EQ(stored.disctested, 1);
  EXPECT_EQ(GameOptions.disctested, 1);
  EXPECT_EQ(_PanPause, 337);  // language 0
}

TEST(GameLoopOptions, AStoredPassSkipsTheTestAndTheStoredRecordIsUsed) {
  GameRun run("at 20000 close\n");
  ASSERT_TRUE(run.started());
  GameOptionsRecord options{};
  SetDefaultGameOptions(&options);
  options.disctested = 1;
  options.language = 4;
  uint8_t image[kGameOptionsSize];
  GameOptionsToBytes(&options, image);
  ASSERT_EQ(GPR_SavePreferencesBlock("Options", image, kGameOptionsSize), 1);
  gReads = 0;
  CDSpeedRead = SlowRead;
  ASSERT_TRUE(run.RunUntil(2100));
  EXPECT_EQ(gReads, 0);
  EXPECT_EQ(GameOptions.language, 4);
  EXPECT_EQ(_PanPause, 343);
  EXPECT_EQ(gamefx::gameInits, 1);
}

struct SpeedCase {
  DWORD delay;
  bool passes;
};
class DiscSpeedAtStart : public testing::TestWithParam<SpeedCase> {};

TEST_P(DiscSpeedAtStart, ASlowDiscEndsTheProgramAndAPassIsRemembered) {
  const SpeedCase& c = GetParam();
  GameRun run("at 20000 close\n");
  ASSERT_TRUE(run.started());
  gDelayMs = c.delay;
  CDSpeedRead = SlowRead;
  testing::internal::CaptureStderr();
  const bool running = run.RunUntil(6000);
  const std::string err = testing::internal::GetCapturedStderr();
  GameOptionsRecord stored{};
  ASSERT_TRUE(StoredOptions(&stored));  // the defaults were saved before the test ran
  EXPECT_EQ(stored.disctested, c.passes ? 1 : 0);
  if (c.passes) {
    EXPECT_TRUE(running);
    EXPECT_STREQ(ExitErrorBuf, "");
  } else {
    EXPECT_FALSE(running);
    EXPECT_EQ(run.RunToEnd(), 1);
    EXPECT_STREQ(ExitErrorBuf, "CDROM (449k/s) is too slow");
    EXPECT_NE(err.find("quelfire: CDROM (449k/s) is too slow"), std::string::npos) << err;
    // The creation went on: the game was set up before the task ended.
    EXPECT_EQ(gamefx::gameInits, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, DiscSpeedAtStart, testing::Values(SpeedCase{2222, true}, SpeedCase{2223, false}));

// ---- A step that quits.

TEST(GameLoopExit, AStepThatQuitsEndsTheProgramWithZeroAfterItsFrame) {
  GameRun run("at 20000 close\n");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.RunUntil(2500));
  uint32_t quitFrame = 0;
  int presentsAtQuit = 0;
  gamefx::onStep = [&] {
    if (quitFrame != 0) return;
    quitFrame = SystemTimerTickOver;
    presentsAtQuit = plat::GetDDStats().presents;
    QuitGame();
    EXPECT_NE(hwndApp, nullptr);  // the window outlives the frame that asked
  };
  const size_t stepsBefore = gamefx::steps.size();
  EXPECT_EQ(run.RunToEnd(), 0);
  EXPECT_EQ(hwndApp, nullptr);
  // The rest of that frame ran (its second step, its picture), and no frame
  // after it.
  ASSERT_NE(quitFrame, 0u);
  EXPECT_EQ(gamefx::steps.size(), stepsBefore + 2);
  EXPECT_EQ(gamefx::steps.back().frame, quitFrame);
  EXPECT_EQ(SystemTimerTickOver, quitFrame);
  EXPECT_GT(plat::GetDDStats().presents, presentsAtQuit);
}

}  // namespace
