/*
 * Declares the repository interface for the signed-in user and the class that implements it. The
 * implementation joins a remote API, a local database read through a DAO, and the device
 * repository. Methods that take a scope share the session revision as a common thread: private
 * helpers pass it along as a plain int from the fetch to the write. Freshness is judged from
 * durations by two static predicates, while the time and revision of the last store are held as
 * members. Consumers reach the object through the provider at the end, which exposes only the
 * interface.
 */
#pragma once

#include <QDateTime>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/app_database.h"
#include "core/logger/logger.h"
#include "core/network/auth_session_gate.h"
#include "feature/device/data/device_repository.h"
#include "feature/user/data/user_api.h"
#include "feature/user/data/user_dao.h"
#include "platform/async/async_mutex.h"

namespace zorva {

// The signed-in user's record and bound devices, kept in step with the
// backend's summary. Operations throw FailureException. Operations that take a
// scope work for the scope's session revision (else the current one).
class UserRepository {
 public:
  virtual ~UserRepository() = default;
  virtual QCoro::Task<UserModel> getUser(AuthSessionScope scope = {}) = 0;
  virtual QCoro::Task<> refresh(AuthSessionScope scope = {}) = 0;
  virtual QCoro::Task<> refreshIfNeeded(AuthSessionScope scope = {}) = 0;
  virtual QCoro::Task<UserModel> getSummary(AuthSessionScope scope = {}) = 0;
  virtual Stream<UserModel> watchUser() = 0;
  // An empty optional is an ordinary outcome, separate from a failure, which is thrown, so callers
  // must check for it before using tokens.
  virtual QCoro::Task<std::optional<RefreshTokenResponse>> triggerCacheWarmup(
      CacheWarmupRequest request, AuthSessionScope scope = {}) = 0;
  virtual QCoro::Task<> replaceAuthenticatedSnapshot(UserModel user, std::vector<DeviceModel> devices) = 0;
  virtual QCoro::Task<> clearAuthenticatedSnapshot() = 0;
  virtual QCoro::Task<> updateUsername(UpdateUsernameRequest request) = 0;
  virtual QCoro::Task<> updateLanguage(UpdateLanguageRequest request, AuthSessionScope scope = {}) = 0;
  // The returned id is what UpdateAvatarRequest::imageAssetId carries, so the upload has to finish
  // before updateAvatar can be called.
  virtual QCoro::Task<std::int64_t> uploadAvatarImage(QString filePath) = 0;
  virtual QCoro::Task<AvatarUploadResponse> updateAvatar(UpdateAvatarRequest request) = 0;
  virtual QCoro::Task<> cacheUserInfo(UserModel user) = 0;
  virtual QCoro::Task<> sendAccountDeletionVerificationCode() = 0;
  virtual QCoro::Task<> deleteCurrentUserAccount(ConfirmAccountDeletionRequest request) = 0;
};

class UserRepositoryImpl : public UserRepository, public InfraLogger<UserRepositoryImpl> {
 public:
  // The stored user counts as fresh up to this age, inclusive.
  static constexpr std::chrono::microseconds kFreshFor{21'600'000'000};
  // refreshIfNeeded fetches at most this often per session.
  static constexpr std::chrono::microseconds kMinRefreshInterval{300'000'000};
  // The limit is 21,600,000,000 µs, or 6 hours. An age of exactly 6 hours is still fresh and one
  // microsecond more is not; a negative age, as after the clock is set back, also counts as fresh.
  static bool isFresh(std::chrono::microseconds age) { return age <= kFreshFor; }
  // The limit is 300,000,000 µs, or 5 minutes, and the comparison is strict: 4 min 59 s is too
  // soon, exactly 5 min is not.
  static bool isTooSoon(std::chrono::microseconds sinceStore) { return sinceStore < kMinRefreshInterval; }

  UserRepositoryImpl(Ref ref, std::shared_ptr<UserApi> api, std::shared_ptr<db::AppDatabase> database,
                     std::shared_ptr<DeviceRepository> devices);

  QCoro::Task<UserModel> getUser(AuthSessionScope scope = {}) override;
  QCoro::Task<> refresh(AuthSessionScope scope = {}) override;
  QCoro::Task<> refreshIfNeeded(AuthSessionScope scope = {}) override;
  QCoro::Task<UserModel> getSummary(AuthSessionScope scope = {}) override;
  // Passes on the DAO's stream directly, with no scope or session check at this level.
  Stream<UserModel> watchUser() override { return dao_.watchUserModel(); }
  QCoro::Task<std::optional<RefreshTokenResponse>> triggerCacheWarmup(CacheWarmupRequest request,
                                                                      AuthSessionScope scope = {}) override;
  QCoro::Task<> replaceAuthenticatedSnapshot(UserModel user, std::vector<DeviceModel> devices) override;
  QCoro::Task<> clearAuthenticatedSnapshot() override;
  QCoro::Task<> updateUsername(UpdateUsernameRequest request) override;
  QCoro::Task<> updateLanguage(UpdateLanguageRequest request, AuthSessionScope scope = {}) override;
  QCoro::Task<std::int64_t> uploadAvatarImage(QString filePath) override;
  QCoro::Task<AvatarUploadResponse> updateAvatar(UpdateAvatarRequest request) override;
  QCoro::Task<> cacheUserInfo(UserModel user) override;
  QCoro::Task<> sendAccountDeletionVerificationCode() override;
  QCoro::Task<> deleteCurrentUserAccount(ConfirmAccountDeletionRequest request) override;

 private:
  int expectedSessionRevision(const AuthSessionScope& scope) const;
  bool isCurrentSession(int revision) const;
  UserModel requireCurrentSession(UserModel user, int revision) const;
  QCoro::Task<> refreshWithLock(int revision);
  QCoro::Task<> fetchAndInsert(int revision);
  QCoro::Task<> storeSummary(UserLoginResponseDto summary, int revision);
  // Being static, it reaches the repository's state only through self, a raw pointer, so the
  // repository must stay alive until the task ends.
  static QCoro::Task<> writeSummary(UserRepositoryImpl* self, UserModel user,
                                    std::vector<DeviceModel> devices, int revision);
  void markCacheUpdated(std::optional<int> revision);

  Ref ref_;
  std::shared_ptr<UserApi> api_;
  std::shared_ptr<db::AppDatabase> database_;
  std::shared_ptr<DeviceRepository> devices_;
  UserDao dao_;
  AsyncMutex refreshLock_;
  // Empty means no time is recorded, which keeps that state apart from any real age.
  std::optional<QDateTime> cacheUpdatedAt_;
  std::optional<int> cacheUpdatedRevision_;
};

extern const Provider<std::shared_ptr<UserRepository>> userRepositoryProvider;

}  // namespace zorva
