/*
 * Runs the sign-up use cases and wraps each in ServiceErrorHandler::safeCall, so callers get a
 * Result. Requests are completed here with the locale, application information and time zone.
 * Verification goes on from the server's answer to local storage: verify fetches the session, then
 * storeSession writes the user snapshot and the tokens inside the mutation gate, undoing the
 * snapshot if the tokens cannot be saved.
 */
#include "feature/sign_up/data/sign_up_service.h"

#include "core/app_info/app_info.h"
#include "core/error/service_error_handler.h"
#include "core/localization/locale_preferences.h"
#include "core/network/auth_session_gate.h"
#include "core/network/token_service.h"
#include "feature/user/data/user_repository.h"
#include "platform/os/time_zone.h"

namespace zorva {
namespace {

// Gives a Task<> a Unit value so that it fits safeCall<Unit>; an exception from work passes
// through unchanged.
QCoro::Task<Unit> done(QCoro::Task<> work) {
  co_await std::move(work);
  co_return Unit{};
}

Language languageOf(AppLocale locale) {
  switch (locale) {
    case AppLocale::zhHans:
      return Language::zhHans;
    case AppLocale::en:
      return Language::en;
    case AppLocale::ru:
      return Language::ru;
    case AppLocale::zhHant:
      return Language::zhHant;
  }
  return Language::en;
}

// The loaded application information; throws while it is still loading.
AppInfoEntity loadedAppInfo(const Ref& ref) { return ref.read(appInfoProvider).requireValue(); }

// Spaces around the number are accepted: " 42 " gives 42. An empty text or "1.2" throws, and the
// callers get here before any request is sent.
std::int64_t versionCodeOf(const AppInfoEntity& info) {
  bool ok = false;
  const qlonglong n = info.buildNumber.trimmed().toLongLong(&ok);
  if (!ok) throw std::invalid_argument("the build number is not an integer");
  return n;
}

// Takes its arguments by value because a coroutine keeps its parameters in its frame, whereas the
// captures of the calling lambda live only as long as the lambda. osType keeps the record's
// default.
QCoro::Task<Unit> sendLogout(std::shared_ptr<SignUpRepository> repository, Ref ref) {
  const AppInfoEntity info = loadedAppInfo(ref);
  LogoutRequest r;
  r.appVersionCode = versionCodeOf(info);
  r.appVersionName = info.version;
  r.deviceModel = info.deviceModel;
  r.osVersion = info.operatingSystemVersion;
  r.tzid = ref.read(localTimeZoneProvider)();
  r.deviceIdentifier = info.deviceIdentifier;
  co_await repository->logout(r);
  co_return Unit{};
}

}  // namespace

QCoro::Task<Result<bool>> SignUpServiceImpl::checkIsNewUserByEmail(CheckIsNewUserByEmailRequest request) {
  co_return co_await ServiceErrorHandler::safeCall<bool>(
      [repository = repository_, request] { return repository->checkIsNewUserByEmail(request); });
}

QCoro::Task<Result<Unit>> SignUpServiceImpl::loginSendEmail(QString email) {
  co_return co_await ServiceErrorHandler::safeCall<Unit>([repository = repository_, email] {
    return done(repository->loginSendEmail(LoginSendEmailRequest{email}));
  });
}

QCoro::Task<Result<Unit>> SignUpServiceImpl::signupByEmail(QString email) {
  const Ref ref = ref_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>([repository = repository_, email, ref] {
    // Read at the time of the call, so a language changed since the service was made is the one
    // sent.
    const AppLocale locale = ref.read(localePreferencesProvider);
    return done(repository->signupByEmail(SignupByEmailRequest{email, languageOf(locale)}));
  });
}

QCoro::Task<Result<Unit>> SignUpServiceImpl::verifyEmail(QString email, QString code) {
  // verify gets a raw pointer, so the caller must hold the service until the task ends, as
  // SignUpController::verifyEmail does with its shared_ptr.
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [this, email, code] { return verify(this, email, code); });
}

QCoro::Task<Unit> SignUpServiceImpl::verify(SignUpServiceImpl* self, QString email, QString code) {
  const AppInfoEntity info = loadedAppInfo(self->ref_);
  EmailVerificationRequest r;
  r.appVersionCode = versionCodeOf(info);
  r.appVersionName = info.version;
  r.deviceIdentifier = info.deviceIdentifier;
  r.deviceModel = info.deviceModel;
  r.deviceType = DeviceType::desktop;
  r.email = email;
  r.osType = OsType::windows;
  r.osVersion = info.operatingSystemVersion;
  r.tzid = self->ref_.read(localTimeZoneProvider)();
  r.verificationCode = code;
  // The exchange finishes before the gate is entered, so a slow network does not hold up others
  // waiting there.
  VerifiedAuthSession session = co_await self->repository_->verifyAuthSessions(r);
  // The gate keeps sign-out and other logins from interleaving with the writes.
  auto gate = self->ref_.read(authSessionMutationGateProvider);
  co_await gate->runExclusive([self, session] { return storeSession(self, session); });
  co_return Unit{};
}

// Writes the snapshot first and the tokens second. If the tokens fail, the snapshot is cleared
// again; if the snapshot write itself throws, snapshotWritten is still false and no clearing is
// tried. The caller gets the first error, and a failed rollback is only logged.
QCoro::Task<> SignUpServiceImpl::storeSession(SignUpServiceImpl* self, VerifiedAuthSession session) {
  auto users = self->ref_.read(userRepositoryProvider);
  auto tokens = self->ref_.read(tokenServiceProvider);
  bool snapshotWritten = false;
  std::exception_ptr first;
  try {
    co_await users->replaceAuthenticatedSnapshot(session.user, session.devices);
    snapshotWritten = true;
    const auto saved = co_await tokens->saveToken(session.accessToken, session.refreshToken);
    // saveToken reports failure in its Result; throwing it brings that case to the same handler as
    // an exception.
    saved.resolveOrThrow();
  } catch (...) {
    first = std::current_exception();
  }
  if (!first) co_return;
  // The rollback stands outside the handler because co_await is not allowed inside a catch block.
  if (snapshotWritten) {
    std::exception_ptr rollback;
    try {
      co_await users->clearAuthenticatedSnapshot();
    } catch (...) {
      rollback = std::current_exception();
    }
    if (rollback) self->logger().error("Failed to roll back verified user snapshot", rollback);
  }
  std::rethrow_exception(first);
}

QCoro::Task<Result<Unit>> SignUpServiceImpl::logout() {
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository = repository_, ref = ref_] { return sendLogout(repository, ref); });
}

const Provider<std::shared_ptr<SignUpService>> signUpServiceProvider(
    "signUpServiceProvider", [](Ref ref) -> std::shared_ptr<SignUpService> {
      // The value is dropped here; storeSession reads the repository itself when it needs it.
      ref.watch(userRepositoryProvider);
      return std::make_shared<SignUpServiceImpl>(ref, ref.watch(signUpRepositoryProvider));
    });

}  // namespace zorva
