// The task kernel: a tree of cooperative tasks that talk by numbered
// messages, sent at once or posted to a queue drained during the frame.
#pragma once

#include <cstdint>

#include "engine/lists.h"

struct ITask;
// p1 and p2 carry numbers or record pointers.
using ITaskProcedure = int (*)(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);

struct ITask {
  NodeHeader node;        // siblings; tag 0; owner = parent task (null at top level)
  ITaskProcedure procedure;
  uint16_t sleep;         // 0 = awake
  int16_t type;
  NodeHeader children;    // head of the child list, in creation order
  uint16_t dying;         // set once destruction has begun
  uint16_t told;          // sent IMSG_DESTROY by an ancestor's destruction
  // the private data of the type follows the record (ITaskData)
};

inline void* ITaskData(ITask* task) { return task + 1; }

// One row of the task-type table: the procedure and private-data size.
struct TaskRegistration {
  ITaskProcedure procedure;
  int16_t size;
};

enum TaskType : int {
  TASK_MAIN = 0,
  TASK_CAMERA = 1,
  TASK_DEBUGSCREEN = 2,
  TASK_SYSDEBUGSCREEN = 3,
  TASK_SOUND = 4,
  TASK_GAMELOOP = 5,
  TASK_MENU = 6,
  TASK_FIRST = 7,
  TASK_INTRO = 8,
  TASK_TITLE = 9,
  TASK_TYPE_COUNT = 10,
};

// The task-type table: supplied by the game.
extern TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT];

enum : int {
  IMSG_CREATE = 0,
  IMSG_SLEEP = 1,
  IMSG_CHILD_DESTROYED = 2,
  IMSG_DESTROY = 9,
  IMSG_TIMER = 10,
  IMSG_INPUT = 11,
  IMSG_TICK = 13,
  IMSG_USER = 0x400,
};

struct IMessage {
  NodeHeader node;  // tag 1; owner = the target record
  int16_t msg;
  intptr_t p1;
  intptr_t p2;
};

// Most messages the posted-message pool holds at once.
constexpr int kPostedMessageLimit = 55;

extern NodeHeader* RootTaskRes;     // top-level tasks
extern NodeHeader* RootMessageRes;  // the posted-message queue
extern uint16_t TSKCount;
extern uint16_t interruptlevel;
extern uint16_t KEgraphiclock;
extern void (*GfxLockCallback)(void);

ITask* CreateITask(int type, ITask* parent, intptr_t p1, intptr_t p2);
int SendIMessage(void* object, int msg, intptr_t p1, intptr_t p2);
bool PostIMessage(void* object, int msg, intptr_t p1, intptr_t p2);
bool DelayedPostIMessage(void* object, int msg, intptr_t p1, intptr_t p2);
void PurgePostedIMessages(void* object);
void ProcessBackgroundMessages(void);
int DefITaskProcedure(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);
int EnumChildITasks(ITask* task, bool (*fn)(ITask* task, intptr_t param), intptr_t param);
int EnumImmChildITasks(ITask* task, bool (*fn)(ITask* task, intptr_t param), intptr_t param);
int16_t BroadcastMessageToChildITasks(ITask* task, int msg, intptr_t p1, intptr_t p2);
int16_t SleepChildITasks(ITask* task, int sleep);
bool EnableITask(ITask* task, bool enable);
ITaskProcedure SetITaskCallback(ITask* task, ITaskProcedure procedure);
ITask* GetParentITask(void* object);
void KEResetSystemTimers(void);
void KEInProtectedSection(void);
void KEDisableInterrupts(void);
void KEOutProtectedSection(void);
void KEEnableInterrupts(void);
void KEGfxLock(void);
void KEGfxUnlock(void);
void KESetGfxLockCallback(void (*fn)(void));
