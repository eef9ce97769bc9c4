/*
 * Runs the Clock interface on the Qt event loop, with a QTimer behind each Timer handle and a
 * QElapsedTimer for durations.
 */
#include "platform/time/clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include "platform/async/completer.h"

namespace zorva {
namespace {

class QtTimerImpl : public Timer::Impl {
 public:
  QtTimerImpl(Milliseconds delay, std::function<void()> fire, bool repeating)
      : fire_(std::move(fire)) {
    timer_.setSingleShot(!repeating);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // The callback may destroy this timer; keep the function alive.
      auto fire = fire_;
      fire();
    });
    timer_.start(delay);
  }
  void cancel() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> fire_;
};

class SystemClock : public Clock {
 public:
  // A QElapsedTimer has no valid reading before start(), so elapsed() counts from the creation of
  // this clock.
  SystemClock() { monotonic_.start(); }
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  Milliseconds elapsed() const override { return Milliseconds(monotonic_.elapsed()); }
  Timer startTimer(Milliseconds delay, std::function<void()> fire, bool repeating) override {
    return Timer(std::make_unique<QtTimerImpl>(delay, std::move(fire), repeating));
  }

 private:
  QElapsedTimer monotonic_;
};

}  // namespace

Clock& Clock::system() {
  static SystemClock clock;
  return clock;
}

QCoro::Task<> sleepFor(Clock& clock, Milliseconds delay) {
  Completer<> done;
  // The handle stays in the coroutine across the wait; without it the timer would stop at once and
  // the wait would never complete.
  Timer timer = clock.startTimer(delay, [done]() mutable { done.complete(); });
  co_await done.wait();
}

}  // namespace zorva
