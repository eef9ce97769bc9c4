/*
 * Wraps each repository operation in ServiceErrorHandler, so callers get a Result instead of an
 * exception. Operations without a value are adapted to Unit first. Two operations do more than
 * forward: the avatar upload chains two repository calls, and the account deletion builds its
 * request from app info, time zone and the user's input. The provider at the end assembles the
 * service from its dependencies.
 */
#include "feature/user/data/user_service.h"

#include "core/app_info/app_info.h"
#include "core/error/service_error_handler.h"

namespace zorva {
namespace {

// Gives a task without a value the Unit result that safeCall<Unit> needs. An exception from the
// awaited work passes through co_await and so still reaches safeCall.
QCoro::Task<Unit> done(QCoro::Task<> work) {
  co_await std::move(work);
  co_return Unit{};
}

// The calls must run in this order because the second needs the id the first returns. If the
// upload throws, the avatar is not set; if the second call throws, the image has already been
// uploaded.
QCoro::Task<Unit> uploadThenSet(std::shared_ptr<UserRepository> repository, QString path) {
  const std::int64_t id = co_await repository->uploadAvatarImage(path);
  co_await repository->updateAvatar(UpdateAvatarRequest{id});
  co_return Unit{};
}

// All arguments are taken by value, so the coroutine frame owns them across the suspension, even
// if the service goes away meanwhile.
QCoro::Task<Unit> sendDeletion(std::shared_ptr<UserRepository> repository, AppInfoEntity info,
                               TimeZoneLookup tz, QString code, std::optional<AccountDeletionReason> reason,
                               std::optional<QString> reasonText) {
  ConfirmAccountDeletionRequest r;
  // The lookup is called for each request, so the body carries the zone it reports at that moment
  // and not the one at service creation.
  r.tzid = tz();
  // This throws for a build number that is not an integer. That happens inside the coroutine and
  // before the repository call, so no deletion request is sent and the exception surfaces where
  // the task is awaited.
  r.appVersionCode = positiveVersionCode(info.buildNumber);
  r.appVersionName = info.version;
  r.deletionReason = reason;
  r.deletionReasonText = reasonText;
  r.deviceIdentifier = info.deviceIdentifier;
  r.deviceModel = info.deviceModel;
  r.distributionChannel = resolveAccountDeletionDistributionChannel(info);
  r.osType = OsType::windows;
  r.osVersion = info.operatingSystemVersion;
  r.verificationCode = code;
  co_await repository->deleteCurrentUserAccount(r);
  co_return Unit{};
}

}  // namespace

QString resolveAccountDeletionDistributionChannel(const AppInfoEntity& appInfo) {
  switch (appInfo.release) {
    case DistributionChannel::dev:
      return "DEV";
    case DistributionChannel::androidGooglePlay:
      return "ANDROID_GOOGLE_PLAY";
    case DistributionChannel::androidGooglePlayTest:
      return "ANDROID_GOOGLE_PLAY_TEST";
    case DistributionChannel::androidOther:
      return "APK";
    case DistributionChannel::iosAppStore:
      return "APP_STORE";
    case DistributionChannel::iosTestflight:
      return "IOS_TESTFLIGHT";
    case DistributionChannel::macAppStore:
      return "MAC_APP_STORE";
    case DistributionChannel::macTestflight:
      return "MAC_TESTFLIGHT";
    case DistributionChannel::macOther:
      return "DMG";
    case DistributionChannel::desktopOther:
      // Leaves the switch for the shared fallback below. With no default label, compilers can warn
      // when a new channel is added but not handled here.
      break;
  }
  return "EXE";
}

std::optional<std::int64_t> positiveVersionCode(const QString& buildNumber) {
  bool ok = false;
  // Surrounding spaces are accepted: " 42 " gives 42, while "0" and "-3" give no code. Empty text,
  // "1.2" and numbers beyond 64 bits leave ok false and throw.
  const qlonglong n = buildNumber.trimmed().toLongLong(&ok);
  if (!ok) throw std::invalid_argument("the build number is not an integer");
  if (n <= 0) return std::nullopt;
  return n;
}

QCoro::Task<Result<UserModel>> UserServiceImpl::getUser(AuthSessionScope scope) {
  // The local copy lives in the coroutine frame and keeps the repository alive while the call is
  // suspended, even if this service is destroyed. The other methods copy it for the same reason.
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<UserModel>(
      [repository, scope] { return repository->getUser(scope); });
}

QCoro::Task<Result<UserModel>> UserServiceImpl::getSummary(AuthSessionScope scope) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<UserModel>(
      [repository, scope] { return repository->getSummary(scope); });
}

QCoro::Task<Result<Unit>> UserServiceImpl::refresh(AuthSessionScope scope) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, scope] { return done(repository->refresh(scope)); });
}

QCoro::Task<Result<Unit>> UserServiceImpl::refreshIfNeeded(AuthSessionScope scope) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, scope] { return done(repository->refreshIfNeeded(scope)); });
}

Stream<Result<UserModel>> UserServiceImpl::watchUser() {
  // The factory lambda holds its own reference, so it does not depend on this service when it is
  // run.
  auto repository = repository_;
  return ServiceErrorHandler::safeStream<UserModel>([repository] { return repository->watchUser(); });
}

QCoro::Task<Result<Unit>> UserServiceImpl::updateUsername(UpdateUsernameRequest request) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, request] { return done(repository->updateUsername(request)); });
}

QCoro::Task<Result<Unit>> UserServiceImpl::updateLanguage(UpdateLanguageRequest request,
                                                          AuthSessionScope scope) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, request, scope] { return done(repository->updateLanguage(request, scope)); });
}

QCoro::Task<Result<Unit>> UserServiceImpl::uploadAvatar(QString filePath) {
  auto repository = repository_;
  // Both steps run inside a single safeCall, so the caller gets one Result and cannot tell from
  // its type which step failed.
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, filePath] { return uploadThenSet(repository, filePath); });
}

QCoro::Task<Result<Unit>> UserServiceImpl::sendAccountDeletionVerificationCode() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository] { return done(repository->sendAccountDeletionVerificationCode()); });
}

QCoro::Task<Result<Unit>> UserServiceImpl::deleteCurrentUserAccount(
    QString verificationCode, std::optional<AccountDeletionReason> reason,
    std::optional<QString> reasonText) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, info = appInfo_, tz = timeZone_, verificationCode, reason, reasonText] {
        return sendDeletion(repository, info, tz, verificationCode, reason, reasonText);
      });
}

QCoro::Task<Result<std::optional<RefreshTokenResponse>>> UserServiceImpl::triggerCacheWarmup(
    CacheWarmupRequest request, AuthSessionScope scope) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<std::optional<RefreshTokenResponse>>(
      [repository, request, scope] { return repository->triggerCacheWarmup(request, scope); });
}

const Provider<std::shared_ptr<UserService>> userServiceProvider(
    "userServiceProvider", [](Ref ref) -> std::shared_ptr<UserService> {
      // requireValue needs the app info to be loaded already, so this provider must not be read
      // before startup has resolved it. App info is watched, while the repository and time zone
      // lookup are only read.
      const AppInfoEntity info = ref.watch(appInfoProvider).requireValue();
      return std::make_shared<UserServiceImpl>(ref.read(userRepositoryProvider), info,
                                               ref.read(localTimeZoneProvider));
    });

}  // namespace zorva
