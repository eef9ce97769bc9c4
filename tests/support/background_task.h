#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "platform/async/microtask.h"

namespace zorva::test {

// Pumps the event loop until pred holds (or the time is up).
inline bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    drainMicrotasks();
    QThread::msleep(1);
  }
  return true;
}

// A task running in the background while the test drives the loop and clock.
template <typename T>
struct Running {
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  static QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State> s) {
    try {
      s->value.emplace(co_await std::move(task));
    } catch (...) {
      s->error = std::current_exception();
    }
    s->done = true;
  }
  explicit Running(QCoro::Task<T> task) { drive(std::move(task), state); }
  bool done() const { return state->done; }
  bool waitDone(int timeoutMs = 10000) const {
    return pumpUntil([s = state] { return s->done; }, timeoutMs);
  }
};

}  // namespace zorva::test
