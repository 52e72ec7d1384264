// Circular doubly linked engine lists and their ordered insertion.
#include "engine/lists.h"

void LinkedListInit(NodeHeader* node) { node->next = node->prev = node; }

void LinkedListInsertBefore(NodeHeader* node, NodeHeader* before) {
  node->next = before;
  node->prev = before->prev;
  before->prev->next = node;
  before->prev = node;
}

void LinkedListAddTail(NodeHeader* node, NodeHeader* head) { LinkedListInsertBefore(node, head); }

void LinkedListAddHead(NodeHeader* node, NodeHeader* head) { LinkedListInsertBefore(node, head->next); }

// Linking the node to itself at the end means a second removal rewrites just its own links and
// touches no list.
void LinkedListRemove(NodeHeader* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
  LinkedListInit(node);
}

bool LinkedListEmpty(const NodeHeader* head) { return head->next == head; }

void LinkedListAddNodePri(NodeHeader* node, NodeHeader* head) {
  // A new 3 put into 1, 3, 5 passes the 1 and the 3 and goes in before the 5.
  NodeHeader* at = head->next;
  while (at != head && at->priority <= node->priority) at = at->next;
  LinkedListInsertBefore(node, at);
}

// Must run before LinkedListRemove, which points node->next at the node itself and so loses the
// place to go on from.
void ListWalkSkip(ListWalk* innermost, const NodeHeader* node) {
  for (ListWalk* walk = innermost; walk != nullptr; walk = walk->outer) {
    if (walk->next == node) walk->next = node->next;
  }
}
