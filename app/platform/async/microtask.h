#pragma once

#include <functional>

namespace zorva {

// A per-thread queue of small continuations that run soon, after the current
// work returns to the event loop. Completers resume their awaiters here and the
// provider container rebuilds dirty providers here, so that neither re-enters
// the code that triggered it. Without an event loop the queue drains inline.
//
// Each task runs on its own: an exception that escapes it goes to the platform
// error hook and the next task runs. A task that opens a nested event loop
// (a modal dialog, QEventLoop::exec) does not hold the others: the queue is
// drained again from inside that loop.
void scheduleMicrotask(std::function<void()> task);

// Runs queued microtasks until the queue is empty, including ones that the
// running tasks queue. Tests and the fake clock call this to settle.
void drainMicrotasks();

}  // namespace zorva
