// Recording stand-ins of the display, movie player and game for shell tests.
#include "shell_fakes.h"

#include <string>

#include "display/display.h"
#include "display/frame.h"
#include "display/viewport.h"
#include "engine/heap.h"
#include "framework/winmenu.h"
#include "media/nmp.h"

namespace fakes {
std::vector<std::string> calls;
bool restoreResult = true;
bool moviePlaying = false;
bool moviePaused = false;
int menuCallbackResult = 1;
int mainTaskCreateResult = 0;
int mainTaskCreates = 0;
uint32_t mainTaskCreatedAtTick = 0;
uint32_t mainTaskCreatedAtMs = 0;

// Leaves the creation stamps and the display globals below alone; a test that changes nFullScreen
// or lpdd puts it back itself.
void Reset() {
  calls.clear();
  restoreResult = true;
  moviePlaying = moviePaused = false;
  menuCallbackResult = 1;
  mainTaskCreateResult = 0;
  mainTaskCreates = 0;
}
}  // namespace fakes

using fakes::calls;

// These starting sizes show up in expected log entries: a failed restore gives "DDSetMode 0 320
// 240 16" in a window and "DDSetMode 1 640 480 16" in full screen.
int nFullScreen = 0;
int nGameScrnWid = 320, nGameScrnHgt = 240, nGameScrnBpp = 16;
int nOutScrnWid = 320, nOutScrnHgt = 240, nOutScrnBpp = 16;
int nWindowXPos = 100, nWindowYPos = 100, nWindowScrnWid = 320, nWindowScrnHgt = 240;
int nFullScrnWid = 640, nFullScrnHgt = 480, nFullScrnBpp = 16;
std::atomic<int> bChangingMode{0};
int bValidFrame = 0;
uint32_t nViewportFlags = VPF_PRETRANS | VPF_OFFSCREENBUFFERS | VPF_ALLOWSWITCH;
// Atomic because the timer callback counts it down while another thread may store to it.
std::atomic<uint16_t> GameSyncCounter{1};
LPDIRECTDRAW lpdd = nullptr;
// Null until a test points them at its own local surfaces, which it must detach before they go out
// of scope.
LPDIRECTDRAWSURFACE lpFrontBuffer = nullptr;
LPDIRECTDRAWSURFACE lpBackBuffer = nullptr;
LPDIRECTDRAWSURFACE lpDrawBuffer = nullptr;

BOOL ViewportOpen(int, int) {
  calls.push_back("ViewportOpen");
  return TRUE;
}
void ViewportClose(void) { calls.push_back("ViewportClose"); }
BOOL DDSetMode(int full, int w, int h, int bpp) {
  calls.push_back("DDSetMode " + std::to_string(full) + " " + std::to_string(w) + " " + std::to_string(h) + " " +
                  std::to_string(bpp));
  return TRUE;
}
BOOL DDSwitchFullScreen(void) {
  calls.push_back("DDSwitchFullScreen");
  return TRUE;
}
BOOL DDRestoreSurfaces(void) {
  calls.push_back("DDRestoreSurfaces");
  return fakes::restoreResult;
}
void DDRePaintScreen(void) { calls.push_back("DDRePaintScreen"); }
void VidToSysCopy(void) { calls.push_back("VidToSysCopy"); }
void CalcScreenRects(void) { calls.push_back("CalcScreenRects"); }
void PositionGameWindow(void) { calls.push_back("PositionGameWindow"); }

void ProcessScreenStart(void) { calls.push_back("ProcessScreenStart"); }
void ProcessScreenFinish(void) { calls.push_back("ProcessScreenFinish"); }
void PrepareViewports(void) { calls.push_back("PrepareViewports"); }
void ProcessViewports(void) { calls.push_back("ProcessViewports"); }

void NMPClose(void) { calls.push_back("NMPClose"); }
// The two queries log nothing, so polling them doesn't disturb the expected sequences.
BOOL NMPIsMoviePlaying(void) { return fakes::moviePlaying; }
BOOL NMPIsPaused(void) { return fakes::moviePaused; }
void NMPPause(int pause) {
  calls.push_back("NMPPause " + std::to_string(pause));
  // Remembered so that NMPIsPaused agrees with the last request.
  fakes::moviePaused = pause != 0;
}

// A result of 0 leaves the command to the shell, which then asks before exiting or switches full
// screen itself.
int GameMenuCallback(HWND, int command) {
  calls.push_back("GameMenuCallback " + std::to_string(command));
  return fakes::menuCallbackResult;
}

static int FakeMainTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  if (msg == IMSG_CREATE) {
    // Counted and stamped before the refusal, so a refused creation plus its retry gives 2, with
    // the stamps of the retry.
    fakes::mainTaskCreates++;
    fakes::mainTaskCreatedAtTick = RealTimerTickOver.load();
    fakes::mainTaskCreatedAtMs = GetTickCount();
    if (fakes::mainTaskCreateResult == -1) {
      fakes::mainTaskCreateResult = 0;  // refuse once, accept the retry
      return -1;
    }
  }
  return DefITaskProcedure(task, data, msg, p1, p2);
}

// Records the kernel's per-frame messages it receives ("timer", "tick", "input").
static int RecorderTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  if (msg == IMSG_TIMER) calls.push_back("timer");
  if (msg == IMSG_TICK) calls.push_back("tick");
  if (msg == IMSG_INPUT) calls.push_back("input");
  return DefITaskProcedure(task, data, msg, p1, p2);
}

// Indexed by task type: RecorderTask must stay at index 1 to match kRecorderTaskType.
TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {FakeMainTask, 0},
    {RecorderTask, 0},
};
