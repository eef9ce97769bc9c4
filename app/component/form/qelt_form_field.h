#pragma once
// What the three fields share: a design-system input bound both ways to the
// caller's controller, with the clear button as its trailing control (the
// input's own clear action off), and the texts of the current locale.
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "component/form/text_controller.h"
#include "components/input/zorva_input.h"
#include "core/util/throttler.h"
#include "platform/stream/subscription.h"
#include "platform/time/clock.h"

namespace zorva {

class QeltInputClearButton;
class Translations;

class QeltFormField : public QWidget {
 public:
  ui::ZorvaInput* input() const { return input_; }
  QeltInputClearButton* clearButton() const { return clear_; }
  TextController* controller() const { return controller_; }
  std::optional<QString> errorText() const { return error_; }

 protected:
  QeltFormField(TextController* controller, QWidget* parent, Clock& clock);
  // The input's parameters for the current state; called on every change.
  virtual ui::ZorvaInputParams inputParams() = 0;
  // A user's edit, after the controller has the new text.
  virtual void onEdited(const QString&) {}
  virtual void onControllerChanged() {}
  // The texts changed language: a shown error is worded again.
  virtual std::optional<QString> errorInNewTexts() { return error_; }
  void showEvent(QShowEvent* e) override;
  // Text filters of typing and pasting: the text to keep.
  virtual QString filter(const QString& before, const QString& after) {
    return after;
    (void)before;
  }
  void rebuild();
  void setError(std::optional<QString> error);
  const Translations& texts() const;
  QeltInputClearButton* makeClearButton(std::function<void()> onClear);
  Clock& clock() const { return *clock_; }

 private:
  void edited(const QString& text);
  QPointer<TextController> controller_;
  Clock* clock_;
  ui::ZorvaInput* input_ = nullptr;
  QeltInputClearButton* clear_ = nullptr;
  std::optional<QString> error_;
  QString lastText_;
  bool syncing_ = false;
  // Follows the texts of the scope the field is shown in.
  Subscription textsChanged_;
};

}  // namespace zorva
