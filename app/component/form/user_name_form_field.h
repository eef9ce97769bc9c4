#pragma once
// The user-name field of the edit sheet: its rule stays shown below it, and
// every edit tells the caller whether the name has 1 to 30 characters.
#include "component/form/qelt_form_field.h"

namespace zorva {

struct UserNameFormFieldParams {
  TextController* controller = nullptr;
  std::function<void(bool)> onValidChanged;
  bool disabled = false;
};

class UserNameFormField : public QeltFormField {
 public:
  static constexpr int kMaxLength = 30;
  explicit UserNameFormField(UserNameFormFieldParams params, QWidget* parent = nullptr,
                             Clock& clock = Clock::system());
  // UTF-16 code units, white space included.
  static bool isValidName(const QString& name) { return !name.isEmpty() && name.size() <= kMaxLength; }

 protected:
  ui::ZorvaInputParams inputParams() override;
  void onEdited(const QString& text) override;

 private:
  UserNameFormFieldParams p_;
};

}  // namespace zorva
