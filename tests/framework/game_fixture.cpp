// The whole program but the game logic, in process (game_fixture.h), and the
// fixture's definitions of the game's hooks.
#include "game_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "display/display.h"
#include "display/frame.h"
#include "engine/heap.h"
#include "engine/ticks.h"
#include "framework/gamehooks.h"
#include "framework/gameloop.h"
#include "framework/movieglue.h"
#include "framework/prefs.h"
#include "framework/winmenu.h"
#include "media/background.h"
#include "media/nmp.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tools/nmmaudio.h"
#include "tools/nmmvideo.h"
#include "tools/nmmwriter.h"
#include "tools/soundbank.h"

namespace gamefx {

// Builds a throwaway disc and settings folder, starts the headless platform layer on it, hooks up
// the program and drives its message loop, while the game's hooks log what they see. The
// constructor prepares everything, then RunUntil or RunToEnd makes passes, during which GameInit
// and GameMain write to the globals below for the test to read. Those globals belong to the
// process, not to a GameRun, so runs must not overlap, and the results of one last only until the
// next is constructed.
std::vector<Step> steps;
int gameInits = 0;
uint32_t initTick = 0;
std::function<void()> onStep;

// Counts runs of equal frame numbers: frames 5, 5, 6 give {2, 1}. The first step opens a count, so
// back() is valid; no steps give an empty result.
std::vector<int> StepsPerFrame(const std::vector<Step>& from) {
  std::vector<int> counts;
  for (size_t i = 0; i < from.size(); ++i) {
    if (i == 0 || from[i].frame != from[i - 1].frame) counts.push_back(0);
    counts.back()++;
  }
  return counts;
}

int ShippedFrameWidth(int frame) {
  switch (frame) {
    case 338: case 339: case 344: case 345: case 350: case 351: case 356: case 357:
      return 120;  // Continue and Quit
    case 341: case 347:
      return 104;  // Yes, languages 0, 5 and 4
    case 342: case 348:
      return 88;  // No
    case 353: case 359:
      return 24;  // Yes, languages 3 and 6
    case 354: case 360:
      return 32;  // No
    case 337: case 340: case 343: case 346: case 349: case 352: case 355: case 358:
      return 128;  // the panels themselves
    default:
      return 0;
  }
}

namespace {

namespace fs = std::filesystem;

BOOL MovieDonePlaying(void) { return bMovieDonePlaying != 0; }

// The upward calls, wired as the program's entry wires them.
void WireHooks() {
  pNMPIsMoviePlaying = NMPIsMoviePlaying;
  pNMPIsPaused = NMPIsPaused;
  pNMPMerge = NMPMerge;
  pMovieDonePlaying = MovieDonePlaying;
  pDefaultModeCallback = DefaultModeCallback;
  pGetRegEntry = GetRegEntry;
}

// The probe: eight frames of their own colour at 15 fps with sound, padded
// with a hunk the player skips; or plain zero bytes.
bool WriteProbe(const std::string& path, const Disc& disc) {
  if (!disc.movie) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::vector<uint8_t> zeros(disc.probeBytes, 0);
    bool ok = std::fwrite(zeros.data(), 1, zeros.size(), f) == zeros.size();
    return std::fclose(f) == 0 && ok;
  }
  tools::NmmMovie movie;
  std::vector<tools::Picture> pictures;
  // The colours run from 0x8421 for frame 0 to 0xDAD6 for frame 7; the sum stays below 0x8000, so
  // the OR keeps all eight distinct.
  for (int f = 0; f < 8; ++f) pictures.emplace_back(size_t(320 * 240), uint16_t(0x8000 | (f * 0x0C63 + 0x0421)));
  const std::vector<tools::Bytes> bodies = tools::NmcEncodeFrames(pictures, 40, 30);
  for (const tools::Bytes& body : bodies) {
    tools::NmmFrame frame;
    frame.hasAudio = true;
    frame.audio = tools::EncodePcm16(std::vector<int16_t>(1470, 1000));
    frame.body = body;
    tools::NmmAddFrame(&movie, frame);
  }
  const size_t size = tools::WriteNmm(movie).size();
  // Eight bytes are reserved beyond the hunk's payload: a 400000-byte movie padded to 1000000 gets
  // 599992 zeros. The comparison also stops the unsigned subtraction from wrapping; a movie
  // already too big is written unpadded.
  if (size + 8 < disc.probeBytes) tools::NmmAddHunk(&movie, "SYNC", tools::Bytes(disc.probeBytes - size - 8, 0));
  return tools::WriteNmmFile(path, movie);
}

bool WriteBank(const std::string& path) {
  tools::SoundBankSound sound;
  sound.pcm = tools::Bytes(200, 0x10);
  sound.entry.bits = 8;
  tools::SoundBank bank = tools::MakeSoundBank({sound});
  return tools::WriteSoundBankFile(path, bank);
}

}  // namespace

// Each early return leaves started_ false, which is why tests assert started() before running
// anything.
GameRun::GameRun(const std::string& script, const Disc& disc, bool noSoundDevice) {
  steps.clear();
  gameInits = 0;
  onStep = nullptr;
  char tmpl[] = "/tmp/quelfire-game-XXXXXX";
  // mkdtemp fills in the X's in place, so tmpl must be a writable array. On failure folder_ stays
  // empty and the destructor deletes nothing.
  if (!mkdtemp(tmpl)) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return;
  }
  folder_ = tmpl;
  fs::create_directories(folder_ + "/config");
  fs::create_directories(folder_ + "/run");
  fs::create_directories(folder_ + "/prog");
  setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (folder_ + "/run").c_str(), 1);

  std::vector<std::string> drives;
  if (disc.present) {
    fs::create_directories(folder_ + "/cd/QUELFIRE/MOVIES");
    fs::create_directories(folder_ + "/cd/QUELFIRE/AUDIO/SFX");
    if (!WriteProbe(ProbePath(), disc)) ADD_FAILURE() << "cannot write the probe movie";
    if (disc.bank && !WriteBank(folder_ + "/cd/QUELFIRE/AUDIO/SFX/QLSFX.RBH"))
      ADD_FAILURE() << "cannot write the sound bank";
    drives.push_back(folder_ + "/cd");
  }

  plat::Options options;
  options.scriptText = script;
  options.noSoundDevice = noSoundDevice;
  if (!plat::Start(options)) {
    ADD_FAILURE() << "the headless layer did not start";
    return;
  }
  plat::SetDriveMap(folder_ + "/prog", drives);
  WireHooks();
  int code = -1;
  // Comes last because start-up needs the running layer, the drive map and the hook pointers.
  started_ = AppStartUp(plat::InstanceOf(&AppResources), &code);
  if (!started_) ADD_FAILURE() << "the shell did not start: " << code;
}

GameRun::~GameRun() {
  if (_SysMem) klSYSTEM_Deinit();
  if (plat::IsStarted()) plat::Stop();
  plat::ResetDriveMap();
  // Test callbacks capture locals by reference, so none may stay in the global after the test
  // returns.
  onStep = nullptr;
  if (!folder_.empty()) {
    std::error_code ignored;
    // The error_code overload keeps a failed deletion from throwing out of the destructor.
    fs::remove_all(folder_, ignored);
  }
}

// The time is tested between passes, so the clock may end beyond ms; if it is already there, no
// pass runs.
bool GameRun::RunUntil(DWORD ms) {
  while (GetTickCount() < ms) {
    if (!bAppRunning || !MessageLoopPass()) return false;
  }
  return bAppRunning != 0;
}

int GameRun::RunToEnd() {
  int code = RunMessageLoop();
  klSYSTEM_Deinit();
  return code;
}

}  // namespace gamefx

// ---- The game's hooks.

void GameInit(void) {
  gamefx::gameInits++;
  gamefx::initTick = RealTimerTickOver.load();
}

int GameMain(void) {
  // Recorded before the callback runs, so onStep finds its own step in steps.back(), with the
  // values from before any change it makes.
  gamefx::steps.push_back(gamefx::Step{SystemTimerTickOver, GetTickCount(), RealTimerTickOver.load(), VBLcounter,
                                       DeltaVBL, bInputValid});
  if (gamefx::onStep) gamefx::onStep();
  return 1;
}

int GfxFrameWidth(int frame) { return gamefx::ShippedFrameWidth(frame); }

// The game's other hooks, as its stand-ins have them.
void KillAllAnim(void) {}
void ProcessFrameObjects(int, AlienBlock*) {}
void BlitPlotCount(Viewport*) {}

