/*
 * Declares the layer between the user interface and the user repository, where outcomes arrive as
 * Result values. The interface mirrors a subset of the repository, but takes simpler input in two
 * places: a file path for the avatar, and a code with an optional reason for account deletion. The
 * implementation keeps only what it needs to fill in the rest, namely the repository, app info and
 * a time zone lookup. Deleting an account takes two calls: one to have the code sent, then one
 * that passes it back.
 */
#pragma once

#include <memory>
#include <optional>

#include "core/app_info/app_info_entity.h"
#include "core/error/result.h"
#include "feature/user/data/user_repository.h"
#include "platform/os/time_zone.h"

namespace zorva {

// "EXE" for the desktop build; the table of the account-deletion request.
QString resolveAccountDeletionDistributionChannel(const AppInfoEntity& appInfo);
// The build number as a version code: none unless above 0; throws
// std::invalid_argument when it is not a decimal integer.
std::optional<std::int64_t> positiveVersionCode(const QString& buildNumber);

// The user repository's outcomes as Results; never throws.
class UserService {
 public:
  virtual ~UserService() = default;
  virtual QCoro::Task<Result<UserModel>> getUser(AuthSessionScope scope = {}) = 0;
  virtual QCoro::Task<Result<UserModel>> getSummary(AuthSessionScope scope = {}) = 0;
  virtual QCoro::Task<Result<Unit>> refresh(AuthSessionScope scope = {}) = 0;
  virtual QCoro::Task<Result<Unit>> refreshIfNeeded(AuthSessionScope scope = {}) = 0;
  // Each element is itself a Result, so a listener must be ready for an error as an element and
  // not only for users.
  virtual Stream<Result<UserModel>> watchUser() = 0;
  virtual QCoro::Task<Result<Unit>> updateUsername(UpdateUsernameRequest request) = 0;
  virtual QCoro::Task<Result<Unit>> updateLanguage(UpdateLanguageRequest request,
                                                   AuthSessionScope scope = {}) = 0;
  // Covers both the upload of the file and its selection as the avatar; success means both steps
  // completed.
  virtual QCoro::Task<Result<Unit>> uploadAvatar(QString filePath) = 0;
  virtual QCoro::Task<Result<Unit>> sendAccountDeletionVerificationCode() = 0;
  // Both the reason and its text are optional and are forwarded as given; the remaining request
  // fields come from app info and the time zone.
  virtual QCoro::Task<Result<Unit>> deleteCurrentUserAccount(QString verificationCode,
                                                             std::optional<AccountDeletionReason> reason,
                                                             std::optional<QString> reasonText) = 0;
  // There are two levels to unwrap: an error Result is a failed call, while a success may still
  // hold an empty optional, meaning no token response.
  virtual QCoro::Task<Result<std::optional<RefreshTokenResponse>>> triggerCacheWarmup(
      CacheWarmupRequest request, AuthSessionScope scope = {}) = 0;
};

class UserServiceImpl : public UserService {
 public:
  // Arguments are taken by value and moved into the members, so the service keeps its own app info
  // and lookup.
  UserServiceImpl(std::shared_ptr<UserRepository> repository, AppInfoEntity appInfo, TimeZoneLookup timeZone)
      : repository_(std::move(repository)), appInfo_(std::move(appInfo)), timeZone_(std::move(timeZone)) {}

  QCoro::Task<Result<UserModel>> getUser(AuthSessionScope scope = {}) override;
  QCoro::Task<Result<UserModel>> getSummary(AuthSessionScope scope = {}) override;
  QCoro::Task<Result<Unit>> refresh(AuthSessionScope scope = {}) override;
  QCoro::Task<Result<Unit>> refreshIfNeeded(AuthSessionScope scope = {}) override;
  Stream<Result<UserModel>> watchUser() override;
  QCoro::Task<Result<Unit>> updateUsername(UpdateUsernameRequest request) override;
  QCoro::Task<Result<Unit>> updateLanguage(UpdateLanguageRequest request,
                                           AuthSessionScope scope = {}) override;
  QCoro::Task<Result<Unit>> uploadAvatar(QString filePath) override;
  QCoro::Task<Result<Unit>> sendAccountDeletionVerificationCode() override;
  QCoro::Task<Result<Unit>> deleteCurrentUserAccount(QString verificationCode,
                                                     std::optional<AccountDeletionReason> reason,
                                                     std::optional<QString> reasonText) override;
  QCoro::Task<Result<std::optional<RefreshTokenResponse>>> triggerCacheWarmup(
      CacheWarmupRequest request, AuthSessionScope scope = {}) override;

 private:
  // Shared, because running operations hold their own reference and may outlast the service.
  std::shared_ptr<UserRepository> repository_;
  // A snapshot taken at construction; changed app info needs a new service.
  AppInfoEntity appInfo_;
  TimeZoneLookup timeZone_;
};

extern const Provider<std::shared_ptr<UserService>> userServiceProvider;

}  // namespace zorva
