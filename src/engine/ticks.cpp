// Per-frame services of the task kernel, each run by one procedure of event
// list 0: timers (IMSG_TIMER when a frame count falls due), ticks (IMSG_TICK
// every frame) and input devices (IMSG_INPUT with the device's block every
// frame). The tick and device walks survive their records being deleted by
// the handlers they call, and nest.
#include "engine/ticks.h"

#include <cstdint>
#include <initializer_list>

#include "engine/heap.h"
#include "engine/task.h"

uint32_t SystemTimerTickOver = 0;
int _OpenDevices = 0;

namespace {

// The innermost tick walk and device walk in progress.
ListWalk* ntick = nullptr;
ListWalk* nextinp = nullptr;

// Remaining frames recorded for a parked timer (its parked flag is what
// keeps it from falling due).
constexpr int32_t kNever = INT32_MAX;

ITick* AsTick(NodeHeader* node) { return reinterpret_cast<ITick*>(node); }
ITimer* AsTimer(NodeHeader* node) { return reinterpret_cast<ITimer*>(node); }
InputDevice* AsDevice(NodeHeader* node) { return reinterpret_cast<InputDevice*>(node); }

// Frames until an active timer falls due.
int32_t TimerRemaining(const ITimer* timer) { return int32_t(timer->due - SystemTimerTickOver); }

bool ListHolds(NodeHeader* head, const NodeHeader* node) {
  if (head == nullptr) return false;
  for (NodeHeader* at = head->next; at != head; at = at->next) {
    if (at == node) return true;
  }
  return false;
}

// Snapshot enumeration of the records of one or two lists owned by `owner`.
// Before each call the record is checked to be still listed and owned, so a
// callback may delete any of them.
template <typename Record>
int EnumOwned(NodeHeader* first, NodeHeader* second, ITask* owner, void (*fn)(Record*, intptr_t),
              intptr_t param) {
  if (owner == nullptr || fn == nullptr) return 0;
  NodeHeader* const heads[2] = {first, second};
  const NodeHeader* who = &owner->node;
  uint32_t count = 0;
  for (NodeHeader* head : heads) {
    if (head == nullptr) continue;
    for (NodeHeader* at = head->next; at != head; at = at->next) {
      if (at->owner == who) ++count;
    }
  }
  if (count == 0) return 0;
  auto** snapshot = static_cast<NodeHeader**>(MallocAttrib(uint32_t(count * sizeof(NodeHeader*)), 0));
  if (snapshot == nullptr) return -1;
  uint32_t n = 0;
  for (NodeHeader* head : heads) {
    if (head == nullptr) continue;
    for (NodeHeader* at = head->next; at != head; at = at->next) {
      if (at->owner == who) snapshot[n++] = at;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    NodeHeader* record = snapshot[i];
    if ((ListHolds(first, record) || ListHolds(second, record)) && record->owner == who) {
      fn(reinterpret_cast<Record*>(record), param);
    }
  }
  MemoryFree(nullptr, snapshot);
  return int(count);
}

}  // namespace

// ---- Ticks

ITick* CreateITick(ITask* owner, int32_t id) {
  if (owner == nullptr || RootTick == nullptr) return nullptr;
  auto* tick = static_cast<ITick*>(MallocAttrib(sizeof(ITick), MEMF_RESOURCE));
  if (tick == nullptr) return nullptr;
  LinkedListInit(&tick->node);
  tick->node.priority = 0;
  tick->node.tag = TAG_TICK;
  tick->node.owner = &owner->node;
  tick->disable = 0;
  tick->id = id;
  LinkedListAddTail(&tick->node, RootTick);
  return tick;
}

void DeleteITick(ITick* tick) {
  if (tick == nullptr) return;
  ListWalkSkip(ntick, &tick->node);
  PurgePostedIMessages(tick);
  LinkedListRemove(&tick->node);
  MemoryFree(nullptr, tick);
}

void EnableITick(ITick* tick, bool enable) {
  if (tick == nullptr) return;
  if (enable) {
    if (tick->disable != 0) --tick->disable;
  } else {
    ++tick->disable;
  }
}

int EnumITicks(void (*fn)(ITick* tick, intptr_t param), ITask* owner, intptr_t param) {
  return EnumOwned(RootTick, nullptr, owner, fn, param);
}

void ProcessTickTick(void) {
  if (RootTick == nullptr) return;
  ListWalk walk{RootTick->next, ntick};
  ntick = &walk;
  while (walk.next != RootTick) {
    ITick* tick = AsTick(walk.next);
    walk.next = tick->node.next;
    if (tick->disable == 0) {
      SendIMessage(tick->node.owner, IMSG_TICK, reinterpret_cast<intptr_t>(tick), tick->id);
    }
  }
  ntick = walk.outer;
}

// ---- Timers

ITimer* CreateITimer(ITask* owner, int32_t id) {
  if (owner == nullptr || RootTimerRes == nullptr) return nullptr;
  auto* timer = static_cast<ITimer*>(MallocAttrib(sizeof(ITimer), MEMF_RESOURCE));
  if (timer == nullptr) return nullptr;
  LinkedListInit(&timer->node);
  timer->node.priority = 0;
  timer->node.tag = TAG_TIMER;
  timer->node.owner = &owner->node;
  timer->period = 0;
  timer->due = 0;
  timer->remaining = 0;
  timer->suspend = 0;
  timer->parked = 0;
  timer->id = id;
  LinkedListAddTail(&timer->node, RootTimerRes);
  SetITimer(timer, 0, false);
  return timer;
}

void SetITimer(ITimer* timer, int32_t frames, bool repeat) {
  if (timer == nullptr) return;
  if (frames < 0) frames = 0;  // a negative count parks the timer like 0
  int32_t rem = frames == 0 ? kNever : frames - 1;
  int32_t period = repeat ? frames : 0;
  timer->parked = frames == 0;
  if (timer->suspend != 0) {
    timer->remaining = rem;
    timer->period = period;
    return;
  }
  LinkedListRemove(&timer->node);
  timer->due = SystemTimerTickOver + uint32_t(rem);
  timer->period = period;
  // Parked timers go to the tail; an armed one before the first parked timer
  // or the first armed one with more frames left.
  NodeHeader* before = RootTimerRes;
  if (frames != 0) {
    for (before = RootTimerRes->next; before != RootTimerRes; before = before->next) {
      const ITimer* other = AsTimer(before);
      if (other->parked || TimerRemaining(other) > rem) break;
    }
  }
  LinkedListInsertBefore(&timer->node, before);
}

void EnableITimer(ITimer* timer, bool enable) {
  if (timer == nullptr) return;
  if (enable) {
    if (timer->suspend == 0 || --timer->suspend != 0) return;
    // Falls due after the frames it had left, keeping its period; a parked
    // timer stays parked.
    int32_t period = timer->period;
    int32_t frames = timer->parked ? 0 : timer->remaining + 1;
    SetITimer(timer, frames, period != 0);
    timer->period = period;
  } else {
    if (timer->suspend++ != 0) return;
    // A timer due in this frame's walk but not yet served has -1 frames left:
    // it is kept due at once rather than lost.
    int32_t remaining = timer->parked ? kNever : TimerRemaining(timer);
    LinkedListRemove(&timer->node);
    LinkedListAddHead(&timer->node, RootTimerSuspendRes);
    timer->remaining = remaining < 0 ? 0 : remaining;
  }
}

void DeleteITimer(ITimer* timer) {
  if (timer == nullptr) return;
  PurgePostedIMessages(timer);
  LinkedListRemove(&timer->node);
  MemoryFree(nullptr, timer);
}

int EnumITimers(void (*fn)(ITimer* timer, intptr_t param), ITask* owner, intptr_t param) {
  return EnumOwned(RootTimerRes, RootTimerSuspendRes, owner, fn, param);
}

void ProcessSystemTimerTick(void) {
  uint32_t old = SystemTimerTickOver++;
  if (RootTimerRes == nullptr) return;
  // The head is read afresh each time: a handler may delete or re-set any timer.
  while (!LinkedListEmpty(RootTimerRes)) {
    ITimer* timer = AsTimer(RootTimerRes->next);
    if (timer->parked || timer->due != old) break;
    SetITimer(timer, timer->period, timer->period != 0);
    SendIMessage(timer->node.owner, IMSG_TIMER, reinterpret_cast<intptr_t>(timer), timer->id);
  }
}

// ---- Input devices

InputDevice* OpenInputDevice(uint16_t number, uint16_t type, ITask* owner) {
  if (owner == nullptr || RootInputRes == nullptr) return nullptr;
  auto* device = static_cast<InputDevice*>(MallocAttrib(sizeof(InputDevice), MEMF_RESOURCE));
  if (device == nullptr) return nullptr;
  auto* block = static_cast<InputBlock*>(MallocAttrib(sizeof(InputBlock), MEMF_RESOURCE));
  if (block == nullptr) {
    MemoryFree(nullptr, device);
    return nullptr;
  }
  block->timestamp = 0;
  block->flags = 0;
  block->type = type;
  LinkedListInit(&device->node);
  device->node.priority = int16_t(type);
  device->node.tag = TAG_INPUT;
  device->node.owner = &owner->node;
  device->counter = 0;
  device->number = number;
  device->block = block;
  LinkedListAddNodePri(&device->node, RootInputRes);
  ++_OpenDevices;
  return device;
}

void CloseInputDevice(InputDevice* device) {
  if (device == nullptr) return;
  ListWalkSkip(nextinp, &device->node);
  PurgePostedIMessages(device);
  LinkedListRemove(&device->node);
  MemoryFree(nullptr, device->block);
  MemoryFree(nullptr, device);
  --_OpenDevices;
}

// This system reads its devices in their owners' handlers: the hooks only
// let every device be served every frame.
void ProcessInputStart(void) {}
bool ProcessInputProcess(InputDevice* /*device*/, InputBlock* /*block*/) { return true; }
void ProcessInputFinish(void) {}

void ProcessInput(void) {
  ProcessInputStart();
  if (RootInputRes != nullptr) {
    ListWalk walk{RootInputRes->next, nextinp};
    nextinp = &walk;
    while (walk.next != RootInputRes) {
      InputDevice* device = AsDevice(walk.next);
      walk.next = device->node.next;
      InputBlock* block = device->block;
      block->flags = 0;
      if (ProcessInputProcess(device, block)) {
        block->timestamp = RealTimerTickOver.load(std::memory_order_relaxed);
        intptr_t p1 = intptr_t((uint32_t(device->counter) << 16) | block->type);
        SendIMessage(device->node.owner, IMSG_INPUT, p1, reinterpret_cast<intptr_t>(block));
      }
    }
    nextinp = walk.outer;
  }
  ProcessInputFinish();
}

// ---- Records left by a freed task

void ReleaseITaskRecords(ITask* task) {
  if (task == nullptr) return;
  const NodeHeader* who = &task->node;
  if (RootTick != nullptr) {
    for (NodeHeader* at = RootTick->next; at != RootTick;) {
      NodeHeader* next = at->next;
      if (at->owner == who) DeleteITick(AsTick(at));
      at = next;
    }
  }
  for (NodeHeader* head : {RootTimerRes, RootTimerSuspendRes}) {
    if (head == nullptr) continue;
    for (NodeHeader* at = head->next; at != head;) {
      NodeHeader* next = at->next;
      if (at->owner == who) DeleteITimer(AsTimer(at));
      at = next;
    }
  }
  if (RootInputRes != nullptr) {
    for (NodeHeader* at = RootInputRes->next; at != RootInputRes;) {
      NodeHeader* next = at->next;
      if (at->owner == who) CloseInputDevice(AsDevice(at));
      at = next;
    }
  }
}
