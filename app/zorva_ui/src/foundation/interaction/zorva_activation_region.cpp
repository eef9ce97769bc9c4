/*
 * Adds keyboard focus, activation and a focus outline to a widget from outside, through an event
 * filter. The outline is a child overlay that follows the target's size. It is switched by focus
 * events and by the application-wide highlight tracker, and both paths end in setShowFocusOutline,
 * which signals only real changes.
 */
#include "foundation/interaction/zorva_activation_region.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/interaction/zorva_focus_highlight.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

class FocusOutlineOverlay : public QWidget {
 public:
  FocusOutlineOverlay(QWidget* parent, ZorvaActivationRegion* region) : QWidget(parent), region_(region) {
    setObjectName("zorva_activation_region.focus_outline");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Without an explicit hide, Qt would show this child together with its parent.
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& sem = ZorvaSemanticThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    double w = sem.focusRingWidth;
    double r = region_->radius_.value_or(sem.focusRingRadius);
    QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    p.setPen(QPen(sem.focusRingColor, w));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the radius loses half a stroke too. With width 2, radius
    // 8 and a 40 by 40 widget, the box is 38 by 38 and the result is 7; the second limit stops
    // small widgets from getting a radius above half their side.
    double rr = std::max(0.0, std::min(r - w / 2, std::min(box.width(), box.height()) / 2));
    p.drawRoundedRect(box, rr, rr);
  }

 private:
  ZorvaActivationRegion* region_;
};

// The target is the QObject parent, so the region is deleted with it.
ZorvaActivationRegion::ZorvaActivationRegion(QWidget* target, std::function<void()> onActivate)
    : QObject(target), target_(target), onActivate_(std::move(onActivate)) {
  outline_ = new FocusOutlineOverlay(target, this);
  target->installEventFilter(this);
  connect(&ZorvaFocusHighlight::instance(), &ZorvaFocusHighlight::highlightChanged, this,
          [this](QWidget* widget, bool highlighted) {
            // The tracker signals for every widget in the application, so others are filtered out
            // here.
            if (widget == target_) setShowFocusOutline(enabled_ && highlighted);
          });
  setEnabled(true);
}

void ZorvaActivationRegion::setEnabled(bool enabled) {
  enabled_ = enabled;
  // TabFocus leaves clicks out: pressing the control does not move the focus to it.
  target_->setFocusPolicy(enabled ? Qt::TabFocus : Qt::NoFocus);
  if (!enabled) {
    if (target_->hasFocus()) target_->clearFocus();
    setShowFocusOutline(false);
  }
}

void ZorvaActivationRegion::setOutlineRadius(std::optional<double> radius) {
  radius_ = radius;
  outline_->update();
}

void ZorvaActivationRegion::setShowFocusOutline(bool v) {
  if (v == showFocusOutline_) return;
  showFocusOutline_ = v;
  if (v) {
    outline_->setGeometry(target_->rect());
    outline_->raise();
    outline_->show();
  } else {
    outline_->hide();
  }
  emit focusOutlineChanged(v);
}

bool ZorvaActivationRegion::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
      // The application-wide tracker has seen this focus change already.
      setShowFocusOutline(enabled_ && ZorvaFocusHighlight::isHighlighted(target_));
      break;
    case QEvent::FocusOut:
      setShowFocusOutline(false);
      break;
    case QEvent::MouseButtonPress:
      setShowFocusOutline(false);
      break;
    case QEvent::Resize:
      outline_->setGeometry(target_->rect());
      break;
    case QEvent::ChildAdded:
      // A new child is stacked on top of its siblings and would cover the outline.
      if (showFocusOutline_) outline_->raise();
      break;
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      // The keypad modifier is masked out, so Enter on the number pad still counts as a plain key.
      const auto mods =
          ke->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
      bool key = ke->key() == Qt::Key_Space || ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
      if (enabled_ && key && mods == Qt::NoModifier) {
        // Working the control from the keyboard shows where the focus is.
        ZorvaFocusHighlight::instance().highlight(target_);
        if (onActivate_) {
          // Runs a copy, because the action may replace onActivate_ or delete the target; no
          // member is touched afterwards.
          auto act = onActivate_;
          act();
        }
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace zorva::ui
