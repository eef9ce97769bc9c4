/*
 * Lets a test decide what a user lookup returns. The test sets one shared result, getUser and
 * getSummary both answer with it, and a counter records how often getUser ran. The commands answer
 * with a fixed failure, so a caller that starts to depend on one of them gets an error and not a
 * false success.
 */
#pragma once

#include "core/error/app_failures.h"
#include "feature/user/data/user_service.h"

namespace zorva::test {

// Answers getUser with a scripted result (a failure until set); the
// callers under test ask nothing else of the user service.
class ScriptedUserService : public UserService {
 public:
  // Starts as an error, so a test that sets no user sees a failure and not a default user.
  Result<UserModel> user =
      Result<UserModel>::error(std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected("no user")));
  int getUserCalls = 0;
  QCoro::Task<Result<UserModel>> getUser(AuthSessionScope) override {
    ++getUserCalls;
    // Returns a copy, so the member can serve further calls and a change to it shows in the next
    // one.
    co_return user;
  }
  // Shares the result with getUser but leaves getUserCalls as it is.
  QCoro::Task<Result<UserModel>> getSummary(AuthSessionScope) override { co_return user; }
  QCoro::Task<Result<Unit>> refresh(AuthSessionScope) override { co_return unused(); }
  QCoro::Task<Result<Unit>> refreshIfNeeded(AuthSessionScope) override { co_return unused(); }
  Stream<Result<UserModel>> watchUser() override { return {}; }
  QCoro::Task<Result<Unit>> updateUsername(UpdateUsernameRequest) override { co_return unused(); }
  QCoro::Task<Result<Unit>> updateLanguage(UpdateLanguageRequest, AuthSessionScope) override {
    co_return unused();
  }
  QCoro::Task<Result<Unit>> uploadAvatar(QString) override { co_return unused(); }
  QCoro::Task<Result<Unit>> sendAccountDeletionVerificationCode() override { co_return unused(); }
  QCoro::Task<Result<Unit>> deleteCurrentUserAccount(QString, std::optional<AccountDeletionReason>,
                                                     std::optional<QString>) override {
    co_return unused();
  }
  QCoro::Task<Result<std::optional<RefreshTokenResponse>>> triggerCacheWarmup(CacheWarmupRequest,
                                                                              AuthSessionScope) override {
    co_return Result<std::optional<RefreshTokenResponse>>::error(
        std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected("unused")));
  }

 private:
  static Result<Unit> unused() {
    return Result<Unit>::error(std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected("unused")));
  }
};

}  // namespace zorva::test
