#pragma once
// Three dots that bounce one after another, one cycle per 1400 ms; the
// loading view of the application's buttons.
#include <QWidget>

#include "platform/time/clock.h"

namespace zorva {

class ThreeDotLoadingIndicator : public QWidget {
 public:
  static constexpr Milliseconds kCycle{1400};
  ThreeDotLoadingIndicator(double size, QColor color, QWidget* parent = nullptr,
                           Clock& clock = Clock::system());
  QSize sizeHint() const override;
  QColor color() const { return color_; }
  // Lift of each dot, 0..1, at a point of the cycle (0..1).
  static double lift(int dot, double phase);

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  double size_;
  QColor color_;
  Clock* clock_;
  Timer ticker_;
};

}  // namespace zorva
