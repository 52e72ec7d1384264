// The game's task-type table and its start-up tasks. Until the game arrives
// the root task only stands in: it plays the probe movie, when the data
// drive holds it, so that a whole run shows movie pictures and sound.
#include "display/camera.h"
#include "engine/filesys.h"
#include "engine/task.h"
#include "engine/ticks.h"
#include "media/nmp.h"
#include "media/soundtask.h"

// Stand-in until the start-up chain and the game-loop task exist: starts the
// sound system, opens "E:\QUELFIRE\MOVIES\1M1S.NMM" on the data drive (the
// player fails quietly when it is not there) and advances it one frame step
// per tick until it has gone.
static int MainTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  switch (msg) {
    case IMSG_CREATE: {
      SoundFormat format{3, 22050, 8};
      Sound_StartSoundSystem(&format);
      char path[] = "E:\\QUELFIRE\\MOVIES\\1M1S.NMM";
      if (_drive != 0) path[0] = _drive;
      NMPCallbacks callbacks{};
      if (NMPOpen(path, &callbacks, 14, 0)) CreateITick(task, 0);
      return 0;
    }
    case IMSG_TICK:
      if (pNMP != nullptr) NMPNextFrame();
      return 0;
    case IMSG_DESTROY:
      NMPClose();
      break;
  }
  return DefITaskProcedure(task, data, msg, p1, p2);
}

TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {MainTask, 0},
    {klCAMERA_DefaultTask, int16_t(sizeof(CameraData))},
    {nullptr, 0}, {nullptr, 0}, {SoundTask, kSoundTaskDataSize},  // rows 2 and 3 not yet written
};
