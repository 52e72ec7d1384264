// Inside the platform layer: the timer table shared by the real and the
// virtual clock, a map from timer id to a record with a deadline and a start
// order.
#pragma once

#include <cstdint>
#include <map>

namespace plat {

// The timer due first; ties go to the one started first.
template <class Timer>
typename std::map<uint32_t, Timer>::iterator EarliestTimer(std::map<uint32_t, Timer>& timers) {
  auto best = timers.end();
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (best == timers.end() || it->second.deadline < best->second.deadline ||
        (it->second.deadline == best->second.deadline && it->second.order < best->second.order))
      best = it;
  }
  return best;
}

// A fresh id from `nextId` on: never 0, never `busy`, never one in the table;
// 0 when none is found.
template <class Timer>
uint32_t NewTimerId(const std::map<uint32_t, Timer>& timers, uint32_t& nextId, uint32_t busy = 0) {
  for (int tries = 0; tries < 1000; ++tries) {
    uint32_t id = nextId++;
    if (id != 0 && id != busy && timers.find(id) == timers.end()) return id;
  }
  return 0;
}

}  // namespace plat
