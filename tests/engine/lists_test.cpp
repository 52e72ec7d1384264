// Engine lists: circular links, ordered insertion, and the repair of walks
// in progress when a node is removed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/lists.h"
#include "engine/task.h"

using ::testing::ElementsAre;

// The kernel reads the game's task-type table; no task is made here.
TaskRegistration ITaskRegistrationBlock[TASK_TYPE_COUNT] = {};

namespace {

// The tags of the list's nodes, walking forward, checking the back links.
std::vector<int> Tags(NodeHeader* head) {
  std::vector<int> tags;
  for (NodeHeader* at = head->next; at != head; at = at->next) {
    EXPECT_EQ(at->next->prev, at);
    tags.push_back(at->tag);
  }
  EXPECT_EQ(head->next->prev, head);
  return tags;
}

NodeHeader Node(int16_t priority, uint16_t tag) {
  NodeHeader n{nullptr, nullptr, priority, tag, nullptr};
  LinkedListInit(&n);
  return n;
}

TEST(ListsTest, PriorityInsertionIsAscendingSignedAndFirstComeFirstServed) {
  // tag = insertion order
  const int16_t priorities[] = {5, -3, 5, 0, -3, 32767, -32768, 0};
  NodeHeader head = Node(0, 99);
  NodeHeader nodes[8];
  for (int i = 0; i < 8; ++i) {
    nodes[i] = Node(priorities[i], uint16_t(i));
    LinkedListAddNodePri(&nodes[i], &head);
  }
  EXPECT_THAT(Tags(&head), ElementsAre(6, 1, 4, 3, 7, 0, 2, 5));
}

TEST(ListsTest, LinksStayCircularThroughEveryOperation) {
  NodeHeader head = Node(0, 99);
  EXPECT_TRUE(LinkedListEmpty(&head));
  EXPECT_EQ(head.next, &head);
  NodeHeader a = Node(0, 1), b = Node(0, 2), c = Node(0, 3), d = Node(0, 4), e = Node(0, 5);
  LinkedListAddTail(&a, &head);
  LinkedListAddTail(&b, &head);
  LinkedListAddHead(&c, &head);
  LinkedListInsertBefore(&d, &b);
  LinkedListInsertBefore(&e, &head);
  EXPECT_THAT(Tags(&head), ElementsAre(3, 1, 4, 2, 5));
  EXPECT_FALSE(LinkedListEmpty(&head));
  LinkedListRemove(&a);
  EXPECT_EQ(a.next, &a);
  EXPECT_EQ(a.prev, &a);
  LinkedListRemove(&a);  // a node in no list stays so
  EXPECT_EQ(a.next, &a);
  EXPECT_THAT(Tags(&head), ElementsAre(3, 4, 2, 5));
  for (NodeHeader* n : {&c, &d, &b, &e}) LinkedListRemove(n);
  EXPECT_TRUE(LinkedListEmpty(&head));
}

TEST(ListsTest, RemovingANodeMovesEveryWalkThatWouldGoOnWithIt) {
  NodeHeader head = Node(0, 99);
  NodeHeader a = Node(0, 1), b = Node(0, 2), c = Node(0, 3);
  for (NodeHeader* n : {&a, &b, &c}) LinkedListAddTail(n, &head);
  ListWalk outer{&b, nullptr};
  ListWalk middle{&c, &outer};
  ListWalk inner{&b, &middle};
  ListWalkSkip(&inner, &b);
  EXPECT_EQ(inner.next, &c);
  EXPECT_EQ(middle.next, &c);
  EXPECT_EQ(outer.next, &c);
  ListWalkSkip(&inner, &c);  // the last node: walks go on with the head, and end
  EXPECT_EQ(inner.next, &head);
  EXPECT_EQ(outer.next, &head);
  ListWalkSkip(nullptr, &a);
}

}  // namespace
