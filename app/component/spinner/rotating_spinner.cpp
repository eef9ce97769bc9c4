/*
 * Draws a gradient arc whose angle is computed from the clock at paint time. The ticker only
 * requests repaints, so a late tick costs smoothness but not speed. It is started only for a
 * spinner that is both spinning and visible, which setSpinning and the show and hide events
 * arrange between them.
 */
#include "component/spinner/rotating_spinner.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/theme/theme_accessor.h"

namespace zorva {

RotatingSpinner::RotatingSpinner(double width, double height, std::optional<QColor> color, double strokeWidth,
                                 bool isSpinning, QWidget* parent, Clock& clock)
    : QWidget(parent),
      size_(width, height),
      color_(color),
      stroke_(strokeWidth),
      spinning_(isSpinning),
      clock_(&clock) {
  setObjectName("rotating_spinner");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(size_.toSize());
  startedAt_ = clock_->elapsed();
}

QColor RotatingSpinner::color() const { return color_.value_or(colorsOf(this).textTertiary); }

// The pen is centred on its path, so half the stroke is taken off the radius: a 24 by 24 box with
// stroke 2 gives a side of 22, starting at (1, 1).
QRectF RotatingSpinner::arcRect(QSizeF box, double strokeWidth) {
  const QPointF c(box.width() / 2, box.height() / 2);
  const double r = std::min(box.width(), box.height()) / 2;
  // Sides 2 (r − 1) keep a stroke of 2 inside the box.
  const double side = 2 * (r - strokeWidth / 2);
  return QRectF(c.x() - side / 2, c.y() - side / 2, side, side);
}

double RotatingSpinner::value() const {
  if (!spinning_) return 0;
  const double t = static_cast<double>((clock_->elapsed() - startedAt_).count()) / kTurn.count();
  // The whole turns drop out: 2350 ms after the start this gives 0.35, painted as 126°.
  return std::fmod(startValue_ + t, 1.0);
}

void RotatingSpinner::setSpinning(bool spinning) {
  if (spinning == spinning_) return;
  spinning_ = spinning;
  // A stop returns to the start angle; a start turns from there.
  startValue_ = 0;
  startedAt_ = clock_->elapsed();
  if (spinning_ && isVisible())
    startTicking();
  else
    ticker_.cancel();
  update();
}

void RotatingSpinner::startTicking() {
  if (!ticker_.isActive())
    ticker_ = clock_->startTimer(
        Milliseconds(16), [this] { update(); }, true);
}

void RotatingSpinner::showEvent(QShowEvent*) {
  if (spinning_) startTicking();
}

// startedAt_ is kept, so a spinner shown again appears at the angle it would have reached
// meanwhile.
void RotatingSpinner::hideEvent(QHideEvent*) { ticker_.cancel(); }

void RotatingSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF arc = arcRect(size(), stroke_);
  // Moves the origin to the arc's centre and back, since rotate() turns about the origin.
  p.translate(arc.center());
  p.rotate(value() * 360.0);
  p.translate(-arc.center());
  // Sweep gradient from the top, clockwise: transparent, full at 87.5–92 %, transparent.
  const QColor c = color();
  QColor clear = c;
  clear.setAlpha(0);
  QConicalGradient g(arc.center(), 90);  // Qt's angles run counter-clockwise from 3 o'clock
  g.setColorAt(0.0, clear);
  // Stops are mirrored because the gradient runs counter-clockwise: 87.5 % clockwise becomes
  // 0.125, exactly where the 315° arc ends. The full colour continues to 0.08 so that the round
  // cap is covered too.
  g.setColorAt(1.0 - 0.875, c);
  g.setColorAt(1.0 - 0.92, c);
  g.setColorAt(1.0, clear);
  QPen pen(QBrush(g), stroke_, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // From the top, 315° clockwise.
  p.drawArc(arc, 90 * 16, -315 * 16);
}

}  // namespace zorva
