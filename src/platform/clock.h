// The layer's clock: monotonic time, sleeping and timers, real or virtual.
// Real: steady time, with a timer thread that sleeps to absolute deadlines and
// runs due callbacks there. Virtual: time moves only when the program waits
// (Sleep, an empty message queue waited on) or by a fixed quantum per idle
// pass of the message loop; due callbacks then run in deadline order on the
// thread that moves time, so a run is exactly repeatable.
#pragma once

#include <cstdint>
#include <memory>

namespace plat {

using TimerProc = void (*)(uint32_t timerId, void* context);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual bool IsVirtual() const = 0;
  // Milliseconds since the clock was made.
  virtual uint64_t NowMs() = 0;
  // Waits `ms` milliseconds (the virtual clock moves time on by `ms`).
  virtual void Sleep(uint32_t ms) = 0;
  // Moves time on to `t` (virtual) or sleeps until then (real); due timers run.
  virtual void AdvanceTo(uint64_t t) = 0;
  // The earliest deadline of a running timer, UINT64_MAX when none runs.
  virtual uint64_t NextDeadline() = 0;
  // Starts a timer that first falls due `delayMs` from now and then every
  // `delayMs` when periodic. Returns its id (never 0), or 0 on failure.
  virtual uint32_t StartTimer(uint32_t delayMs, bool periodic, TimerProc proc, void* context) = 0;
  // Stops a timer. On return its callback is not running on another thread
  // and will not be called again. False for an unknown id.
  virtual bool StopTimer(uint32_t timerId) = 0;
};

std::unique_ptr<Clock> MakeRealClock();
std::unique_ptr<Clock> MakeVirtualClock();

// The clock chosen at start-up (platform.h).
Clock& GetClock();

// Milliseconds of virtual time that one idle pass of the message loop takes.
constexpr uint32_t kIdleQuantumMs = 1;

}  // namespace plat
