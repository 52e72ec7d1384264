// The game's task-type table (ITaskRegistrationBlock, declared with the task
// kernel in engine/task.h) and the tasks that bring the game up: the root
// task, the first task (disc check, sound system, input preparation and the
// per-frame keyboard, mouse and joystick scan) and the intro task; and the
// shut-down path the first task runs when it is destroyed.
#pragma once

#include <cstdint>

#include "engine/task.h"

struct InputDevice;

// The first task's private data.
struct FirstTaskData {
  int32_t reserved;
  InputDevice* device;  // the first task's own input device (type 0)
};

// The reason a start-up check failed ("CD not found", "Soundcard not
// working", "CDROM (%dk/s) is too slow"); empty while none has.
constexpr int kExitErrorSize = 128;
extern char ExitErrorBuf[kExitErrorSize];
// The joystick count found at start-up.
extern int NumJoysticks;
// 1 once the sound system has started.
extern int SoundOK;

// The sound bank; its first character is replaced by the data drive when it
// is opened. (The probe movie's path is in cdspeed.h.)
constexpr const char* kSoundBankPath = "E:\\QUELFIRE\\AUDIO\\SFX\\QLSFX.RBH";

int MainTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);
int TSK_FirstTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);
int TSK_IntroTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);
// (The debug-screen tasks of rows 2 and 3 are the display's, display/camera.h.)

// The sound and input preparation of the first task: 1, or 0 when the sound
// system did not start (nothing else is then prepared).
int OrboInit(ITask* task, void* data);
// 1 when the probe movie can be opened on the data drive.
int CDinDrive(void);

// Defined by the menu module (menu.cpp): the tasks of the PC menus.
int TSK_MenuTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);
int TSK_TitleTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);

// Defined by the movie-frame sprites (movsprite.cpp): their palettes, made
// once at start-up; and the game's way out, which sends the window's Exit
// command (101).
void InitCreatureCluts(void);
void QuitGame(void);
// Defined by the sprite-object list (ob.cpp): makes the list empty.
void ob_mem_init(void);
