#include "platform/async/microtask.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <deque>

namespace zorva {
namespace {

struct MicrotaskQueue {
  std::deque<std::function<void()>> tasks;
  bool drainPosted = false;
  bool draining = false;
  QObject* context = nullptr;
};

MicrotaskQueue& queue() {
  thread_local MicrotaskQueue q;
  return q;
}

}  // namespace

void drainMicrotasks() {
  auto& q = queue();
  if (q.draining) return;
  q.draining = true;
  while (!q.tasks.empty()) {
    auto task = std::move(q.tasks.front());
    q.tasks.pop_front();
    task();
  }
  q.draining = false;
}

void scheduleMicrotask(std::function<void()> task) {
  auto& q = queue();
  q.tasks.push_back(std::move(task));
  if (q.drainPosted || q.draining) return;
  if (QCoreApplication::instance() == nullptr) {
    drainMicrotasks();
    return;
  }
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

}  // namespace zorva
