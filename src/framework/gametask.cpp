// The game's task-type table and its start-up tasks. Until the game arrives
// the root task only exists.
#include "display/camera.h"
#include "engine/task.h"
#include "media/soundtask.h"

static int MainTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  return DefITaskProcedure(task, data, msg, p1, p2);
}

TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {
    {MainTask, 0},
    {klCAMERA_DefaultTask, int16_t(sizeof(CameraData))},
    {nullptr, 0}, {nullptr, 0}, {SoundTask, kSoundTaskDataSize},  // rows 2 and 3 not yet written
};
