/*
 * Keeps the login state and its revision number, and takes a session down when it ends.
 * AuthNotifier derives the first state from the stored tokens and raises the revision whenever the
 * state is switched. AuthSessionService::terminate does the teardown under the mutation gate: it
 * checks the expected revision, switches the state to signed out, then clears tokens and user
 * data. Stopping the tunnel and refreshing nodes follow as detached tasks once the gate is free.
 */
#include "core/network/auth_notifier.h"

#include "core/error/app_failures.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_session_gate.h"
#include "core/network/network_settings.h"
#include "core/network/session_teardown_hooks.h"
#include "core/network/token_service.h"
#include "core/toast/toasts.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

QCoro::Task<bool> signedInOnceKnown(ContainerHandle container) {
  ProviderContainer* c = container.get();
  if (!c) co_return false;
  std::optional<AuthState> state;
  try {
    state = co_await readFuture(*c, authNotifierProvider);
  } catch (const CancelledError&) {
    // Cancellation caused by the container going away means false; any other cancellation is
    // passed on.
    if (!container.isGone()) throw;
  }
  co_return state && state->isAuthenticated;
}

const AsyncNotifierProvider<AuthNotifier> authNotifierProvider("authNotifierProvider");

const Provider<std::shared_ptr<AuthSessionService>> authSessionServiceProvider(
    "authSessionServiceProvider",
    [](Ref ref) { return std::make_shared<AuthSessionService>(ref, ref.read(networkClockProvider)); });

QCoro::Task<AuthState> AuthNotifier::build() {
  auto tokens = ref().read(tokenServiceProvider);
  auto access = co_await tokens->getAccessToken();
  auto refresh = co_await tokens->getRefreshToken();
  // Both tokens must be readable and present. An access token alone counts as signed out, since it
  // could not be renewed.
  const bool signedIn =
      access.isSuccess() && access.value().has_value() && refresh.isSuccess() && refresh.value().has_value();
  co_return AuthState{signedIn, std::nullopt};
}

void AuthNotifier::setAuthenticated() {
  auto s = state();
  // Calling this while signed in leaves the revision alone, so requests under way stay valid.
  if (s.hasValue() && s.valueOrNull()->isAuthenticated) return;
  // Raised before setState, so listeners already see the new number. Signing out and in again from
  // revision 3 gives 4, then 5, and a request stamped 3 stays stale.
  ++revision_;
  setState(AsyncValue<AuthState>::data(AuthState{true, std::nullopt}));
}

void AuthNotifier::setUnauthenticated(std::optional<LogoutReason> reason, bool showToast) {
  auto s = state();
  if (s.hasValue() && !s.valueOrNull()->isAuthenticated) return;
  ++revision_;
  setState(AsyncValue<AuthState>::data(AuthState{false, reason}));
  if (showToast && reason) showLogoutReasonToast(*reason);
}

QCoro::Task<> AuthNotifier::passiveLogout(LogoutReason reason, int expectedSessionRevision) {
  // Held for the whole coroutine, because members are used after the co_await.
  const auto self = this->self<AuthNotifier>();
  if (!isSignedIn()) co_return;
  logger().warning(QStringLiteral("passiveLogout: 执行被动登出，原因: ") + enumText(reason));
  auto service = ref().read(authSessionServiceProvider);
  const auto result = co_await service->terminate(reason, expectedSessionRevision);
  // A cleanup failure is only logged, as the user is already signed out by then.
  if (result.isError()) logger().warning("passiveLogout: local cleanup incomplete", result.failureOrNull());
}

void AuthNotifier::showLogoutReasonToast(LogoutReason reason) {
  const auto t = ref().read(translationsProvider);
  // Chosen by position in LogoutReason, so reordering its values changes the toasts without a
  // compile error.
  switch (enumIndex(reason)) {
    case 0:
      showSuccessToastNoContext(t->text("pages.auth.logoutSuccess"));
      break;
    case 1:
      showErrorToastNoContext(t->text("pages.auth.sessionExpired"));
      break;
    default:
      showWarningToastNoContext(t->text("pages.auth.sessionExpired"));
      break;
  }
}

// Returns null on success, otherwise the last failure. terminate runs this inside the gate, so
// others waiting for the gate wait through the retries too.
QCoro::Task<std::shared_ptr<const Failure>> AuthSessionService::clearTokenWithRetry() {
  auto tokens = ref_.read(tokenServiceProvider);
  std::shared_ptr<const Failure> last;
  for (int attempt = 1; attempt <= 4; ++attempt) {
    Result<Unit> r = Error<Unit>(nullptr);
    try {
      r = co_await tokens->clearToken();
    } catch (...) {
      r = Error<Unit>(
          std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(std::current_exception())));
    }
    if (r.isSuccess()) co_return std::shared_ptr<const Failure>{};
    last = r.failureOrNull();
    // Waits 1000, 2000 and 4000 ms after the first three failures, 7 seconds in all, and not after
    // the fourth. The wait stands outside the catch block, where C++ forbids co_await.
    if (attempt < 4) co_await sleepFor(*clock_, Milliseconds(1000 << (attempt - 1)));
  }
  co_return last;
}

namespace {
QCoro::Task<> teardownUnderGate(AuthSessionService* self, Ref ref, std::optional<LogoutReason> reason,
                                std::optional<int> expected, bool* terminated,
                                std::shared_ptr<const Failure>* recorded,
                                std::function<QCoro::Task<std::shared_ptr<const Failure>>()> clearTokens) {
  (void)self;
  auto notifier = ref.read(authNotifierProvider.notifier());
  auto gate = ref.read(authSessionMutationGateProvider);
  auto hooks = ref.read(sessionTeardownHooksProvider);
  // Checked inside the gate, since the session may have changed while waiting to enter. With 3
  // expected and 4 current, nothing is touched.
  if (expected && !gate->isCurrent(*expected)) co_return;
  *terminated = true;
  // Keeps the first failure; later steps still run.
  auto record = [recorded](std::shared_ptr<const Failure> f) {
    if (f && !*recorded) *recorded = std::move(f);
  };
  // Comes before the cleanup, so requests see the session as ended while data is being removed. A
  // manual logout shows no toast yet; terminate does that at the end.
  notifier->setUnauthenticated(reason, reason.has_value() && *reason != LogoutReason::manual);
  record((co_await hooks.clearNodeSessionCache()).failureOrNull());
  record(co_await clearTokens());
  // The exception is kept and recorded afterwards, so a failed wipe does not prevent the icon
  // step.
  std::exception_ptr wipeError;
  try {
    co_await hooks.clearAllUserData();
    co_await hooks.clearUserPreferences();
  } catch (...) {
    wipeError = std::current_exception();
  }
  if (wipeError) record(std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(wipeError)));
  std::exception_ptr iconError;
  try {
    co_await hooks.syncAppIconForNoUser();
  } catch (...) {
    iconError = std::current_exception();
  }
  if (iconError) record(std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(iconError)));
  hooks.invalidateNodes();
}

// Takes the callable by value so that it lives in the coroutine frame, as the detached task can
// outlive terminate.
QCoro::Task<> logStopFailure(std::function<QCoro::Task<Result<Unit>>()> stop, Logger log) {
  const auto r = co_await stop();
  if (r.isError()) log.warning("Failed to stop sing-box during session termination", r.failureOrNull());
}

QCoro::Task<> ignoreResult(std::function<QCoro::Task<Result<Unit>>()> run) { co_await run(); }
}  // namespace

QCoro::Task<Result<Unit>> AuthSessionService::terminate(std::optional<LogoutReason> reason,
                                                        std::optional<int> expectedSessionRevision) {
  bool terminated = false;
  std::shared_ptr<const Failure> recorded;
  auto gate = ref_.read(authSessionMutationGateProvider);
  auto hooks = ref_.read(sessionTeardownHooksProvider);
  // The pointers refer to locals of this coroutine, which stay valid because it awaits the gate.
  co_await gate->runExclusive([this, reason, expectedSessionRevision, t = &terminated, r = &recorded] {
    return teardownUnderGate(this, ref_, reason, expectedSessionRevision, t, r,
                             [this] { return clearTokenWithRetry(); });
  });
  if (terminated) {
    // Not awaited, so a slow or failed tunnel stop neither delays nor changes the result.
    startTask("auth_notifier: logStopFailure", logStopFailure(hooks.stopTunnel, logger()));
    startTask("auth_notifier: ignoreResult", ignoreResult(hooks.refreshNodes));
    // Returning here also skips the success toast of a manual logout.
    if (recorded) co_return Error<Unit>(recorded);
    if (reason == LogoutReason::manual)
      ref_.read(authNotifierProvider.notifier())->showLogoutReasonToast(*reason);
  }
  // Also reached when the expected revision was outdated, so success does not prove that a session
  // was ended.
  co_return Success(Unit{});
}

}  // namespace zorva
