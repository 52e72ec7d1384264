// Shared fixture of the kernel suites: a fresh engine heap (global heap,
// resource pool, message pool and root list heads) for every test, and a
// recording task procedure that logs every message it is given before a
// test's hook and the default procedure handle it.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/heap.h"
#include "engine/task.h"
#include "engine/ticks.h"

// The private data of recording tasks: the name given as p1 of IMSG_CREATE.
struct RecordedTaskData {
  const char* name;
  intptr_t spare[3];
};
constexpr int16_t kRecordedTaskSize = sizeof(RecordedTaskData);

struct Delivery {
  ITask* task;
  std::string name;
  int msg;
  intptr_t p1;
  intptr_t p2;
  std::string child;  // IMSG_CHILD_DESTROYED: the child's name
  bool childLinked;   // ... and whether it was still among the task's children
};

inline std::vector<Delivery> deliveries;

// A hook returns kPassOn to hand the message on to DefITaskProcedure, or the
// procedure's result.
constexpr int kPassOn = INT_MIN;
inline std::function<int(ITask*, int, intptr_t, intptr_t)> taskHook;

inline const char* TaskName(ITask* task) {
  const char* name = static_cast<RecordedTaskData*>(ITaskData(task))->name;
  return name != nullptr ? name : "?";
}

inline int RecordingProcedure(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  auto* d = static_cast<RecordedTaskData*>(data);
  if (msg == IMSG_CREATE && d->name == nullptr) d->name = reinterpret_cast<const char*>(p1);
  Delivery d_{task, TaskName(task), msg, p1, p2, "", false};
  if (msg == IMSG_CHILD_DESTROYED && p1 != 0) {
    auto* child = reinterpret_cast<ITask*>(p1);
    d_.child = TaskName(child);
    for (NodeHeader* at = task->children.next; at != &task->children; at = at->next) {
      if (at == &child->node) d_.childLinked = true;
    }
  }
  deliveries.push_back(d_);
  if (taskHook) {
    int r = taskHook(task, msg, p1, p2);
    if (r != kPassOn) return r;
  }
  return DefITaskProcedure(task, data, msg, p1, p2);
}

// The log as text: "B destroy 5 6", "P child B 5", "T user+1 0 0", ...
inline std::vector<std::string> Rendered() {
  std::vector<std::string> out;
  for (const Delivery& d : deliveries) {
    std::string line = d.name + " ";
    switch (d.msg) {
      case IMSG_CREATE: line += "create"; break;
      case IMSG_SLEEP: line += "sleep " + std::to_string(d.p1); break;
      case IMSG_CHILD_DESTROYED: line += "child " + d.child + " " + std::to_string(d.p2); break;
      case IMSG_DESTROY: line += "destroy " + std::to_string(d.p1) + " " + std::to_string(d.p2); break;
      default:
        if (d.msg >= IMSG_USER) {
          line += "user+" + std::to_string(d.msg - IMSG_USER) + " " + std::to_string(d.p1) + " " +
                  std::to_string(d.p2);
        } else {
          line += "msg" + std::to_string(d.msg);
        }
    }
    out.push_back(line);
  }
  return out;
}

// Creates a recording task of `type` named `name` (its row must point at
// RecordingProcedure).
inline ITask* MakeTask(const char* name, ITask* parent = nullptr, int type = TASK_MAIN) {
  return CreateITask(type, parent, reinterpret_cast<intptr_t>(name), 0);
}

// Free bytes of all three pools: equal before and after when nothing leaked.
inline uint64_t FreeTotal() {
  return uint64_t(GlobalMemoryAvail()) + MemoryAvail(ResourceMemory) + MemoryAvail(_PostMessageMemory);
}

inline int ListLength(const NodeHeader* head) {
  int n = 0;
  for (const NodeHeader* at = head->next; at != head; at = at->next) ++n;
  return n;
}

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heap_ = std::make_unique<uint64_t[]>(kHeapSize / sizeof(uint64_t));
    GlobalMemoryInit(heap_.get(), kHeapSize);
    TResourceInit(kResourcePoolSize);
    ASSERT_NE(RootTaskRes, nullptr);
    KEResetSystemTimers();
    TSKCount = 0;
    _OpenDevices = 0;
    deliveries.clear();
    taskHook = nullptr;
  }

  void TearDown() override {
    taskHook = nullptr;
    TResourceClose();
    _GlobalMemoryPool = nullptr;
    heap_.reset();
  }

 private:
  std::unique_ptr<uint64_t[]> heap_;
};
