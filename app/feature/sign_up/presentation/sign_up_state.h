/*
 * Defines the value that SignUpController publishes and the sign-up views draw from, with defaults
 * for a fresh flow at the e-mail step.
 */
#pragma once

#include <QMap>
#include <QString>

#include "platform/enum/enum_meta.h"

namespace zorva {

ZORVA_ENUM(SignUpStage, sendEmail, verifyEmail)

struct SignUpState {
  bool isSubmittingEmail = false;
  bool isSubmittingPinCode = false;
  bool isSubmittingLogout = false;
  bool isLogoutSuccess = false;
  SignUpStage stage = SignUpStage::sendEmail;
  bool isEmailValid = false;
  bool isButtonDisabled = false;
  // Set once sendEmail has succeeded; chooses the resend request and whether a referral may be
  // redeemed.
  bool isNewUser = false;
  bool isVerifySuccess = false;
  // "email" and "pinCode".
  QMap<QString, QString> signUpForm;

  bool operator==(const SignUpState&) const = default;
  QString toString() const;
};

}  // namespace zorva
