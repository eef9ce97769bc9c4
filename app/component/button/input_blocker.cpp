/*
 * Swallows the listed input events of one widget while blocking is on. Qt runs the filter
 * installed last first, so filters added earlier on the same widget do not see a swallowed event.
 */
#include "component/button/input_blocker.h"

#include <QEvent>

namespace zorva {

// The target is also the parent, so it outlives this object and the plain pointer stays valid.
InputBlocker::InputBlocker(QWidget* target) : QObject(target), target_(target) {
  target->installEventFilter(this);
}

void InputBlocker::setBlocking(bool blocking) {
  blocking_ = blocking;
  if (blocking_) {
    target_->setFocusPolicy(Qt::NoFocus);
    if (target_->hasFocus()) target_->clearFocus();
  }
}

bool InputBlocker::isInputEvent(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
      return true;
    default:
      return false;
  }
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_ && blocking_ && isInputEvent(event->type())) {
    // Returning true stops delivery to the widget, and accepting keeps Qt from offering the event
    // to its parent.
    event->accept();
    return true;
  }
  return false;
}

}  // namespace zorva
