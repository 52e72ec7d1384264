// Engine lists: the header every engine record starts with, and the ordered
// insertion shared by the lists kept in priority order.
#pragma once

#include <cstdint>

// The head of every engine record kept in an engine list. Lists are circular
// and doubly linked; a list head is a node of its own whose links point to
// itself when the list is empty, and a node in no list points to itself.
struct NodeHeader {
  NodeHeader* next;
  NodeHeader* prev;
  int16_t priority;    // ascending order in priority-ordered lists
  uint16_t tag;        // ObjectTag; an IEvent keeps its disable count here
  NodeHeader* owner;   // owning record (parent task, owner task, message target)
};

// ObjectTag values
enum : uint16_t {
  TAG_TASK = 0,
  TAG_MESSAGE = 1,
  TAG_TIMER = 2,
  TAG_TICK = 3,
  TAG_VIEWPORT = 4,
  TAG_RID = 5,
  TAG_INPUT = 8,
};

// Makes `node` a list of its own (links to itself).
void LinkedListInit(NodeHeader* node);
// Appends `node` at the tail of the list at `head`.
void LinkedListAddTail(NodeHeader* node, NodeHeader* head);
// Puts `node` at the front of the list at `head`.
void LinkedListAddHead(NodeHeader* node, NodeHeader* head);
// Inserts `node` before `before` (which may be the head: the tail).
void LinkedListInsertBefore(NodeHeader* node, NodeHeader* before);
// Unlinks `node` and links it to itself.
void LinkedListRemove(NodeHeader* node);
bool LinkedListEmpty(const NodeHeader* head);
// Inserts `node` before the first node whose priority is greater than its
// own, else at the tail: ascending order, first come first served among equals.
void LinkedListAddNodePri(NodeHeader* node, NodeHeader* head);

// A walk in progress over a list whose nodes may be removed while it runs:
// the node it goes on with, and the walk it is nested in. Walks of one list
// kind are chained from an innermost one; whoever removes a node moves every
// walk that would go on with it to the node after it.
struct ListWalk {
  NodeHeader* next;
  ListWalk* outer;
};
void ListWalkSkip(ListWalk* innermost, const NodeHeader* node);
