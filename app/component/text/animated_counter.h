#pragma once
// A whole number that can count from the number on screen to another one.
#include <QWidget>

#include "core/theme/app_text_style.h"
#include "platform/time/clock.h"

namespace zorva {

class AnimatedCounter : public QWidget {
 public:
  AnimatedCounter(int value, AppTextStyle style, Milliseconds duration, QWidget* parent = nullptr,
                  Clock& clock = Clock::system());
  // From the number shown now to `target` over the full duration; a call
  // during a count starts again from the number on screen.
  void animateTo(int target);
  // A new value from the parent: shown at once unless a count runs.
  void setValue(int value);
  int shownValue() const;
  bool isCounting() const { return ticker_.isActive(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void tick();
  AppTextStyle style_;
  Milliseconds duration_;
  Clock* clock_;
  int value_;
  int current_;
  int from_ = 0, to_ = 0;
  Milliseconds start_{0};
  Timer ticker_;
};

}  // namespace zorva
