/*
 * Reports the validity of the user name to the caller on edits and on clearing, and shows the
 * length rule as the description.
 */
#include "component/form/user_name_form_field.h"

#include "gen/translations.h"

namespace zorva {

UserNameFormField::UserNameFormField(UserNameFormFieldParams params, QWidget* parent, Clock& clock)
    : QeltFormField(params.controller, parent, clock), p_(std::move(params)) {
  setObjectName("user_name_form_field");
  makeClearButton([this] {
    // Clearing is not a typed edit, so the now empty name is reported as invalid here.
    if (auto cb = p_.onValidChanged) cb(false);
  });
  rebuild();
}

ui::ZorvaInputParams UserNameFormField::inputParams() {
  ui::ZorvaInputParams ip;
  ip.description = texts().pages().validation().usernameLimit();
  ip.enabled = !p_.disabled;
  ip.trailing = clearButton();
  return ip;
}

void UserNameFormField::onEdited(const QString& text) {
  if (auto cb = p_.onValidChanged) cb(isValidName(text));
}

}  // namespace zorva
