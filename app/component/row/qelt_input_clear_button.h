#pragma once
// The clear button at the end of the application's text fields: shown while
// the field has text; a tap empties it and then runs onClear. It listens to
// the field for as long as it lives and does not own it.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "component/form/text_controller.h"
#include "platform/time/clock.h"

namespace zorva {

class QeltIconButton;

class QeltInputClearButton : public QWidget {
 public:
  QeltInputClearButton(TextController* controller, std::function<void()> onClear = {},
                       QWidget* parent = nullptr, Clock& clock = Clock::system());
  QeltIconButton* button() const { return button_; }
  bool isShown() const { return !controller_ || !controller_->text().isEmpty(); }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void sync();
  QPointer<TextController> controller_;
  std::function<void()> onClear_;
  QeltIconButton* button_;
};

}  // namespace zorva
