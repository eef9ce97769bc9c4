/*
 * Declares the controller behind the sign-up views and the provider that hands it out. The views
 * call its methods and follow the SignUpState it publishes. Its methods change that state through
 * update, which edits a copy and sets it.
 */
#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "feature/sign_up/presentation/sign_up_state.h"
#include "platform/state/container_handle.h"
#include "platform/state/notifier.h"

namespace zorva {

// Drives the e-mail sign-in and sign-up flow and the user's own sign-out.
// Never navigates: the views follow the state.
class SignUpController : public Notifier<SignUpState>, public PresLogger<SignUpController> {
 public:
  SignUpState build() override { return {}; }

  void addFormData(const QMap<QString, QString>& entries);
  void setEmailValid(bool valid);
  void setButtonDisabled(bool disabled);
  void showEmailStep();
  QCoro::Task<> sendEmail();
  QCoro::Task<Result<Unit>> resendEmail();
  // An empty or absent code, or an address that already had an account, skips the referral.
  QCoro::Task<> verifyEmail(std::optional<QString> referralCode = std::nullopt);
  QCoro::Task<bool> logout();

 private:
  // change edits the copy in place, so fields altered in one call are published together.
  template <typename F>
  void update(F change) {
    SignUpState next = state();
    change(next);
    setState(std::move(next));
  }
  void fail(const QString& message, const Failure& failure);
  QCoro::Task<> redeemReferral(ContainerHandle container, QString code);
};

extern const NotifierProvider<SignUpController> signUpControllerProvider;

}  // namespace zorva
