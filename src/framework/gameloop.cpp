// The game-loop task and the game's pacing (gameloop.h). Without a movie the
// game runs two steps per two engine ticks, waiting on the clock for them;
// with a movie in progress it runs four steps per movie frame, the movie
// player doing the waiting.
#include "framework/gameloop.h"

#include <array>
#include <cstdio>

#include "display/display.h"
#include "display/viewport.h"
#include "engine/heap.h"
#include "engine/misc.h"
#include "engine/ticks.h"
#include "framework/cdspeed.h"
#include "framework/coin.h"
#include "framework/gamehooks.h"
#include "framework/gametask.h"
#include "framework/gun.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "media/nmp.h"

QLDataRecord QLData;

uint32_t VBLcounter = 0;
int DeltaVBL = 0;
int SecretTimer = 0;
int bPaused = 0;

uint32_t LastVBL = 0;
uint32_t StepDeadline = 0;
int tm_input_counter = 0;
int bInputValid = 0;

int _PanPause = 0, _PanPauseCont = 0, _PanPauseQuit = 0, _PanExit = 0, _PanExitYes = 0, _PanExitNo = 0;
int _PanPauseContX = 0, _PanPauseContY = 0, _PanPauseQuitX = 0, _PanPauseQuitY = 0;
int _PanExitYesX = 0, _PanExitYesY = 0, _PanExitNoX = 0, _PanExitNoY = 0;

namespace {

// One button of a panel: its frame, the shift from the centred position and
// its row.
struct PanelButton {
  int frame, shift, y;
};
struct PanelLayout {
  int language;
  int pause;
  PanelButton cont, quit;
  int exit;
  PanelButton yes, no;
};
// Language 5 takes the layout of language 0.
constexpr std::array<PanelLayout, 4> kPanelLayouts = {{
    {0, 337, {338, 4, 66}, {339, 3, 92}, 340, {341, 1, 65}, {342, 3, 92}},
    {4, 343, {344, 1, 64}, {345, 14, 91}, 346, {347, 30, 64}, {348, 20, 91}},
    {3, 349, {350, 3, 64}, {351, 7, 91}, 352, {353, -2, 64}, {354, 0, 91}},
    {6, 355, {356, 10, 64}, {357, 1, 91}, 358, {359, -1, 64}, {360, 0, 91}},
}};

// A button's x: centred on the 320-pixel screen by its frame's width, then
// shifted.
int ButtonX(const PanelButton& b) { return (320 - GfxFrameWidth(b.frame)) / 2 + b.shift; }

// The clock update done before every step.
void UpdateGameClock(void) {
  VBLcounter = RealTimerTickOver.load(std::memory_order_relaxed);
  DeltaVBL = int(VBLcounter - LastVBL);
  if (DeltaVBL != 0) LastVBL = VBLcounter;
  if (bPaused == 0 && SecretTimer > 0) SecretTimer -= DeltaVBL;
}

// Waits on the platform clock, a millisecond at a time, until the engine tick
// reaches `deadline`. False when the tick has stood still for
// kStoppedClockMs: the clock is stopped, and no step may run.
bool WaitForTick(uint32_t deadline) {
  uint32_t seen = RealTimerTickOver.load(std::memory_order_relaxed);
  DWORD since = GetTickCount();
  while (RealTimerTickOver.load(std::memory_order_relaxed) < deadline) {
    Sleep(1);
    const uint32_t now = RealTimerTickOver.load(std::memory_order_relaxed);
    if (now != seen) {
      seen = now;
      since = GetTickCount();
    } else if (GetTickCount() - since >= kStoppedClockMs) {
      return false;
    }
  }
  return true;
}

// The disc speed test, until a start has passed it: too slow (or no probe
// file) ends the task, and through the first task the program; a pass is
// remembered in the options.
void DiscSpeedTest(ITask* task) {
  if (GameOptions.disctested) return;
  const int rate = CDSpeed();
  if (rate < kCDSpeedMinimum) {
    std::snprintf(ExitErrorBuf, sizeof ExitErrorBuf, "CDROM (%dk/s) is too slow", rate);
    PostIMessage(task, IMSG_DESTROY, 0, 0);
  } else {
    GameOptions.disctested = 1;
    SaveGameOptions();
  }
}

void Create(ITask* task) {
  QLData.tick = CreateITick(task, 0);
  GameSyncFrameNum = 1;
  QLData.reserved0 = 0;

  QLData.device0 = OpenInputDevice(0, 0, task);
  QLData.device1 = OpenInputDevice(0, 1, task);
  QLData.device0Copy = QLData.device0;

  RECT rect;
  KESetRect(&rect, 0, 0, 320, 240);
  Viewport* vp = CreateViewport(16, &rect, 256, 0, 0);
  QLData.gameViewport = vp;
  SetViewportBackColour(vp, VPColour{31, 125, 31}, VIEWPORT_FILL_TRANSPARENT);
  SetViewportFade(vp, 255, 0);
  QLData.gameRid = CreateRID(vp, 0, RID_Game, 0);

  DeltaVBL = 0;
  LastVBL = VBLcounter = RealTimerTickOver.load(std::memory_order_relaxed);

  LoadGameOptions();
  SetQueryPanelLayout(GameOptions.language);
  DiscSpeedTest(task);

  MoviePlayerInit();
  GameInit();
  ResetNumberOfCoins();
}

void Destroy(void) {
  NMPClose();
  DeleteITick(QLData.tick);
  CloseInputDevice(QLData.device0);
  CloseInputDevice(QLData.device1);
  DeleteRID(QLData.gameRid);
  DeleteViewport(QLData.gameViewport);
  QLData.tick = nullptr;
  QLData.device0 = QLData.device1 = QLData.device0Copy = nullptr;
  QLData.gameRid = nullptr;
  QLData.gameViewport = nullptr;
}

// The type-1 input message of a frame: the batch of game steps.
void RunBatch(void) {
  if (tm_input_counter == 0) RealTimerTickOver.store(1, std::memory_order_relaxed);
  ++tm_input_counter;

  UpdateGameClock();
  int steps = kTickBatchSteps;
  if (bMovieDonePlaying == 0) {
    if (NMPIsMoviePlaying()) NMPNextFrame();
    MoviePlayer();
    steps = kMovieBatchSteps;
  } else if (!WaitForTick(StepDeadline)) {
    return;
  }
  StepDeadline = RealTimerTickOver.load(std::memory_order_relaxed) + 2;

  bInputValid = 1;
  GameMain();
  bInputValid = 0;
  for (int step = 1; step < steps; ++step) {
    UpdateGameClock();
    GameMain();
  }
}

}  // namespace

void SetQueryPanelLayout(int language) {
  const int row = language == 5 ? 0 : language;
  for (const PanelLayout& l : kPanelLayouts) {
    if (l.language != row) continue;
    _PanPause = l.pause;
    _PanPauseCont = l.cont.frame;
    _PanPauseContX = ButtonX(l.cont);
    _PanPauseContY = l.cont.y;
    _PanPauseQuit = l.quit.frame;
    _PanPauseQuitX = ButtonX(l.quit);
    _PanPauseQuitY = l.quit.y;
    _PanExit = l.exit;
    _PanExitYes = l.yes.frame;
    _PanExitYesX = ButtonX(l.yes);
    _PanExitYesY = l.yes.y;
    _PanExitNo = l.no.frame;
    _PanExitNoX = ButtonX(l.no);
    _PanExitNoY = l.no.y;
    return;
  }
}

int TSK_GameLoop(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  switch (msg) {
    case IMSG_CREATE:
      Create(task);
      break;
    case IMSG_DESTROY:
      Destroy();
      break;
    case IMSG_INPUT: {
      const int type = int(p1 & 0xFFFF);
      gun_vb(type);
      if (type == 1) RunBatch();
      break;
    }
  }
  return DefITaskProcedure(task, data, msg, p1, p2);
}
