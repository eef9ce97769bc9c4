#pragma once

#include <QAnimationDriver>
#include <QApplication>

namespace zorva::test {

// While alive, Qt's animations move only when the test advances this clock,
// so a value halfway through a transition is there however loaded the
// machine is.
class ManualAnimationClock : public QAnimationDriver {
 public:
  ManualAnimationClock() { install(); }
  ~ManualAnimationClock() override { uninstall(); }
  void advanceBy(int ms) {
    // Animations started since the last step join the timer on queued calls.
    QApplication::processEvents();
    QApplication::processEvents();
    now_ += ms;
    advance();
  }
  qint64 elapsed() const override { return now_; }

 private:
  qint64 now_ = 0;
};

}  // namespace zorva::test
