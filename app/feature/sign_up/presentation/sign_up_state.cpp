/*
 * Writes the sign-up state as one line of text, with the typed code masked.
 */
#include "feature/sign_up/presentation/sign_up_state.h"

#include <QStringList>

namespace zorva {

QString SignUpState::toString() const {
  auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  // QMap runs in key order, so a filled form reads "email: ..., pinCode: ***"; an empty one gives
  // "signUpForm: {}".
  QStringList form;
  // The code typed by the user stays out of texts that may reach a log.
  for (auto it = signUpForm.begin(); it != signUpForm.end(); ++it)
    form << it.key() + ": " + (it.key() == "pinCode" ? QStringLiteral("***") : it.value());
  return "SignUpState(isSubmittingEmail: " + b(isSubmittingEmail) +
         ", isSubmittingPinCode: " + b(isSubmittingPinCode) +
         ", isSubmittingLogout: " + b(isSubmittingLogout) + ", isLogoutSuccess: " + b(isLogoutSuccess) +
         ", stage: " + enumText(stage) + ", isEmailValid: " + b(isEmailValid) +
         ", isButtonDisabled: " + b(isButtonDisabled) + ", isNewUser: " + b(isNewUser) +
         ", isVerifySuccess: " + b(isVerifySuccess) + ", signUpForm: {" + form.join(", ") + "})";
}

}  // namespace zorva
