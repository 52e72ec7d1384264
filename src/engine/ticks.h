// Per-frame services of the task kernel: ticks (a message to their owner
// every frame), timers (a message when their frame count falls due) and input
// devices (a message with the device's block every frame), each served by one
// procedure of event list 0.
#pragma once

#include <cstdint>

#include "engine/lists.h"

struct ITask;

struct ITick {
  NodeHeader node;  // tag 3; owner = the task told every frame
  uint16_t disable;
  int32_t id;
};

struct ITimer {
  NodeHeader node;  // tag 2; owner task
  int32_t period;   // frames; 0 = one-shot
  uint32_t due;     // SystemTimerTickOver value at which it falls due
  int32_t remaining;
  uint16_t suspend;
  // Set for 0 frames: never due, however many frames pass. A parked active
  // timer sits after every armed one, outside their order of remaining time.
  uint16_t parked;
  int32_t id;
};

// The 24-byte block an input device hands its owner every frame.
struct InputBlock {
  uint32_t timestamp;  // RealTimerTickOver when the message was sent
  uint16_t flags;
  uint16_t type;
  uint8_t data[16];
};
static_assert(sizeof(InputBlock) == 24);

struct InputDevice {
  NodeHeader node;  // priority = device type; tag 8; owner task
  uint16_t counter;
  uint16_t number;
  InputBlock* block;
};

// The frame counter: one per frame run, the time base of timers.
extern uint32_t SystemTimerTickOver;
extern int _OpenDevices;

ITick* CreateITick(ITask* owner, int32_t id);
void DeleteITick(ITick* tick);
void EnableITick(ITick* tick, bool enable);
int EnumITicks(void (*fn)(ITick* tick, intptr_t param), ITask* owner, intptr_t param);
void ProcessTickTick(void);

ITimer* CreateITimer(ITask* owner, int32_t id);
void SetITimer(ITimer* timer, int32_t frames, bool repeat);
void EnableITimer(ITimer* timer, bool enable);
void DeleteITimer(ITimer* timer);
int EnumITimers(void (*fn)(ITimer* timer, intptr_t param), ITask* owner, intptr_t param);
void ProcessSystemTimerTick(void);

InputDevice* OpenInputDevice(uint16_t number, uint16_t type, ITask* owner);
void CloseInputDevice(InputDevice* device);
void ProcessInput(void);
// Deletes the ticks and timers and closes the input devices that `task` still
// owns; the task kernel calls it as it frees a task, so that no record goes
// on being served to a freed task.
void ReleaseITaskRecords(ITask* task);

// Device hooks of ProcessInput.
void ProcessInputStart(void);
bool ProcessInputProcess(InputDevice* device, InputBlock* block);
void ProcessInputFinish(void);
