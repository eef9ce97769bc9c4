/*
 * Keeps a local copy of the signed-in user and their devices in step with the server, and forwards
 * account actions to it. A refresh runs from refreshWithLock through fetchAndInsert to
 * storeSummary, which writes user and devices in one transaction. The auth session revision is
 * fixed before the request and checked again before a summary is stored, so an answer fetched for
 * an earlier session is discarded. cacheUpdatedAt_ and cacheUpdatedRevision_ record the last
 * write, and refreshIfNeeded uses them to skip a refresh that comes too soon.
 */
#include "feature/user/data/user_repository.h"

#include <stdexcept>

#include "core/data/repository_errors.h"
#include "core/database/app_database_provider.h"
#include "core/error/app_failures.h"
#include "core/network/auth_notifier.h"
#include "core/network/token_headers.h"

namespace zorva {
namespace {

// msecsTo counts whole milliseconds, so a gap of 1500 ms gives 1500000 microseconds. The result is
// negative when the second time is the earlier one.
std::chrono::microseconds between(const QDateTime& from, const QDateTime& to) {
  return std::chrono::microseconds(from.msecsTo(to) * 1000);
}

}  // namespace

// dao_ is built from the member database_, because the parameter has been moved from by then. This
// relies on database_ being declared before dao_ in the class.
UserRepositoryImpl::UserRepositoryImpl(Ref ref, std::shared_ptr<UserApi> api,
                                       std::shared_ptr<db::AppDatabase> database,
                                       std::shared_ptr<DeviceRepository> devices)
    : ref_(std::move(ref)),
      api_(std::move(api)),
      database_(std::move(database)),
      devices_(std::move(devices)),
      dao_(*database_) {}

// A revision given by the caller wins, so an operation begun under one session stays tied to it.
int UserRepositoryImpl::expectedSessionRevision(const AuthSessionScope& scope) const {
  if (scope.expectedRevision) return *scope.expectedRevision;
  return ref_.read(authNotifierProvider.notifier())->authSessionRevision();
}

bool UserRepositoryImpl::isCurrentSession(int revision) const {
  return ref_.read(authSessionMutationGateProvider)->isCurrent(revision);
}

UserModel UserRepositoryImpl::requireCurrentSession(UserModel user, int revision) const {
  if (!isCurrentSession(revision)) throw std::logic_error("Discarded cached user from a stale auth session.");
  return user;
}

// Serves the stored user while it is fresh; otherwise it tries a refresh and falls back to the
// stored copy if that fails. The stored user is read first, so an error in that read ends the call
// before a refresh is tried.
QCoro::Task<UserModel> UserRepositoryImpl::getUser(AuthSessionScope scope) {
  const int revision = expectedSessionRevision(scope);
  std::exception_ptr error;
  try {
    const UserModel stored = dao_.getUserModel();
    if (isFresh(dao_.getCacheAge())) co_return requireCurrentSession(stored, revision);
    std::optional<UserModel> fresh;
    std::exception_ptr refreshError;
    // This inner try keeps a failed refresh, or a failed read after it, away from the outer catch,
    // so the error is logged and the stored copy can still be returned.
    try {
      co_await refreshWithLock(revision);
      fresh = dao_.getUserModel();
    } catch (...) {
      refreshError = std::current_exception();
    }
    if (refreshError) {
      logger().warning("Failed to refresh, using cached data: " + LogError(refreshError).text());
      co_return requireCurrentSession(stored, revision);
    }
    co_return requireCurrentSession(*fresh, revision);
  } catch (...) {
    error = std::current_exception();
  }
  throwUnexpected(error);
}

QCoro::Task<> UserRepositoryImpl::refresh(AuthSessionScope scope) {
  const int revision = expectedSessionRevision(scope);
  logger().debug("Refresh: ignoring cache and time constraints");
  co_await refreshWithLock(revision);
}

QCoro::Task<> UserRepositoryImpl::refreshIfNeeded(AuthSessionScope scope) {
  const QDateTime now = database_->now();
  const int revision = expectedSessionRevision(scope);
  // The skip needs a write under the same revision. After a session change, or once
  // clearAuthenticatedSnapshot has emptied both marks, the refresh goes ahead however recent the
  // last one was.
  if (cacheUpdatedRevision_ == revision && cacheUpdatedAt_ && isTooSoon(between(*cacheUpdatedAt_, now))) {
    logger().debug("Skipping refresh: too soon");
    co_return;
  }
  co_await refreshWithLock(revision);
}

QCoro::Task<> UserRepositoryImpl::refreshWithLock(int revision) {
  // The guard lives until the coroutine ends, so the lock is held across both the request and the
  // write. A caller that had to wait then makes its own request and does not reuse the earlier
  // result.
  auto guard = co_await refreshLock_.lock();
  co_await fetchAndInsert(revision);
}

QCoro::Task<> UserRepositoryImpl::fetchAndInsert(int revision) {
  std::exception_ptr error;
  try {
    // The session may have changed during the wait for the lock, so this check spares a request
    // for a revision that is no longer current.
    if (!isCurrentSession(revision)) throw std::logic_error("Discarded a queued stale user refresh.");
    auto summary = co_await api_->getSummary(revision);
    co_await storeSummary(std::move(summary), revision);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

QCoro::Task<> UserRepositoryImpl::storeSummary(UserLoginResponseDto summary, int revision) {
  // Converted before the gate and the transaction, so a value that fromDto rejects leaves the
  // database as it was.
  UserModel user = UserModel::fromDto(summary);
  std::vector<DeviceModel> devices;
  for (const auto& d : summary.devices) devices.push_back(DeviceModel::fromDto(d));
  auto gate = ref_.read(authSessionMutationGateProvider);
  // The lambda is not a coroutine itself. It passes copies of user and devices to the static
  // writeSummary, whose own frame keeps them, so the write does not depend on the lambda's
  // captures staying alive.
  const bool ran = co_await gate->runIfCurrentVoid(
      revision, [this, user, devices, revision] { return writeSummary(this, user, devices, revision); });
  if (!ran) {
    throw FailureException(InfraFailure::unexpected(
        std::make_exception_ptr(std::logic_error("Discarded user summary from a stale auth session."))));
  }
}

QCoro::Task<> UserRepositoryImpl::writeSummary(UserRepositoryImpl* self, UserModel user,
                                               std::vector<DeviceModel> devices, int revision) {
  self->database_->transaction([&] {
    self->dao_.replaceUser(user);
    self->devices_->saveDevices(devices);
  });
  // Comes after the transaction, so a write that throws does not make the cache look new.
  self->markCacheUpdated(revision);
  co_return;
}

void UserRepositoryImpl::markCacheUpdated(std::optional<int> revision) {
  cacheUpdatedAt_ = database_->now();
  cacheUpdatedRevision_ = revision ? *revision : expectedSessionRevision({});
}

// Takes neither the refresh lock nor a freshness check and, unlike getUser, passes a failed
// request on to the caller instead of returning stored data.
QCoro::Task<UserModel> UserRepositoryImpl::getSummary(AuthSessionScope scope) {
  const int revision = expectedSessionRevision(scope);
  std::exception_ptr error;
  try {
    auto summary = co_await api_->getSummary(revision);
    co_await storeSummary(std::move(summary), revision);
    co_return dao_.getUserModel();
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
}

QCoro::Task<std::optional<RefreshTokenResponse>> UserRepositoryImpl::triggerCacheWarmup(
    CacheWarmupRequest request, AuthSessionScope scope) {
  const int revision = expectedSessionRevision(scope);
  std::exception_ptr error;
  try {
    const auto cookie = refreshTokenCookieHeaderValue(request.refreshToken);
    const auto response = co_await api_->triggerCacheWarmup(cookie, request, revision);
    // Status 204 means an answer without content, so the caller gets nullopt instead of new
    // tokens.
    if (response.statusCode == 204) co_return std::nullopt;
    co_return refreshTokenResponseFromHeaders(response, request.refreshToken);
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
}

QCoro::Task<> UserRepositoryImpl::replaceAuthenticatedSnapshot(UserModel user,
                                                               std::vector<DeviceModel> devices) {
  try {
    database_->transaction([&] {
      dao_.replaceUser(user);
      devices_->saveDevices(devices);
    });
    markCacheUpdated(std::nullopt);
  } catch (...) {
    throwUnexpected(std::current_exception());
  }
  co_return;
}

QCoro::Task<> UserRepositoryImpl::clearAuthenticatedSnapshot() {
  try {
    database_->transaction([&] {
      dao_.clearUser();
      devices_->saveDevices({});
    });
    // The marks are cleared with the data, so that refreshIfNeeded cannot skip the next refresh
    // because of a user who is gone.
    cacheUpdatedAt_.reset();
    cacheUpdatedRevision_.reset();
  } catch (...) {
    throwUnexpected(std::current_exception());
  }
  co_return;
}

// Changes the name on the server only; the stored user keeps the old one until it is next written.
QCoro::Task<> UserRepositoryImpl::updateUsername(UpdateUsernameRequest request) {
  std::exception_ptr error;
  try {
    co_await api_->updateUsername(request);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

QCoro::Task<> UserRepositoryImpl::updateLanguage(UpdateLanguageRequest request, AuthSessionScope scope) {
  const int revision = expectedSessionRevision(scope);
  std::exception_ptr error;
  try {
    co_await api_->updateLanguage(request, revision);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

QCoro::Task<std::int64_t> UserRepositoryImpl::uploadAvatarImage(QString filePath) {
  std::optional<UserImageCreateResponse> answer;
  std::exception_ptr error;
  try {
    answer = co_await api_->uploadImage(wireName(ImageType::avatar), {filePath});
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
  // Placed after the catch, so this failure is thrown as it is and does not pass through
  // throwRepositoryFailure. It also keeps front() below from being called on an empty list.
  if (answer->images.empty()) {
    throw FailureException(InfraFailure::unexpected(
        std::make_exception_ptr(std::runtime_error("Upload failed: no image returned")), makeStackTrace({})));
  }
  co_return answer->images.front().id;
}

QCoro::Task<AvatarUploadResponse> UserRepositoryImpl::updateAvatar(UpdateAvatarRequest request) {
  std::exception_ptr error;
  try {
    const auto answer = co_await api_->updateAvatar(request);
    // Read after the request has finished, so changes stored during the wait are kept and only
    // avatarPath is replaced.
    UserModel user = dao_.getUserModel();
    user.avatarPath = answer.avatarUrl;
    co_await cacheUserInfo(user);
    co_return answer;
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error, false);
}

// Saves the user without touching the devices but still marks the cache as updated, so
// refreshIfNeeded may skip a refresh soon afterwards.
QCoro::Task<> UserRepositoryImpl::cacheUserInfo(UserModel user) {
  try {
    dao_.saveUser(user);
    markCacheUpdated(std::nullopt);
  } catch (...) {
    throwUnexpected(std::current_exception());
  }
  co_return;
}

QCoro::Task<> UserRepositoryImpl::sendAccountDeletionVerificationCode() {
  std::exception_ptr error;
  try {
    co_await api_->sendAccountDeletionVerificationCode();
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

// Only asks the server; removing the local copy is the work of clearAuthenticatedSnapshot.
QCoro::Task<> UserRepositoryImpl::deleteCurrentUserAccount(ConfirmAccountDeletionRequest request) {
  std::exception_ptr error;
  try {
    co_await api_->deleteCurrentUserAccount(request);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

// The repository receives the ref as well as its dependencies, because the session revision has to
// be read at each call and not once at creation.
const Provider<std::shared_ptr<UserRepository>> userRepositoryProvider(
    "userRepositoryProvider", [](Ref ref) -> std::shared_ptr<UserRepository> {
      return std::make_shared<UserRepositoryImpl>(ref, ref.read(userApiProvider),
                                                  ref.read(db::appDatabaseProvider),
                                                  ref.read(deviceRepositoryProvider));
    });

}  // namespace zorva
