#pragma once
// The e-mail field of sign-in and sign-up. It validates when its caller
// validates the form and, once the caller turns validateOnChange on, 100 ms
// after the last change; an empty text disables the caller's continue button.
#include "component/form/qelt_form_field.h"
#include "core/logger/logger.h"

namespace zorva {

struct EmailFormFieldParams {
  TextController* controller = nullptr;  // the caller's
  std::function<void(bool)> onValidChanged;
  bool disabled = false;
  bool validateOnChange = false;
  std::function<void(const QString&)> onSubmitted;
  // Where the field tells whether the caller's continue button is off.
  std::function<void(bool)> setButtonDisabled;
};

class EmailFormField : public QeltFormField, public PresLogger<EmailFormField> {
 public:
  explicit EmailFormField(EmailFormFieldParams params, QWidget* parent = nullptr,
                          Clock& clock = Clock::system());
  void setParams(EmailFormFieldParams params);
  // The form's validation: shows or clears the error; true when valid.
  bool validate();
  static std::optional<QString> validator(const QString& text, const Translations& t);

 protected:
  ui::ZorvaInputParams inputParams() override;
  void onEdited(const QString& text) override;
  void onControllerChanged() override;
  std::optional<QString> errorInNewTexts() override;

 private:
  EmailFormFieldParams p_;
  Debouncer debouncer_;
};

}  // namespace zorva
