// Threads, events and waits (threads.h) over std::thread, one mutex and one
// condition variable shared by every object. The same state tells whether
// every real thread is blocked, which is when a window-thread wait under the
// virtual clock may move time on.
#include "platform/threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/platform.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

enum class Kind { kEvent, kThread };

struct SyncObject {
  Kind kind = Kind::kEvent;
  bool manualReset = true;  // a thread's handle stays signalled once it has ended
  bool signalled = false;
};

// A real thread blocked in a wait.
struct RealWaiter {
  const SyncObject* object;
  bool timed;
  SteadyClock::time_point deadline;
};

// How long a virtual-clock wait waits for busy real threads before it lets
// time move regardless.
constexpr auto kBusyGiveUp = std::chrono::seconds(5);

std::mutex gMutex;
std::condition_variable gChanged;  // any object signalled, a real thread blocked or ended
std::unordered_map<HANDLE, std::shared_ptr<SyncObject>> gObjects;
std::vector<const RealWaiter*> gRealWaiters;
int gLiveRealThreads = 0;

thread_local bool tRealThread = false;

// Caller holds gMutex.
std::shared_ptr<SyncObject> Find(HANDLE h) {
  auto it = gObjects.find(h);
  return it == gObjects.end() ? nullptr : it->second;
}

// Takes the signal when there is one (an automatic event is cleared).
// Caller holds gMutex.
bool TryTake(SyncObject& o) {
  if (!o.signalled) return false;
  if (o.kind == Kind::kEvent && !o.manualReset) o.signalled = false;
  return true;
}

// Every real thread is blocked on an unsignalled object whose real time-out
// has not run out. Caller holds gMutex.
bool RealThreadsBlocked() {
  if (int(gRealWaiters.size()) < gLiveRealThreads) return false;
  const auto now = SteadyClock::now();
  for (const RealWaiter* w : gRealWaiters) {
    if (w->object->signalled || (w->timed && now >= w->deadline)) return false;
  }
  return true;
}

bool VirtualTime() {
  return !tRealThread && plat::IsStarted() && plat::GetClock().IsVirtual();
}

// A wait in real time. Caller holds gMutex through `lock`.
DWORD RealWait(std::unique_lock<std::mutex>& lock, SyncObject& o, DWORD ms) {
  RealWaiter me{&o, ms != INFINITE, SteadyClock::now() + std::chrono::milliseconds(ms == INFINITE ? 0 : ms)};
  if (tRealThread) {
    gRealWaiters.push_back(&me);
    gChanged.notify_all();
  }
  bool got = false;
  for (;;) {
    if (TryTake(o)) {
      got = true;
      break;
    }
    if (!me.timed) {
      gChanged.wait(lock);
    } else if (gChanged.wait_until(lock, me.deadline) == std::cv_status::timeout) {
      got = TryTake(o);
      break;
    }
  }
  if (tRealThread) gRealWaiters.erase(std::find(gRealWaiters.begin(), gRealWaiters.end(), &me));
  return got ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// A window-thread wait of `ms` under the virtual clock. Caller holds gMutex
// through `lock`.
DWORD VirtualWait(std::unique_lock<std::mutex>& lock, SyncObject& o, DWORD ms) {
  plat::Clock& clock = plat::GetClock();
  const uint64_t deadline = clock.NowMs() + ms;
  const auto giveUp = SteadyClock::now() + kBusyGiveUp;
  bool gaveUp = false;
  for (;;) {
    if (TryTake(o)) return WAIT_OBJECT_0;
    if (!gaveUp && !RealThreadsBlocked()) {
      // A real thread is at work: give it real time, with virtual time still.
      if (SteadyClock::now() >= giveUp) {
        gaveUp = true;
      } else {
        gChanged.wait_until(lock, std::min(giveUp, SteadyClock::now() + std::chrono::milliseconds(10)));
      }
      continue;
    }
    const uint64_t now = clock.NowMs();
    if (now >= deadline) return WAIT_TIMEOUT;
    const uint64_t next = std::min(deadline, clock.NextDeadline());
    lock.unlock();
    clock.AdvanceTo(std::max(next, now));  // due timers run here and may signal
    lock.lock();
  }
}

HANDLE NewObject(std::shared_ptr<SyncObject> o) {
  HANDLE h = o.get();
  gObjects.emplace(h, std::move(o));
  return h;
}

}  // namespace

HANDLE CreateThread(void* /*securityAttributes*/, SIZE_T /*stackSize*/, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD creationFlags, DWORD* threadId) {
  if (threadId) *threadId = 0;
  if (start == nullptr || creationFlags != 0) return nullptr;
  auto o = std::make_shared<SyncObject>();
  o->kind = Kind::kThread;
  std::lock_guard<std::mutex> lock(gMutex);
  ++gLiveRealThreads;  // counted before it runs, so that no wait takes it for blocked
  try {
    // Detached at once: the handle's signal stands for the join, and the
    // thread keeps its object alive until it has signalled it.
    std::thread([o, start, parameter] {
      tRealThread = true;
      start(parameter);
      std::lock_guard<std::mutex> done(gMutex);
      o->signalled = true;
      --gLiveRealThreads;
      gChanged.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    --gLiveRealThreads;
    return nullptr;
  }
  return NewObject(std::move(o));
}

HANDLE CreateEventA(void* /*securityAttributes*/, BOOL manualReset, BOOL initialState, const char* name) {
  if (name != nullptr) return nullptr;
  auto o = std::make_shared<SyncObject>();
  o->manualReset = manualReset != FALSE;
  o->signalled = initialState != FALSE;
  std::lock_guard<std::mutex> lock(gMutex);
  return NewObject(std::move(o));
}

BOOL SetEvent(HANDLE event) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto o = Find(event);
  if (!o || o->kind != Kind::kEvent) return FALSE;
  o->signalled = true;
  gChanged.notify_all();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto o = Find(event);
  if (!o || o->kind != Kind::kEvent) return FALSE;
  o->signalled = false;
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD ms) {
  const bool virtualTime = VirtualTime();
  std::unique_lock<std::mutex> lock(gMutex);
  auto o = Find(object);  // held, so that a close meanwhile frees nothing under us
  if (!o) return WAIT_FAILED;
  if (TryTake(*o)) return WAIT_OBJECT_0;
  if (ms == 0) return WAIT_TIMEOUT;
  if (virtualTime && ms != INFINITE) return VirtualWait(lock, *o, ms);
  return RealWait(lock, *o, ms);
}

BOOL CloseHandle(HANDLE object) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gObjects.erase(object) == 0) return plat::CloseFileHandle(object);
  return TRUE;  // a running thread goes on by itself
}
