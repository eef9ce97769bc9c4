#pragma once

#include <optional>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "feature/user/data/user_service.h"
#include "platform/state/async_providers.h"

namespace zorva {

// The signed-in user for every view: the stored row while a user is signed
// in, refreshed when due. Rebuilt on every change of the authentication state.
class UserController : public AsyncNotifier<UserModel>,
                       public PresLogger<UserController>,
                       public std::enable_shared_from_this<UserController> {
 public:
  QCoro::Task<UserModel> build() override;

  QCoro::Task<> refresh();
  QCoro::Task<Result<Unit>> updateUsername(QString username);
  QCoro::Task<Result<Unit>> uploadAvatar(QString imagePath);
  QCoro::Task<Result<Unit>> sendAccountDeletionVerificationCode();
  QCoro::Task<Result<Unit>> deleteCurrentUserAccount(QString verificationCode,
                                                     std::optional<AccountDeletionReason> reason,
                                                     std::optional<QString> reasonText);

  struct Run;

 private:
  QCoro::Task<Result<Unit>> clearAuthenticatedSession();
  void showFailure(const Failure& failure) const;
  static QCoro::Task<> start(std::shared_ptr<Run> run, ProviderContainer* container);
  static QCoro::Task<> drain(std::shared_ptr<Run> run);
  friend struct Run;

  int builtForSession_ = -1;
};

extern const AsyncNotifierProvider<UserController> userControllerProvider;

}  // namespace zorva
