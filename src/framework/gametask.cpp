// The game's task-type table and its start-up chain (gametask.h): the root
// task makes the first task; the first task checks the disc, starts the
// sound system and prepares the input scans, makes the intro task, and once
// that has ended the game-loop task; it scans the controls every frame, and
// when it is destroyed it frees the sound bank and asks the window to exit.
#include "framework/gametask.h"

#include <cstdio>

#include "display/camera.h"
#include "display/display.h"
#include "engine/scan.h"
#include "engine/ticks.h"
#include "engine/winutils.h"
#include "framework/aud.h"
#include "framework/cdspeed.h"
#include "framework/gameloop.h"
#include "framework/menu.h"
#include "framework/winmenu.h"
#include "media/soundtask.h"
#include "platform/files.h"

char ExitErrorBuf[kExitErrorSize];
int NumJoysticks = 0;
int SoundOK = 0;

TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {MainTask, 0},
    {klCAMERA_DefaultTask, int16_t(sizeof(CameraData))},
    {TSK_DebugScreen, 0},
    {TSK_SYSDebugScreen, 0},
    {SoundTask, kSoundTaskDataSize},
    {TSK_GameLoop, 48},
    {TSK_MenuTask, 20},
    {TSK_FirstTask, int16_t(sizeof(FirstTaskData))},
    {TSK_IntroTask, 12},
    {TSK_TitleTask, int16_t(sizeof(TitleTaskData))},
};

namespace {

// A start-up check failed: the reason, and the first task's own end.
void FailStartUp(ITask* task, const char* reason) {
  std::snprintf(ExitErrorBuf, sizeof ExitErrorBuf, "%s", reason);
  PostIMessage(task, IMSG_DESTROY, 0, 0);
}

// The reason of a failed start-up check goes to standard error and, where
// there is a window to show it over, into an Error box; Exit has already been
// asked for and ends the program with status 1 (winmenu.cpp).
void ReportStartUpFailure(void) {
  std::fprintf(stderr, "quelfire: %s\n", ExitErrorBuf);
  ErrorBox(hwndApp, "%s", ExitErrorBuf);
}

}  // namespace

int MainTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  if (msg == IMSG_CREATE) CreateITask(TASK_FIRST, task, 0, 0);
  return DefITaskProcedure(task, data, msg, p1, p2);
}

int TSK_FirstTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  switch (msg) {
    case IMSG_CREATE:
      SoundOK = 0;
      if (!CDinDrive()) {
        FailStartUp(task, "CD not found");
      } else if (!OrboInit(task, data)) {
        FailStartUp(task, "Soundcard not working");
      } else {
        SoundOK = 1;
        CreateITask(TASK_INTRO, task, 0, 0);
      }
      break;
    case IMSG_CHILD_DESTROYED: {
      const ITask* child = reinterpret_cast<const ITask*>(p1);
      if (child == nullptr) break;
      if (child->type == TASK_INTRO) {
        CreateITask(TASK_GAMELOOP, task, 0, 0);
      } else if (child->type == TASK_GAMELOOP) {
        PostIMessage(task, IMSG_DESTROY, 0, 0);
      }
      break;
    }
    case IMSG_DESTROY:
      if (SoundOK) SendIMessage(_SOUND_SoundTask, SOUND_FREE_BANK, 0, 0);
      ShowCursor(TRUE);
      if (ExitErrorBuf[0] != '\0') nExitStatus = 1;
      QuitGame();
      if (ExitErrorBuf[0] != '\0') ReportStartUpFailure();
      break;
    case IMSG_INPUT:
      ScanKeyboard();
      ScanMouse_ButtonsOnly();
      if (NumJoysticks >= 1) ScanJoystick(0);
      if (NumJoysticks >= 2) ScanJoystick(1);
      break;
  }
  return DefITaskProcedure(task, data, msg, p1, p2);
}

int TSK_IntroTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  if (msg == IMSG_CREATE) PostIMessage(task, IMSG_DESTROY, 0, 0);
  return DefITaskProcedure(task, data, msg, p1, p2);
}

int OrboInit(ITask* task, void* data) {
  SoundFormat format{SOUNDFORMAT_16BIT | SOUNDFORMAT_STEREO, 22050, 8};
  if (!Sound_StartSoundSystem(&format)) return 0;
  SendIMessage(_SOUND_SoundTask, SOUND_LOAD_BANK, reinterpret_cast<intptr_t>(kSoundBankPath), 0);
  SendIMessage(_SOUND_SoundTask, SOUND_GET_CPU_OVERHEAD, 0, 0);
  SendIMessage(_SOUND_SoundTask, SOUND_GET_MASTER_VOLUME, 0, 0);
  aud_init(255);
  InitScanKeyboard();
  NumJoysticks = QJoystick();
  InitScanJoystick(0);
  if (NumJoysticks != 1) InitScanJoystick(1);
  InitCreatureCluts();
  ob_mem_init();
  static_cast<FirstTaskData*>(data)->device = OpenInputDevice(0, 0, task);
  ShowCursor(FALSE);
  return 1;
}

int CDinDrive(void) {
  char path[kDataPathSize];
  DataDrivePath(kProbeMoviePath, path);
  // Opened for reading only: the disc is read-only media.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
}
