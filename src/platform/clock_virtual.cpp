// The virtual clock: time starts at 0 and moves only when the program waits
// (Sleep) or the layer moves it on (AdvanceTo). Due timer callbacks run on the
// thread that moves time, in deadline order (equal deadlines: the timer
// started first), so a run is exactly repeatable.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/clock.h"
#include "platform/timertable.h"

namespace plat {
namespace {

struct VirtualTimer {
  uint64_t deadline;
  uint32_t period;  // 0 for a one-shot timer
  uint64_t order;   // start order, breaks ties between equal deadlines
  TimerProc proc;
  void* context;
};

class VirtualClock final : public Clock {
 public:
  bool IsVirtual() const override { return true; }

  uint64_t NowMs() override { return now_.load(std::memory_order_acquire); }

  void Sleep(uint32_t ms) override { AdvanceTo(NowMs() + ms); }

  void AdvanceTo(uint64_t t) override {
    for (;;) {
      uint32_t id = 0;
      TimerProc proc = nullptr;
      void* context = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        auto due = Earliest();
        if (due == timers_.end() || due->second.deadline > t) break;
        id = due->first;
        VirtualTimer& timer = due->second;
        proc = timer.proc;
        context = timer.context;
        if (timer.deadline > now_.load(std::memory_order_relaxed))
          now_.store(timer.deadline, std::memory_order_release);
        // Re-arm (or drop) before the call, so that the callback may stop
        // or restart its own timer.
        if (timer.period != 0)
          timer.deadline += timer.period;
        else
          timers_.erase(due);
      }
      proc(id, context);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (t > now_.load(std::memory_order_relaxed)) now_.store(t, std::memory_order_release);
  }

  uint64_t NextDeadline() override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto due = Earliest();
    return due == timers_.end() ? UINT64_MAX : due->second.deadline;
  }

  uint32_t StartTimer(uint32_t delayMs, bool periodic, TimerProc proc, void* context) override {
    if (delayMs == 0 || proc == nullptr) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t id = NewId();
    if (id == 0) return 0;
    timers_[id] = VirtualTimer{now_.load(std::memory_order_relaxed) + delayMs, periodic ? delayMs : 0,
                               nextOrder_++, proc, context};
    return id;
  }

  bool StopTimer(uint32_t timerId) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.erase(timerId) != 0;
  }

 private:
  // The timer due first; ties go to the one started first. Caller holds mutex_.
  std::map<uint32_t, VirtualTimer>::iterator Earliest() { return EarliestTimer(timers_); }

  // A fresh id, never 0 and never one in use. Caller holds mutex_.
  uint32_t NewId() { return NewTimerId(timers_, nextId_); }

  std::mutex mutex_;
  std::atomic<uint64_t> now_{0};
  std::map<uint32_t, VirtualTimer> timers_;
  uint32_t nextId_ = 1;
  uint64_t nextOrder_ = 0;
};

}  // namespace

std::unique_ptr<Clock> MakeVirtualClock() { return std::make_unique<VirtualClock>(); }

}  // namespace plat
