/*
 * Offers the sign-up use cases as tasks that yield a Result. SignUpServiceImpl keeps the Ref for
 * looking up other providers at call time and the repository for the server calls. Verification is
 * split into static steps that take the service as self.
 */
#pragma once

#include <memory>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "feature/sign_up/data/sign_up_repository.h"
#include "platform/state/provider.h"

namespace zorva {

class SignUpService {
 public:
  virtual ~SignUpService() = default;
  // The value is true for an address without an account.
  virtual QCoro::Task<Result<bool>> checkIsNewUserByEmail(CheckIsNewUserByEmailRequest request) = 0;
  // Which of the two mail requests fits depends on checkIsNewUserByEmail; the service leaves that
  // choice to the caller.
  virtual QCoro::Task<Result<Unit>> loginSendEmail(QString email) = 0;
  virtual QCoro::Task<Result<Unit>> signupByEmail(QString email) = 0;
  // Stores the user, the devices and the tokens, or none of them.
  virtual QCoro::Task<Result<Unit>> verifyEmail(QString email, QString code) = 0;
  // Ends the session on the server only.
  virtual QCoro::Task<Result<Unit>> logout() = 0;
};

class SignUpServiceImpl : public SignUpService, public AppLogger<SignUpServiceImpl> {
 public:
  SignUpServiceImpl(Ref ref, std::shared_ptr<SignUpRepository> repository)
      : ref_(std::move(ref)), repository_(std::move(repository)) {}
  QCoro::Task<Result<bool>> checkIsNewUserByEmail(CheckIsNewUserByEmailRequest request) override;
  QCoro::Task<Result<Unit>> loginSendEmail(QString email) override;
  QCoro::Task<Result<Unit>> signupByEmail(QString email) override;
  QCoro::Task<Result<Unit>> verifyEmail(QString email, QString code) override;
  QCoro::Task<Result<Unit>> logout() override;

  static QCoro::Task<Unit> verify(SignUpServiceImpl* self, QString email, QString code);
  // Meant to run inside the mutation gate, which verify enters before calling it.
  static QCoro::Task<> storeSession(SignUpServiceImpl* self, VerifiedAuthSession session);

 private:
  Ref ref_;
  std::shared_ptr<SignUpRepository> repository_;
};

extern const Provider<std::shared_ptr<SignUpService>> signUpServiceProvider;

}  // namespace zorva
