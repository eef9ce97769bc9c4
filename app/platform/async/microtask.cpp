#include "platform/async/microtask.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <deque>
#include <exception>

#include "platform/async/platform_error.h"

namespace zorva {
namespace {

// How long one drain from the event loop may run before it hands the loop
// back: a chain of continuations (a sign-out's teardown, a batch of failed
// requests) would otherwise hold input, painting and timers until it ends.
constexpr std::chrono::milliseconds kDrainSlice{8};

struct MicrotaskQueue {
  std::deque<std::function<void()>> tasks;
  // A drain event is waiting in the event loop.
  bool drainPosted = false;
  // Drains running on this thread; more than one when a task opened a nested
  // event loop and a posted drain ran inside it.
  int draining = 0;
  QObject* context = nullptr;
};

MicrotaskQueue& queue() {
  thread_local MicrotaskQueue q;
  return q;
}

// One task's failure is that task's: the others still run, and the queue is
// not left marked busy.
void runFront(MicrotaskQueue& q) {
  auto task = std::move(q.tasks.front());
  q.tasks.pop_front();
  try {
    task();
  } catch (...) {
    reportPlatformError(std::current_exception());
  }
}

void postDrain(MicrotaskQueue& q);

// Runs tasks until the queue is empty or the slice is used up; the rest go
// to a drain posted behind the events that waited meanwhile.
void drainSlice() {
  auto& q = queue();
  const auto end = std::chrono::steady_clock::now() + kDrainSlice;
  ++q.draining;
  while (!q.tasks.empty()) {
    if (std::chrono::steady_clock::now() >= end) {
      postDrain(q);
      break;
    }
    runFront(q);
  }
  --q.draining;
}

void postDrain(MicrotaskQueue& q) {
  if (q.drainPosted) return;
  if (q.context == nullptr) {
    // Lives as long as the thread; parented to nothing on purpose.
    q.context = new QObject();
  }
  q.drainPosted = true;
  QMetaObject::invokeMethod(
      q.context,
      [] {
        queue().drainPosted = false;
        drainSlice();
      },
      Qt::QueuedConnection);
}

}  // namespace

void drainMicrotasks() {
  auto& q = queue();
  ++q.draining;
  while (!q.tasks.empty()) runFront(q);
  --q.draining;
}

void scheduleMicrotask(std::function<void()> task) {
  auto& q = queue();
  q.tasks.push_back(std::move(task));
  if (QCoreApplication::instance() == nullptr) {
    // No event loop: run now, unless a drain further up the stack will.
    if (q.draining == 0) drainMicrotasks();
    return;
  }
  // Also while a drain runs: if the running task opens a nested event loop,
  // this event drains the new task inside it instead of holding it until the
  // nested loop ends.
  postDrain(q);
}

}  // namespace zorva
