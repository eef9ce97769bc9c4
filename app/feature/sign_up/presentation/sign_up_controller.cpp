/*
 * Runs the sign-up flow step by step: sendEmail asks whether the address is new and requests the
 * matching mail, verifyEmail turns the typed code into a session and opens it, and logout closes
 * it again. Each step raises a busy flag, waits on the service and then writes the outcome. The
 * controller may be disposed during a wait, so mounted() is checked before the state is touched
 * again. The address and the code must be put into signUpForm beforehand.
 */
#include "feature/sign_up/presentation/sign_up_controller.h"

#include "core/error/app_failures.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/toast/toasts.h"
#include "feature/referral/data/referral_service.h"
#include "feature/sign_up/data/sign_up_service.h"
#include "platform/async/cancellation.h"

namespace zorva {

// insert replaces a value under the same key and leaves the others: adding "pinCode" keeps the
// "email" entered earlier.
void SignUpController::addFormData(const QMap<QString, QString>& entries) {
  update([&](SignUpState& s) {
    for (auto it = entries.begin(); it != entries.end(); ++it) s.signUpForm.insert(it.key(), it.value());
  });
}

void SignUpController::setEmailValid(bool valid) {
  update([&](SignUpState& s) { s.isEmailValid = valid; });
}

void SignUpController::setButtonDisabled(bool disabled) {
  update([&](SignUpState& s) { s.isButtonDisabled = disabled; });
}

// The address stays in the form so that it can be corrected; only the code is dropped. isNewUser
// is left alone, since the next successful sendEmail sets it again.
void SignUpController::showEmailStep() {
  update([](SignUpState& s) {
    s.signUpForm.remove("pinCode");
    s.isSubmittingPinCode = false;
    s.stage = SignUpStage::sendEmail;
    s.isVerifySuccess = false;
  });
}

// message is joined straight to the failure text, so it must bring its own separator, such as a
// colon and a space.
void SignUpController::fail(const QString& message, const Failure& failure) {
  logger().error(message + failure.toString(), failure.clone());
  showFailureToast(failure, *ref().read(translationsProvider));
}

QCoro::Task<> SignUpController::sendEmail() {
  const auto self = this->self();
  update([](SignUpState& s) {
    s.isSubmittingEmail = true;
    s.stage = SignUpStage::sendEmail;
  });
  const QString email = state().signUpForm.value("email");
  auto service = ref().read(signUpServiceProvider);
  const auto isNew = co_await service->checkIsNewUserByEmail(CheckIsNewUserByEmailRequest{email});
  if (!mounted()) co_return;
  if (isNew.isError()) {
    update([](SignUpState& s) { s.isSubmittingEmail = false; });
    fail("Check is new user failed: ", isNew.failure());
    co_return;
  }
  const bool newUser = isNew.value();
  // Just one of the two requests is made; isSubmittingEmail stays true across both waits.
  const auto sent = co_await (newUser ? service->signupByEmail(email) : service->loginSendEmail(email));
  if (!mounted()) co_return;
  if (sent.isError()) {
    update([](SignUpState& s) { s.isSubmittingEmail = false; });
    fail("Send email failed: ", sent.failure());
    co_return;
  }
  // The stage moves on only after the mail request succeeded, and isNewUser is kept for
  // resendEmail and verifyEmail.
  update([newUser](SignUpState& s) {
    s.isSubmittingEmail = false;
    s.stage = SignUpStage::verifyEmail;
    s.isNewUser = newUser;
  });
}

// Skips the existence check and relies on the isNewUser that sendEmail stored. The Result is
// returned even after disposal, but then neither the state nor a toast is touched.
QCoro::Task<Result<Unit>> SignUpController::resendEmail() {
  const auto self = this->self();
  update([](SignUpState& s) { s.isSubmittingEmail = true; });
  const QString email = state().signUpForm.value("email");
  auto service = ref().read(signUpServiceProvider);
  const auto sent =
      co_await (state().isNewUser ? service->signupByEmail(email) : service->loginSendEmail(email));
  if (!mounted()) co_return sent;
  update([](SignUpState& s) { s.isSubmittingEmail = false; });
  if (sent.isError()) fail("Resend email failed: ", sent.failure());
  co_return sent;
}

QCoro::Task<> SignUpController::verifyEmail(std::optional<QString> referralCode) {
  const auto self = this->self();
  update([](SignUpState& s) { s.isSubmittingPinCode = true; });
  std::exception_ptr unexpected;
  try {
    const auto form = state().signUpForm;
    // A missing key throws to the handler below and ends as an unexpected failure with a toast;
    // contains tests the key only, not whether its value is empty.
    if (!form.contains("email")) throw std::invalid_argument("the form holds no e-mail address");
    if (!form.contains("pinCode")) throw std::invalid_argument("the form holds no code");
    auto service = ref().read(signUpServiceProvider);
    // Read before the wait: a navigation from outside the page may dispose
    // this controller meanwhile, and the stored session must still open.
    const ContainerHandle container = ref().container().handle();
    const bool newUser = state().isNewUser;
    const auto result = co_await service->verifyEmail(form.value("email"), form.value("pinCode"));
    if (result.isSuccess()) {
      ProviderContainer* live = container.get();
      if (!live) co_return;
      // The session is opened before the mounted() test, because the tokens are already stored
      // whether or not the page still exists.
      live->read(authNotifierProvider.notifier())->setAuthenticated();
      // The referral is awaited before isVerifySuccess is set, so views that follow this flag move
      // on only afterwards.
      if (newUser && referralCode && !referralCode->isEmpty())
        co_await redeemReferral(container, *referralCode);
      if (!mounted()) co_return;
      update([](SignUpState& s) { s.isVerifySuccess = true; });
    } else {
      if (!mounted()) co_return;
      update([](SignUpState& s) { s.isVerifySuccess = false; });
      fail("Verify email failed: ", result.failure());
    }
  } catch (...) {
    unexpected = std::current_exception();
  }
  if (!mounted()) co_return;
  if (unexpected) {
    const UnexpectedInfraFailure failure = InfraFailure::unexpected(unexpected, makeStackTrace({}));
    update([](SignUpState& s) { s.isVerifySuccess = false; });
    logger().error("Verify email failed unexpectedly", failure);
    showFailureToast(failure, *ref().read(translationsProvider));
  }
  // Success, failure and exceptions all come through here while the controller is mounted, so the
  // busy flag does not stay up.
  update([](SignUpState& s) { s.isSubmittingPinCode = false; });
}

// Logs errors instead of passing them on, so a failed referral does not spoil a finished sign-in.
// A container that is gone is raised as CancelledError and ends in the same log.
QCoro::Task<> SignUpController::redeemReferral(ContainerHandle container, QString code) {
  const auto self = this->self();
  std::exception_ptr thrown;
  try {
    ProviderContainer* live = container.get();
    if (!live) throw CancelledError();
    auto referrals = live->read(referralServiceProvider);
    const auto result = co_await referrals->createSignupReferral(code);
    if (result.isSuccess()) {
      logger().debug("Signup referral sent successfully");
    } else {
      logger().error("Signup referral failed (non-blocking): " + result.failure().toString(),
                     result.failureOrNull());
    }
  } catch (...) {
    thrown = std::current_exception();
  }
  if (thrown) logger().error("Signup referral threw unexpectedly (non-blocking)", thrown);
}

// The server session ends first, and the local cleanup follows only if that worked. A failed
// request returns false with the local session not yet terminated.
QCoro::Task<bool> SignUpController::logout() {
  const auto self = this->self();
  update([](SignUpState& s) {
    s.isSubmittingLogout = true;
    s.isLogoutSuccess = false;
  });
  // Read before the teardown: it may dispose what this controller watches.
  ProviderContainer& c = ref().container();
  auto translations = c.read(translationsProvider);
  auto service = c.read(signUpServiceProvider);
  const auto result = co_await service->logout();
  if (result.isError()) {
    logger().error("Logout failed: " + result.failure().toString(), result.failureOrNull());
    // The toast has no mounted() test: it uses the translations fetched above, whereas update
    // needs a living controller.
    showFailureToast(result.failure(), *translations);
    if (mounted()) update([](SignUpState& s) { s.isSubmittingLogout = false; });
    co_return false;
  }
  auto session = c.read(authSessionServiceProvider);
  const auto ended = co_await session->terminate(LogoutReason::manual, std::nullopt);
  if (ended.isError()) {
    logger().error("Logout cleanup failed: " + ended.failure().toString(), ended.failureOrNull());
    showFailureToast(ended.failure(), *translations);
    if (mounted()) update([](SignUpState& s) { s.isSubmittingLogout = false; });
    co_return false;
  }
  if (mounted()) {
    update([](SignUpState& s) {
      s.isSubmittingLogout = false;
      s.isLogoutSuccess = true;
    });
  }
  co_return true;
}

const NotifierProvider<SignUpController> signUpControllerProvider("signUpControllerProvider",
                                                                  Lifetime::autoDispose);

}  // namespace zorva
