#include "platform/async/microtask.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <deque>
#include <exception>

#include "platform/async/platform_error.h"

namespace zorva {
namespace {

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
        drainMicrotasks();
      },
      Qt::QueuedConnection);
}

}  // namespace

void drainMicrotasks() {
  auto& q = queue();
  ++q.draining;
  while (!q.tasks.empty()) {
    auto task = std::move(q.tasks.front());
    q.tasks.pop_front();
    // One task's failure is that task's: the others still run, and the queue
    // is not left marked busy.
    try {
      task();
    } catch (...) {
      reportPlatformError(std::current_exception());
    }
  }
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
