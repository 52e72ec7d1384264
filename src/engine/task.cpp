// The task kernel: creation and destruction of the task tree, delivery of
// messages at once and through the posted-message queue, the default task
// procedure (sleep and destruction), enumeration of descendants, and the
// kernel's small counters (protected sections, graphics lock, clocks).
//
// Destruction may happen inside any callback, so every enumeration of tasks
// in progress keeps the task it goes on with in a chain of walks, and a dying
// task moves each walk that would go on with it to its next sibling.
#include "engine/task.h"

#include "engine/heap.h"
#include "engine/ticks.h"

uint16_t TSKCount = 0;
uint16_t interruptlevel = 0;
uint16_t KEgraphiclock = 0;
void (*GfxLockCallback)(void) = nullptr;

namespace {

// The innermost task walk in progress. Besides enumerations, calls that may
// free a task they still need to look at afterwards watch it through a walk.
ListWalk* _nexttask = nullptr;

ITask* AsTask(NodeHeader* node) { return reinterpret_cast<ITask*>(node); }
IMessage* AsMessage(NodeHeader* node) { return reinterpret_cast<IMessage*>(node); }

void PushWalk(ListWalk* walk, NodeHeader* next) {
  walk->next = next;
  walk->outer = _nexttask;
  _nexttask = walk;
}

void PopWalk(ListWalk* walk) { _nexttask = walk->outer; }

// Takes a task out of its sibling list; walks that would go on with it go on
// with its next sibling.
void UnlinkITask(ITask* task) {
  ListWalkSkip(_nexttask, &task->node);
  LinkedListRemove(&task->node);
}

// The first task at or above `record` on its owner chain.
NodeHeader* OwningTask(NodeHeader* record) {
  while (record != nullptr && record->tag != TAG_TASK) record = record->owner;
  return record;
}

void FreeMessage(IMessage* message) {
  LinkedListRemove(&message->node);
  MessagePoolFree(message);
}

// Frees every queued message whose target is `task` or a record it owns.
void PurgeTaskMessages(ITask* task) {
  if (RootMessageRes == nullptr) return;
  KEInProtectedSection();
  NodeHeader* head = RootMessageRes;
  for (NodeHeader* node = head->next; node != head;) {
    NodeHeader* next = node->next;
    if (OwningTask(node->owner) == &task->node) FreeMessage(AsMessage(node));
    node = next;
  }
  KEOutProtectedSection();
}

bool QueueIMessage(void* object, int msg, intptr_t p1, intptr_t p2, bool front) {
  if (object == nullptr || RootMessageRes == nullptr) return false;
  KEInProtectedSection();
  auto* message = static_cast<IMessage*>(MessagePoolAlloc());
  if (message != nullptr) {
    LinkedListInit(&message->node);
    message->node.priority = 0;
    message->node.tag = TAG_MESSAGE;
    message->node.owner = static_cast<NodeHeader*>(object);
    message->msg = int16_t(msg);
    message->p1 = p1;
    message->p2 = p2;
    if (front) {
      LinkedListAddHead(&message->node, RootMessageRes);
    } else {
      LinkedListAddTail(&message->node, RootMessageRes);
    }
  }
  KEOutProtectedSection();
  return message != nullptr;
}

struct Broadcast {
  int msg;
  intptr_t p1;
  intptr_t p2;
};

bool SendBroadcast(ITask* task, intptr_t param) {
  const auto* b = reinterpret_cast<const Broadcast*>(param);
  return (SendIMessage(task, b->msg, b->p1, b->p2) & 0xFF) != 0;
}

int DestroyITask(ITask* task, intptr_t p1, intptr_t p2);

// Sends IMSG_DESTROY to a task and, should its procedure not pass it on to
// the default procedure, destroys it anyway.
void SendDestroyOrForce(ITask* task, intptr_t p1, intptr_t p2) {
  ListWalk watch;
  PushWalk(&watch, &task->node);
  task->told = 1;
  SendIMessage(task, IMSG_DESTROY, p1, p2);
  PopWalk(&watch);
  if (watch.next == &task->node) DestroyITask(task, p1, p2);
}

// The destroy of a destruction's broadcast: each descendant is told once.
bool TellDestroy(ITask* task, intptr_t param) {
  if (task->told) return false;
  task->told = 1;
  const auto* b = reinterpret_cast<const Broadcast*>(param);
  return (SendIMessage(task, IMSG_DESTROY, b->p1, b->p2) & 0xFF) != 0;
}

// The destruction of IMSG_DESTROY: descendants first, deepest first; the
// parent told while this task is still linked; then the task unlinked, its
// queued messages and its leftover ticks, timers and devices removed, and the
// record freed. A task already being destroyed ignores further destroys.
int DestroyITask(ITask* task, intptr_t p1, intptr_t p2) {
  if (task->dying) return 1;
  task->dying = 1;
  Broadcast destroy{IMSG_DESTROY, p1, p2};
  EnumChildITasks(task, TellDestroy, reinterpret_cast<intptr_t>(&destroy));
  // Children may be left: one that did not pass its destroy on (it has had
  // its message, so it is destroyed at once), one created since (it is sent
  // its destroy first), or one whose own destruction is under way further up
  // the call stack (it still frees itself, but must not stay in the list of
  // a freed parent).
  while (!LinkedListEmpty(&task->children)) {
    ITask* child = AsTask(task->children.next);
    if (child->dying) {
      UnlinkITask(child);
      child->node.owner = nullptr;
    } else if (child->told) {
      DestroyITask(child, p1, p2);
    } else {
      SendDestroyOrForce(child, p1, p2);
    }
  }
  ITask* parent = GetParentITask(task);
  if (parent != nullptr) SendIMessage(parent, IMSG_CHILD_DESTROYED, reinterpret_cast<intptr_t>(task), p1);
  UnlinkITask(task);
  PurgeTaskMessages(task);
  ReleaseITaskRecords(task);
  MemoryFree(nullptr, task);
  --TSKCount;
  return 1;
}

void enableitick(ITick* tick, intptr_t enable) { EnableITick(tick, enable != 0); }
void enableitimer(ITimer* timer, intptr_t enable) { EnableITimer(timer, enable != 0); }

}  // namespace

ITask* CreateITask(int type, ITask* parent, intptr_t p1, intptr_t p2) {
  if (type < 0 || type >= TASK_TYPE_COUNT) return nullptr;
  const TaskRegistration& row = ITaskRegistrationBlock[type];
  if (row.procedure == nullptr || row.size < 0) return nullptr;
  if (parent == nullptr ? RootTaskRes == nullptr : parent->dying != 0) return nullptr;
  auto* task = static_cast<ITask*>(
      MallocAttrib(uint32_t(sizeof(ITask)) + uint32_t(row.size), MEMF_RESOURCE | MEMF_ZERO));
  if (task == nullptr) return nullptr;
  LinkedListInit(&task->node);
  task->node.priority = 0;
  task->node.tag = TAG_TASK;
  task->node.owner = parent != nullptr ? &parent->node : nullptr;
  task->procedure = row.procedure;
  task->sleep = 0;
  task->type = int16_t(type);
  LinkedListInit(&task->children);
  task->dying = 0;
  task->told = 0;
  LinkedListAddTail(&task->node, parent != nullptr ? &parent->children : RootTaskRes);
  ++TSKCount;

  // The task may already be gone when its creation message returns.
  ListWalk watch;
  PushWalk(&watch, &task->node);
  int r = SendIMessage(task, IMSG_CREATE, p1, p2);
  PopWalk(&watch);
  if (watch.next != &task->node) return nullptr;
  if (r == -1) {
    SendDestroyOrForce(task, 0, 0);
    return nullptr;
  }
  return task;
}

int SendIMessage(void* object, int msg, intptr_t p1, intptr_t p2) {
  NodeHeader* record = OwningTask(static_cast<NodeHeader*>(object));
  if (record == nullptr) return 0;
  ITask* task = AsTask(record);
  int16_t m = int16_t(msg);
  if (task->sleep != 0 && m > IMSG_DESTROY) return 0;
  if (task->dying != 0 && m == IMSG_DESTROY) return 0;
  if (task->procedure == nullptr) return 0;
  return task->procedure(task, ITaskData(task), m, p1, p2);
}

bool PostIMessage(void* object, int msg, intptr_t p1, intptr_t p2) {
  return QueueIMessage(object, msg, p1, p2, false);
}

bool DelayedPostIMessage(void* object, int msg, intptr_t p1, intptr_t p2) {
  return QueueIMessage(object, msg, p1, p2, true);
}

void PurgePostedIMessages(void* object) {
  if (object == nullptr || RootMessageRes == nullptr) return;
  KEInProtectedSection();
  NodeHeader* head = RootMessageRes;
  for (NodeHeader* node = head->next; node != head;) {
    NodeHeader* next = node->next;
    if (node->owner == object) FreeMessage(AsMessage(node));
    node = next;
  }
  KEOutProtectedSection();
}

void ProcessBackgroundMessages(void) {
  if (RootMessageRes == nullptr) return;
  while (!LinkedListEmpty(RootMessageRes)) {
    KEInProtectedSection();
    IMessage* message = AsMessage(RootMessageRes->next);
    LinkedListRemove(&message->node);
    KEOutProtectedSection();
    SendIMessage(message->node.owner, message->msg, message->p1, message->p2);
    MessagePoolFree(message);
  }
}

int DefITaskProcedure(ITask* task, void* /*data*/, int msg, intptr_t p1, intptr_t p2) {
  if (task == nullptr) return 0;
  switch (int16_t(msg)) {
    case IMSG_SLEEP: {
      intptr_t enable = p1 == 0;
      EnumITicks(enableitick, task, enable);
      EnumITimers(enableitimer, task, enable);
      if (!enable) {
        ++task->sleep;
      } else if (task->sleep != 0) {
        --task->sleep;
      }
      return 1;
    }
    case IMSG_DESTROY:
      return DestroyITask(task, p1, p2);
    default:
      return 0;
  }
}

int EnumChildITasks(ITask* task, bool (*fn)(ITask* task, intptr_t param), intptr_t param) {
  if (task == nullptr || fn == nullptr) return 0;
  int count = 0;
  NodeHeader* head = &task->children;
  ListWalk walk;
  PushWalk(&walk, head->next);
  while (walk.next != head) {
    NodeHeader* node = walk.next;
    count += EnumChildITasks(AsTask(node), fn, param);
    if (walk.next != node) continue;  // it died while its descendants were visited
    walk.next = node->next;
    if (fn(AsTask(node), param)) ++count;
  }
  PopWalk(&walk);
  return count;
}

int EnumImmChildITasks(ITask* task, bool (*fn)(ITask* task, intptr_t param), intptr_t param) {
  if (task == nullptr || fn == nullptr) return 0;
  int count = 0;
  NodeHeader* head = &task->children;
  ListWalk walk;
  PushWalk(&walk, head->next);
  while (walk.next != head) {
    NodeHeader* node = walk.next;
    walk.next = node->next;
    if (fn(AsTask(node), param)) ++count;
  }
  PopWalk(&walk);
  return count;
}

int16_t BroadcastMessageToChildITasks(ITask* task, int msg, intptr_t p1, intptr_t p2) {
  Broadcast b{msg, p1, p2};
  return int16_t(EnumChildITasks(task, SendBroadcast, reinterpret_cast<intptr_t>(&b)));
}

int16_t SleepChildITasks(ITask* task, int sleep) {
  return BroadcastMessageToChildITasks(task, IMSG_SLEEP, sleep, 0);
}

bool EnableITask(ITask* task, bool enable) {
  if (task == nullptr) return false;
  bool awake = task->sleep == 0;
  if (enable) {
    if (task->sleep != 0) --task->sleep;
  } else {
    ++task->sleep;
  }
  return awake;
}

ITaskProcedure SetITaskCallback(ITask* task, ITaskProcedure procedure) {
  if (task == nullptr) return nullptr;
  ITaskProcedure old = task->procedure;
  task->procedure = procedure;
  return old;
}

ITask* GetParentITask(void* object) {
  if (object == nullptr) return nullptr;
  return AsTask(OwningTask(static_cast<NodeHeader*>(object)->owner));
}

void KEResetSystemTimers(void) {
  SystemTimerTickOver = 0;
  RealTimerTickOver.store(0, std::memory_order_relaxed);
}

void KEInProtectedSection(void) { ++interruptlevel; }
void KEDisableInterrupts(void) { ++interruptlevel; }

void KEOutProtectedSection(void) {
  if (interruptlevel != 0) --interruptlevel;
}

void KEEnableInterrupts(void) {
  if (interruptlevel != 0) --interruptlevel;
}

void KEGfxLock(void) { ++KEgraphiclock; }

void KEGfxUnlock(void) {
  if (KEgraphiclock == 0) return;
  if (--KEgraphiclock == 0 && GfxLockCallback != nullptr) GfxLockCallback();
}

void KESetGfxLockCallback(void (*fn)(void)) { GfxLockCallback = fn; }
