// The multimedia timers and time calls over the layer's clock: timeSetEvent
// and timeKillEvent start and stop clock timers that call the program's
// callback as the multimedia timer service does; timeGetTime, GetTickCount
// and Sleep read and wait on the same clock.
#include <map>
#include <mutex>

#include "platform/clock.h"
#include "platform/mmsystem.h"

namespace {

struct MmTimer {
  LPTIMECALLBACK proc;
  DWORD_PTR user;
  bool periodic;
  bool fired;  // a one-shot timer whose callback runs now
};

// The running timers by id (the clock's timer id). The callback looks its
// timer up here, so a killed timer is simply gone; a one-shot timer goes once
// its callback has returned.
std::mutex g_mutex;
std::map<uint32_t, MmTimer> g_timers;

void MmTimerFired(uint32_t timerId, void* /*context*/) {
  MmTimer timer;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_timers.find(timerId);
    if (it == g_timers.end() || it->second.fired) return;
    if (!it->second.periodic) it->second.fired = true;
    timer = it->second;
  }
  timer.proc(UINT(timerId), 0, timer.user, 0, 0);
  if (!timer.periodic) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_timers.find(timerId);
    if (it != g_timers.end() && it->second.fired) g_timers.erase(it);
  }
}

}  // namespace

MMRESULT timeSetEvent(UINT delayMs, UINT /*resolutionMs*/, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) {
  if (delayMs == 0 || proc == nullptr) return 0;
  bool periodic = (flags & TIME_PERIODIC) != 0;
  // Held across the start so that a callback due at once finds its entry.
  std::lock_guard<std::mutex> lock(g_mutex);
  uint32_t id = plat::GetClock().StartTimer(delayMs, periodic, MmTimerFired, nullptr);
  if (id == 0) return 0;
  g_timers[id] = MmTimer{proc, user, periodic, false};
  return MMRESULT(id);
}

MMRESULT timeKillEvent(UINT timerId) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_timers.erase(timerId) == 0) return MMSYSERR_INVALPARAM;
  }
  // Outside the lock: this waits for a running callback (a one-shot one
  // too), which takes the lock.
  plat::GetClock().StopTimer(timerId);
  return TIMERR_NOERROR;
}

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (caps == nullptr || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT /*periodMs*/) { return TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT /*periodMs*/) { return TIMERR_NOERROR; }

DWORD timeGetTime() { return DWORD(plat::GetClock().NowMs()); }
DWORD GetTickCount() { return DWORD(plat::GetClock().NowMs()); }
void Sleep(DWORD ms) { plat::GetClock().Sleep(ms); }
