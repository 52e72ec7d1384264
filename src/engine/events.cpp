// Event lists: numbered lists of procedures run in ascending priority. Each
// walk keeps the node after the running one on a walk stack, so procedures
// may delete any event (themselves included) and may run other lists.
#include "engine/events.h"

#include "engine/heap.h"
#include "engine/task.h"

namespace {

// The walk stack: the node each walk in progress goes on with.
NodeHeader* nevent[kEventWalkDepth];
int _cur_level = 0;

IEvent* AsEvent(NodeHeader* node) { return reinterpret_cast<IEvent*>(node); }

// A list number is taken as an unsigned 16-bit number: 0x10000 is list 0.
bool ValidList(unsigned list) { return uint16_t(list) < EVLIST_COUNT && RootEvents != nullptr; }
NodeHeader* ListHead(unsigned list) { return &RootEvents[uint16_t(list)]; }

// One walk of a list. A walk that would nest deeper than the stack holds is
// refused: it runs nothing.
void _ProcessEvents(unsigned list, intptr_t param) {
  if (!ValidList(list) || _cur_level >= kEventWalkDepth) return;
  NodeHeader* head = ListHead(list);
  NodeHeader* node = head->next;
  while (node != head) {
    nevent[_cur_level++] = node->next;
    IEvent* event = AsEvent(node);
    if (event->node.tag == 0) {
      event->procedure(event->user, param);
      // The kernel's per-frame work hands its messages over at once.
      if (head == &RootEvents[EVLIST_SYSTEM]) ProcessBackgroundMessages();
    }
    node = nevent[--_cur_level];
  }
}

}  // namespace

IEvent* CreateIEvent(unsigned list, IEventProcedure procedure, intptr_t user, int16_t priority) {
  if (!ValidList(list) || procedure == nullptr) return nullptr;
  auto* event = static_cast<IEvent*>(MallocAttrib(sizeof(IEvent), MEMF_RESOURCE));
  if (event == nullptr) return nullptr;
  LinkedListInit(&event->node);
  event->node.priority = priority;
  event->node.tag = 0;
  event->node.owner = nullptr;
  event->user = user;
  event->procedure = procedure;
  LinkedListAddNodePri(&event->node, ListHead(list));
  return event;
}

void DeleteIEvent(IEvent* event) {
  if (event == nullptr) return;
  for (int i = 0; i < _cur_level; ++i) {
    if (nevent[i] == &event->node) nevent[i] = event->node.next;
  }
  LinkedListRemove(&event->node);
  MemoryFree(nullptr, event);
}

IEvent* EnableIEvent(IEvent* event, bool enable) {
  if (event == nullptr) return nullptr;
  if (enable) {
    if (event->node.tag != 0) --event->node.tag;
  } else {
    ++event->node.tag;
  }
  return event;
}

void ProcessEvents(unsigned list) { _ProcessEvents(list, 0); }

void ProcessEventsParam(unsigned list, intptr_t param) { _ProcessEvents(list, param); }

int EnumIEvent(unsigned list, int (*fn)(IEvent* event, intptr_t param), intptr_t param) {
  if (!ValidList(list) || fn == nullptr || _cur_level >= kEventWalkDepth) return 0;
  NodeHeader* head = ListHead(list);
  NodeHeader* node = head->next;
  while (node != head) {
    nevent[_cur_level++] = node->next;
    fn(AsEvent(node), param);
    node = nevent[--_cur_level];
  }
  return 0;
}
