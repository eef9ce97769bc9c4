#pragma once
// Absorbs every pointer and key event of a widget while blocking, before the
// widget or anything watching it sees them, and keeps it out of the focus
// chain. Install it last so that it runs first.
#include <QObject>
#include <QWidget>

namespace zorva {

class InputBlocker : public QObject {
 public:
  explicit InputBlocker(QWidget* target);
  void setBlocking(bool blocking);
  bool blocking() const { return blocking_; }
  static bool isInputEvent(QEvent::Type type);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* target_;
  bool blocking_ = false;
};

}  // namespace zorva
