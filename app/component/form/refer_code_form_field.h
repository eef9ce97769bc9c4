#pragma once
// The six-character invite code of sign-up: white space never enters, at
// most six characters; it validates on submit and, before that, when a
// change looks like a finished or a broken code.
#include "component/form/qelt_form_field.h"
#include "core/logger/logger.h"

namespace zorva {

struct ReferCodeFormFieldParams {
  TextController* controller = nullptr;
  bool disabled = false;
  bool validateOnChange = false;
};

class ReferCodeFormField : public QeltFormField, public PresLogger<ReferCodeFormField> {
 public:
  static constexpr int kLength = 6;
  explicit ReferCodeFormField(ReferCodeFormFieldParams params, QWidget* parent = nullptr,
                              Clock& clock = Clock::system());
  void setParams(ReferCodeFormFieldParams params);
  bool validate();
  static std::optional<QString> validator(const QString& text, const Translations& t);
  // Typing and pasting: white space removed, then the standard length limit.
  static QString filterCode(const QString& before, const QString& after);

 protected:
  ui::ZorvaInputParams inputParams() override;
  void onEdited(const QString& text) override;
  void onControllerChanged() override;
  std::optional<QString> errorInNewTexts() override;
  QString filter(const QString& before, const QString& after) override { return filterCode(before, after); }

 private:
  ReferCodeFormFieldParams p_;
  Debouncer debouncer_;
  QString lastText_;
};

}  // namespace zorva
