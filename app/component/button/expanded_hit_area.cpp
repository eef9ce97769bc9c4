/*
 * Places a transparent sibling under a small control and passes mouse events on to it. An event
 * filter on the target drives follow, which copies the target's place, visibility and parent,
 * while the mouse handlers go through forward. The static functions area and hitPoint hold the
 * geometry in the control's own coordinates and need no widget.
 */
#include "component/button/expanded_hit_area.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace zorva {

// Only a side below the minimum grows, by half the gap at each end: a control of 20 by 50 with a
// minimum of 44 by 44 gets x from -12 to 32 and keeps its height.
QRectF ExpandedHitArea::area(QSizeF size, QSizeF minimum) {
  const double dx = size.width() < minimum.width() ? (minimum.width() - size.width()) / 2 : 0;
  const double dy = size.height() < minimum.height() ? (minimum.height() - size.height()) / 2 : 0;
  return QRectF(-dx, -dy, size.width() + 2 * dx, size.height() + 2 * dy);
}

std::optional<QPointF> ExpandedHitArea::hitPoint(QSizeF size, QPointF p, QSizeF minimum) {
  const double w = size.width(), h = size.height();
  if (p.x() >= 0 && p.y() >= 0 && p.x() < w && p.y() < h) return p;
  const QRectF a = area(size, minimum);
  // Left and top edges inside, right and bottom outside.
  if (p.x() < a.left() || p.y() < a.top() || p.x() >= a.right() || p.y() >= a.bottom()) return std::nullopt;
  // The far edge lies outside the control, so the clamp stops 0.001 before it: on a control of 20
  // by 20, a press at (30, 10) lands at (19.999, 10).
  const double x = w > 0 ? std::clamp(p.x(), 0.0, w - 0.001) : 0.0;
  const double y = h > 0 ? std::clamp(p.y(), 0.0, h - 0.001) : 0.0;
  return QPointF(x, y);
}

ExpandedHitArea::ExpandedHitArea(QWidget* target, QSizeF minimum)
    : QWidget(target->parentWidget()), target_(target), minimum_(minimum) {
  setObjectName(target->objectName().isEmpty() ? QString("expanded_hit_area")
                                               : target->objectName() + ".hit_area");
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  target->installEventFilter(this);
  follow();
}

bool ExpandedHitArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_) return false;
  switch (event->type()) {
    case QEvent::ParentChange:
      // Must come before follow, which hides the area whenever the two parents differ; stackUnder
      // also needs siblings.
      setParent(target_->parentWidget());
      follow();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      follow();
      break;
    default:
      break;
  }
  return false;
}

void ExpandedHitArea::follow() {
  if (!target_ || !parentWidget() || target_->parentWidget() != parentWidget()) {
    hide();
    return;
  }
  const QRectF a = area(target_->size(), minimum_).translated(target_->pos());
  // Rounds outwards to whole pixels. QRect counts its bottom right point as inside, hence the -1:
  // edges at 9.5 and 53.5 give pixels 9 to 53.
  setGeometry(
      QRect(QPoint(static_cast<int>(std::floor(a.left())), static_cast<int>(std::floor(a.top()))),
            QPoint(static_cast<int>(std::ceil(a.right())) - 1, static_cast<int>(std::ceil(a.bottom())) - 1)));
  setVisible(target_->isVisible());
  stackUnder(target_);
}

void ExpandedHitArea::forward(QMouseEvent* e, bool clampInside) {
  if (!target_) return;
  QPointF local = target_->mapFromGlobal(e->globalPosition());
  if (clampInside) {
    auto hit = hitPoint(target_->size(), local, minimum_);
    // The widget was rounded outwards, so a press on its rim can still miss the exact area and is
    // not passed on.
    if (!hit) return;
    local = *hit;
  } else if (auto hit = hitPoint(target_->size(), local, minimum_)) {
    // Beyond the area a move or release keeps its true position, so the control can tell that the
    // pointer has left it.
    local = *hit;  // still over the area: as on the nearest edge
  }
  QMouseEvent copy(e->type(), local, target_->mapToGlobal(local), e->button(), e->buttons(), e->modifiers(),
                   e->pointingDevice());
  QApplication::sendEvent(target_, &copy);
  // Hands the control's answer back: if it ignored the event, Qt offers it to the proxy's parent.
  e->setAccepted(copy.isAccepted());
}

void ExpandedHitArea::mousePressEvent(QMouseEvent* e) { forward(e, true); }
void ExpandedHitArea::mouseMoveEvent(QMouseEvent* e) { forward(e, false); }
void ExpandedHitArea::mouseReleaseEvent(QMouseEvent* e) { forward(e, false); }
void ExpandedHitArea::mouseDoubleClickEvent(QMouseEvent* e) { forward(e, true); }

}  // namespace zorva
