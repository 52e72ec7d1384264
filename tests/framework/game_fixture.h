// Test helper: the whole program but the game logic, run in the test's own
// process on the headless layer and the virtual clock, with a disc folder of
// its own (the probe movie and the sound bank, written by the tools'
// writers) and a registry store of its own. The game's hooks are the
// fixture's: GameInit and GameMain record every call, GfxFrameWidth gives the
// widths of the main bank as it ships.
//
//   gamefx::GameRun run("at 9000 close\n");
//   run.RunUntil(2500);   ... gamefx::steps ...
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace gamefx {

// One GameMain call as the game saw it.
struct Step {
  uint32_t frame;   // SystemTimerTickOver: which frame it ran in
  DWORD ms;         // clock time
  uint32_t tick;    // RealTimerTickOver
  uint32_t vbl;     // VBLcounter
  int delta;        // DeltaVBL
  int inputValid;   // bInputValid
};
extern std::vector<Step> steps;
extern int gameInits;
extern uint32_t initTick;        // RealTimerTickOver when GameInit ran
// Run at the end of every GameMain call, when set.
extern std::function<void()> onStep;

// The steps run in each frame that ran any, in order.
std::vector<int> StepsPerFrame(const std::vector<Step>& from);

struct Disc {
  bool present = true;   // no disc at all: no drive holds the probe
  bool bank = true;      // the sound bank
  bool movie = true;     // the probe as a movie of eight frames at 15 fps
  size_t probeBytes = 1000000;  // the probe's size (a movie is padded to it)
};

// Where the shipped widths of the main bank's panel frames come from.
int ShippedFrameWidth(int frame);

class GameRun {
 public:
  explicit GameRun(const std::string& script, const Disc& disc = Disc{}, bool noSoundDevice = false);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  bool started() const { return started_; }
  const std::string& folder() const { return folder_; }
  std::string ProbePath() const { return folder_ + "/cd/QUELFIRE/MOVIES/1M1S.NMM"; }

  // Message-loop passes until the clock reaches `ms` or the program ends;
  // false once it has ended.
  bool RunUntil(DWORD ms);
  // Runs the message loop to its end and ends the engine; the exit code.
  int RunToEnd();

 private:
  std::string folder_;
  bool started_ = false;
};

}  // namespace gamefx
