/*
 * Turns mouse events from the whole application into a press, move and release sequence and fires
 * the callback at most once per drag. The filter narrows the events to its area, converts
 * positions to window x and keeps the last x and time to derive a speed. The gesture judges
 * distance and speed from those numbers alone.
 */
#include "feature/localization/presentation/edge_back_gesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace zorva {

void EdgeBackGesture::setEnabled(bool enabled) {
  if (enabled_ && !enabled) reset();
  enabled_ = enabled;
}

void EdgeBackGesture::start(double x) {
  if (!enabled_) return;
  if (x > kEdge) {
    reset();
    return;
  }
  startX_ = x;
  triggered_ = false;
}

void EdgeBackGesture::update(double x) {
  if (!enabled_ || !startX_ || triggered_) return;
  if (x - *startX_ > kDistance) {
    // Set before the callback runs, so neither later moves nor the release fires again.
    triggered_ = true;
    if (onBack_) onBack_();
  }
}

void EdgeBackGesture::end(std::optional<double> velocity) {
  if (enabled_ && startX_ && !triggered_ && velocity && *velocity > kVelocity && onBack_) onBack_();
  reset();
}

EdgeBackGestureFilter::EdgeBackGestureFilter(QWidget* area, EdgeBackGesture* gesture)
    : QObject(area), area_(area), gesture_(gesture) {
  // Installed on the application because child widgets receive the mouse events, which a filter on
  // the area alone would not see.
  qApp->installEventFilter(this);
}

EdgeBackGestureFilter::~EdgeBackGestureFilter() {
  if (qApp) qApp->removeEventFilter(this);
}

bool EdgeBackGestureFilter::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!area_ || !widget || !area_->isVisible()) return false;
  if (widget != area_ && !area_->isAncestorOf(widget)) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // An ignored event travels up to the parents: count it once.
  if (event == seen_ && type == seenType_ && mouse->timestamp() == seenTime_) return false;
  seen_ = event;
  seenType_ = type;
  seenTime_ = mouse->timestamp();
  const double x = widget->window()->mapFromGlobal(mouse->globalPosition().toPoint()).x();
  const qint64 now = static_cast<qint64>(mouse->timestamp());
  if (type == QEvent::MouseButtonPress) {
    if (mouse->button() != Qt::LeftButton) return false;
    gesture_->start(x);
    velocity_.reset();
  } else if (type == QEvent::MouseMove) {
    if (!(mouse->buttons() & Qt::LeftButton) || !gesture_->tracking()) return false;
    // Timestamps are in milliseconds: 12 px in 16 ms gives 750 px/s. Equal timestamps keep the
    // earlier speed and avoid a division by zero.
    if (now > lastTime_) velocity_ = (x - lastX_) * 1000.0 / static_cast<double>(now - lastTime_);
    gesture_->update(x);
  } else {
    if (mouse->button() != Qt::LeftButton) return false;
    // Releasing later at the same x gives 0 px/s, so a pause stops the fling.
    if (now > lastTime_ && gesture_->tracking())
      velocity_ = (x - lastX_) * 1000.0 / static_cast<double>(now - lastTime_);
    gesture_->end(velocity_);
  }
  lastX_ = x;
  lastTime_ = now;
  return false;
}

}  // namespace zorva
