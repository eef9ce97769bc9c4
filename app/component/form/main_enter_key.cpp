/*
 * Runs a callback on the main Enter key of a watched widget and lets other events go on.
 */
#include "component/form/main_enter_key.h"

#include <QKeyEvent>

namespace zorva {

MainEnterKey::MainEnterKey(QObject* target, std::function<bool()> onEnter)
    : QObject(target), onEnter_(std::move(onEnter)) {
  // The target is also the QObject parent, so this filter is destroyed with it.
  target->installEventFilter(this);
}

bool MainEnterKey::isMainEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_Return && !(key->modifiers() & Qt::KeypadModifier);
}

bool MainEnterKey::eventFilter(QObject* watched, QEvent* event) {
  // The keypad's Enter comes as Key_Enter; it never counts here.
  if (isMainEnter(event) && onEnter_) return onEnter_();
  // Without a callback, Enter too goes on to the target.
  return QObject::eventFilter(watched, event);
}

}  // namespace zorva
