/*
 * Turns the pointer events of a widget into hovered and pressed flags and runs a tap when a left
 * press is released inside it. The flags can be set only while the region is interactive, meaning
 * enabled and with a tap handler. Owners listen to statesChanged and read states() to redraw.
 */
#include "foundation/interaction/zorva_interaction_region.h"

#include <QEvent>
#include <QMouseEvent>

#include "foundation/semantics/zorva_accessibility.h"

namespace zorva::ui {

ZorvaInteractionRegion::ZorvaInteractionRegion(QWidget* target) : QObject(target), target_(target) {
  installZorvaAccessibility();
  target->setAttribute(Qt::WA_Hover, true);
  // Without tracking, moves would arrive only while a button is held.
  target->setMouseTracking(true);
  target->installEventFilter(this);
  // No tap handler is set yet, so the region starts out disabled, with the arrow cursor.
  refresh();
}

void ZorvaInteractionRegion::setEnabled(bool enabled) {
  enabled_ = enabled;
  refresh();
}

void ZorvaInteractionRegion::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  refresh();
}

void ZorvaInteractionRegion::configure(bool enabled, std::function<void()> onTap) {
  enabled_ = enabled;
  onTap_ = std::move(onTap);
  refresh();
}

// Becoming non-interactive clears both flags at once, so the owner never sees
// `disabled` together with `hovered` or `pressed`.
void ZorvaInteractionRegion::refresh() {
  if (!interactive()) {
    hovered_ = false;
    pressed_ = false;
  }
  target_->setCursor(interactive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // Emitted even when neither flag changed, since enabled or the handler may have.
  emit statesChanged();
  target_->update();
}

void ZorvaInteractionRegion::setHovered(bool v) {
  if (!interactive()) v = false;
  if (v == hovered_) return;
  hovered_ = v;
  emit statesChanged();
  target_->update();
}

void ZorvaInteractionRegion::setPressed(bool v) {
  if (!interactive()) v = false;
  if (v == pressed_) return;
  pressed_ = v;
  emit statesChanged();
  target_->update();
}

bool ZorvaInteractionRegion::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_) return false;
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
      setHovered(true);
      break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
      setHovered(false);
      break;
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click, so it must count as a press
    // or that tap would be lost.
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::LeftButton && interactive()) {
        setPressed(true);
        // Taken here, so that a region inside another one runs only its own tap.
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Leaving the box during a press clears only the hover; the press stays, so coming back
      // before the release still taps.
      if (!target_->rect().contains(me->position().toPoint()))
        setHovered(false);
      else if (!pressed_)
        setHovered(true);
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) break;
      // Must be read before setPressed clears it.
      bool wasPressed = pressed_;
      setPressed(false);
      // Released outside the box: the press is cancelled.
      if (wasPressed && interactive() && target_->rect().contains(me->position().toPoint())) {
        // A copy, because the handler may replace onTap_ or delete the widget; only a local is
        // read afterwards.
        auto tap = onTap_;
        tap();
      }
      if (wasPressed) return true;
      break;
    }
    case QEvent::Hide:
      // A release that arrives after hiding finds no press and so runs no tap.
      setHovered(false);
      setPressed(false);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace zorva::ui
