// The real clock: steady time since the clock was made, and one timer thread
// that sleeps to the absolute deadline of the earliest timer and runs due
// callbacks there, in deadline order. A periodic timer is re-armed at its
// deadline plus its period, so it does not drift; one that fell far behind
// skips to its next future deadline instead of firing a burst.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/timertable.h"

namespace plat {
namespace {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;

struct RealTimer {
  TimePoint deadline;
  SteadyClock::duration period;  // zero for a one-shot timer
  uint64_t order;                // start order, breaks ties between equal deadlines
  TimerProc proc;
  void* context;
};

class RealClock final : public Clock {
 public:
  RealClock() : origin_(SteadyClock::now()) { thread_ = std::thread([this] { Run(); }); }

  ~RealClock() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      timers_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  bool IsVirtual() const override { return false; }

  uint64_t NowMs() override { return ToMs(SteadyClock::now()); }

  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  void AdvanceTo(uint64_t t) override { std::this_thread::sleep_until(origin_ + std::chrono::milliseconds(t)); }

  uint64_t NextDeadline() override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto due = Earliest();
    return due == timers_.end() ? UINT64_MAX : ToMs(due->second.deadline);
  }

  uint32_t StartTimer(uint32_t delayMs, bool periodic, TimerProc proc, void* context) override {
    if (delayMs == 0 || proc == nullptr) return 0;
    auto delay = std::chrono::milliseconds(delayMs);
    uint32_t id = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (quit_) return 0;
      id = NewId();
      if (id == 0) return 0;
      timers_[id] = RealTimer{SteadyClock::now() + delay,
                              periodic ? SteadyClock::duration(delay) : SteadyClock::duration::zero(),
                              nextOrder_++, proc, context};
    }
    wake_.notify_all();
    return id;
  }

  bool StopTimer(uint32_t timerId) override {
    std::unique_lock<std::mutex> lock(mutex_);
    bool known = timers_.erase(timerId) != 0;
    // Wait for a running callback (a one-shot one too, though its timer is
    // already gone), unless this is that callback.
    if (timerId != 0 && running_ == timerId && std::this_thread::get_id() != thread_.get_id())
      done_.wait(lock, [&] { return running_ != timerId; });
    if (known) wake_.notify_all();
    return known;
  }

 private:
  uint64_t ToMs(TimePoint t) const {
    if (t <= origin_) return 0;
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(t - origin_).count());
  }

  // The timer due first; ties go to the one started first. Caller holds mutex_.
  std::map<uint32_t, RealTimer>::iterator Earliest() { return EarliestTimer(timers_); }

  // A fresh id, never 0 and never one in use. Caller holds mutex_.
  uint32_t NewId() { return NewTimerId(timers_, nextId_, running_); }

  // The timer thread.
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      auto due = Earliest();
      if (due == timers_.end()) {
        wake_.wait(lock);
        continue;
      }
      TimePoint deadline = due->second.deadline;
      if (SteadyClock::now() < deadline) {
        // Woken early by a change to the table, or spuriously: look again.
        wake_.wait_until(lock, deadline);
        continue;
      }
      uint32_t id = due->first;
      RealTimer& timer = due->second;
      TimerProc proc = timer.proc;
      void* context = timer.context;
      if (timer.period != SteadyClock::duration::zero())
        timer.deadline += timer.period;
      else
        timers_.erase(due);
      running_ = id;
      lock.unlock();
      proc(id, context);
      lock.lock();
      running_ = 0;
      done_.notify_all();
      // A periodic timer that fell behind (a slow callback, a stalled
      // machine) moves on to its next deadline still in the future.
      auto again = timers_.find(id);
      if (again != timers_.end() && again->second.period != SteadyClock::duration::zero()) {
        TimePoint now = SteadyClock::now();
        RealTimer& t = again->second;
        if (t.deadline <= now) {
          auto behind = (now - t.deadline) / t.period + 1;
          t.deadline += behind * t.period;
        }
      }
    }
  }

  const TimePoint origin_;
  std::mutex mutex_;
  std::condition_variable wake_;  // the table changed, or the clock ends
  std::condition_variable done_;  // a callback returned
  std::map<uint32_t, RealTimer> timers_;
  uint32_t running_ = 0;  // id of the timer whose callback runs now, or 0
  uint32_t nextId_ = 1;
  uint64_t nextOrder_ = 0;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Clock> MakeRealClock() { return std::make_unique<RealClock>(); }

}  // namespace plat
