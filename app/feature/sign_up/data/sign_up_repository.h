/*
 * Declares the sign-up data access that SignUpServiceImpl depends on, and an implementation on top
 * of SignUpApi. Callers see models and plain values, while HTTP answers and their headers stay
 * behind the interface.
 */
#pragma once

#include <memory>

#include "feature/sign_up/data/sign_up_api.h"

namespace zorva {

// Throws FailureException.
class SignUpRepository {
 public:
  virtual ~SignUpRepository() = default;
  // True when no account has this address.
  virtual QCoro::Task<bool> checkIsNewUserByEmail(CheckIsNewUserByEmailRequest request) = 0;
  // For an address that has an account; signupByEmail is the counterpart for a new one.
  virtual QCoro::Task<> loginSendEmail(LoginSendEmailRequest request) = 0;
  virtual QCoro::Task<> signupByEmail(SignupByEmailRequest request) = 0;
  // Only returns the session; writing it to local storage is left to the service.
  virtual QCoro::Task<VerifiedAuthSession> verifyAuthSessions(EmailVerificationRequest request) = 0;
  // A 401 or 498 answer means the server already forgot the session: done.
  virtual QCoro::Task<> logout(LogoutRequest request) = 0;
};

class SignUpRepositoryImpl : public SignUpRepository {
 public:
  explicit SignUpRepositoryImpl(std::shared_ptr<SignUpApi> api) : api_(std::move(api)) {}
  QCoro::Task<bool> checkIsNewUserByEmail(CheckIsNewUserByEmailRequest request) override;
  QCoro::Task<> loginSendEmail(LoginSendEmailRequest request) override;
  QCoro::Task<> signupByEmail(SignupByEmailRequest request) override;
  QCoro::Task<VerifiedAuthSession> verifyAuthSessions(EmailVerificationRequest request) override;
  QCoro::Task<> logout(LogoutRequest request) override;

 private:
  std::shared_ptr<SignUpApi> api_;
};

extern const Provider<std::shared_ptr<SignUpRepository>> signUpRepositoryProvider;

}  // namespace zorva
