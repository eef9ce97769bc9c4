/*
 * Paints one integer and can move it linearly to a target over time. value_ holds what the parent
 * last set and current_ what is on screen; animateTo drives current_ through tick() and leaves
 * value_ alone, while setValue reaches the screen only when no count runs.
 */
#include "component/text/animated_counter.h"

#include <QPainter>
#include <cmath>

#include "foundation/text/zorva_text.h"

namespace zorva {

AnimatedCounter::AnimatedCounter(int value, AppTextStyle style, Milliseconds duration, QWidget* parent,
                                 Clock& clock)
    : QWidget(parent),
      style_(std::move(style)),
      duration_(duration),
      clock_(&clock),
      value_(value),
      current_(value) {
  setObjectName("animated_counter");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setProperty("zorvaRole", "text");
  setAccessibleName(QString::number(current_));
}

int AnimatedCounter::shownValue() const { return current_; }

void AnimatedCounter::animateTo(int target) {
  ticker_.cancel();
  from_ = current_;
  to_ = target;
  start_ = clock_->elapsed();
  ticker_ = clock_->startTimer(
      Milliseconds(16), [this] { tick(); }, true);
}

void AnimatedCounter::tick() {
  // Progress comes from elapsed time, not from the number of ticks: from 10 to 20 over 500 ms, a
  // tick at 230 ms has t = 0.46 and shows 14.6 rounded to 15.
  const double t =
      duration_.count() <= 0
          ? 1.0
          : std::min(1.0, static_cast<double>((clock_->elapsed() - start_).count()) / duration_.count());
  // Halves away from zero.
  current_ = static_cast<int>(std::round(from_ + (to_ - from_) * t));
  // Cancelling the ticker is also what makes isCounting() false, letting setValue show values
  // directly again.
  if (t >= 1.0) {
    current_ = to_;
    ticker_.cancel();
  }
  setAccessibleName(QString::number(current_));
  // The width follows the digits, so going from 9 to 10 needs a new layout.
  updateGeometry();
  update();
}

void AnimatedCounter::setValue(int value) {
  const bool changed = value != value_;
  value_ = value;
  if (changed && !isCounting()) {
    current_ = value;
    setAccessibleName(QString::number(current_));
    updateGeometry();
    update();
  }
}

QSize AnimatedCounter::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(ui::textWidth(QString::number(current_), style_))) + 1,
               static_cast<int>(std::ceil(style_.lineHeight())));
}

void AnimatedCounter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  ui::drawParagraph(p, QRectF(rect()), QString::number(current_), style_, style_.color.value_or(Qt::black));
}

}  // namespace zorva
