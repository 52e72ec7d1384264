// Event lists: 64 numbered lists of procedures, each run in ascending
// priority by the frame driver; walks survive deletion inside them and nest.
#pragma once

#include <cstdint>

#include "engine/lists.h"

// A procedure gets its event's user value and, when run by ProcessEventsParam,
// the walk's parameter (0 from ProcessEvents).
using IEventProcedure = void (*)(intptr_t user, intptr_t param);

struct IEvent {
  NodeHeader node;  // node.tag holds the disable count; the owner is unused
  intptr_t user;
  IEventProcedure procedure;
};

enum : int {
  EVLIST_SYSTEM = 0,
  EVLIST_SCREEN_START = 1,
  EVLIST_SCREEN_FINISH = 2,
  EVLIST_VIEWPORT_CHANGED = 6,
  EVLIST_COUNT = 64,
};

// Depth of nested walks the walk stack holds.
constexpr int kEventWalkDepth = 32;

extern NodeHeader* RootEvents;  // EVLIST_COUNT heads, made by TResourceInit

IEvent* CreateIEvent(unsigned list, IEventProcedure procedure, intptr_t user, int16_t priority);
void DeleteIEvent(IEvent* event);
IEvent* EnableIEvent(IEvent* event, bool enable);
void ProcessEvents(unsigned list);
void ProcessEventsParam(unsigned list, intptr_t param);
int EnumIEvent(unsigned list, int (*fn)(IEvent* event, intptr_t param), intptr_t param);
