#include "foundation/interaction/zorva_focus_highlight.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace zorva::ui {

namespace {

bool isNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

}  // namespace

ZorvaFocusHighlight& ZorvaFocusHighlight::instance() {
  static auto* tracker = new ZorvaFocusHighlight();
  return *tracker;
}

ZorvaFocusHighlight::ZorvaFocusHighlight() {
  if (qApp) {
    setParent(qApp);
    qApp->installEventFilter(this);
  }
}

bool ZorvaFocusHighlight::isHighlighted(const QWidget* widget) {
  const auto& self = instance();
  return widget && self.highlighted_ == widget && widget->hasFocus();
}

void ZorvaFocusHighlight::highlight(QWidget* widget) {
  if (widget && widget->hasFocus()) setHighlighted(widget);
}

void ZorvaFocusHighlight::setHighlighted(QWidget* widget) {
  QWidget* before = highlighted_;
  if (before == widget) return;
  highlighted_ = widget;
  if (widget) remembered_ = widget;
  if (before) announce(before, false);
  if (widget) announce(widget, true);
}

void ZorvaFocusHighlight::announce(QWidget* widget, bool highlighted) {
  // Widgets draw their ring from isHighlighted(): each one repaints here, so
  // none needs focus handlers of its own for it, and a click that ends the
  // highlight while the focus stays takes the ring away too.
  widget->update();
  emit highlightChanged(widget, highlighted);
}

// Flags that describe the event being handled right now: cleared once control
// returns to the event loop, so that later code-driven focus is not mistaken
// for navigation.
void ZorvaFocusHighlight::armUntilIdle(bool& flag) {
  if (flag) return;
  flag = true;
  QTimer::singleShot(0, this, [&flag] { flag = false; });
}

void ZorvaFocusHighlight::onFocusIn(QWidget* widget, Qt::FocusReason reason) {
  bool navigated = false;
  switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
      // The toolkit also moves focus "to the next widget" when the focused
      // one is hidden; that is no navigation.
      navigated = !focusedWidgetHiding_;
      break;
    case Qt::OtherFocusReason:
      // Widgets that handle arrow keys move the focus in code.
      navigated = navigationKey_;
      break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
      navigated = remembered_ == widget;
      break;
    default:
      break;
  }
  setHighlighted(navigated ? widget : nullptr);
  if (!navigated && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
    remembered_ = nullptr;
}

bool ZorvaFocusHighlight::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (isNavigationKey(static_cast<QKeyEvent*>(event)->key())) armUntilIdle(navigationKey_);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
      // Pointer input ends keyboard highlighting even where focus stays.
      if (highlighted_) {
        QWidget* before = highlighted_;
        highlighted_ = nullptr;
        remembered_ = nullptr;
        announce(before, false);
      }
      break;
    case QEvent::Hide: {
      auto* widget = qobject_cast<QWidget*>(watched);
      QWidget* focus = QApplication::focusWidget();
      if (widget && focus && !widget->isWindow() && (widget == focus || widget->isAncestorOf(focus)))
        armUntilIdle(focusedWidgetHiding_);
      break;
    }
    case QEvent::FocusIn:
      if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->hasFocus())
        onFocusIn(widget, static_cast<QFocusEvent*>(event)->reason());
      break;
    case QEvent::FocusOut:
      if (watched == highlighted_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* before = highlighted_;
        highlighted_ = nullptr;
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) remembered_ = nullptr;
        announce(before, false);
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace zorva::ui
