/*
 * Keeps the signed-in user as asynchronous state and carries out the account changes. Each build
 * makes a Run, which start() connects to the service's user stream; drain() takes the queued items
 * one at a time to Run::deliver(), where the first completes build() and later ones replace the
 * state. Disposal marks the Run dead, and start() and drain() test that mark after their waits.
 * Account changes go through the user service, and their failures are shown as toasts.
 */
#include "feature/user/presentation/user_controller.h"

#include <deque>

#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/toast/toasts.h"
#include "feature/app_icon/app_icon_sync.h"
#include "platform/async/completer.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

// Ends a build that a newer one replaced; its result is dropped unseen.
struct BuildSuperseded : std::runtime_error {
  BuildSuperseded() : std::runtime_error("the user controller was rebuilt") {}
};

// Waits for two microtasks in turn; the second is scheduled only once the first has completed. The
// lambda completes its own copy of the Completer, so this relies on copies sharing one completion.
QCoro::Task<> yieldToMicrotasks() {
  for (int i = 0; i < 2; ++i) {
    Completer<> hop;
    scheduleMicrotask([hop]() mutable { hop.complete(); });
    co_await hop.wait();
  }
}

}  // namespace

// One build: its first user completes build(), later users replace the state.
struct UserController::Run {
  // Weak, so that a coroutine still holding the run does not keep the controller alive.
  std::weak_ptr<UserController> self;
  Completer<UserModel> first;
  // Set before `first` is completed, by deliver() or by the failure path in start(), so that only
  // one of them settles it.
  bool firstDelivered = false;
  bool alive = true;
  bool draining = false;
  Subscription subscription;
  std::deque<Result<UserModel>> queue;
  AppIconSyncForUser syncIcon;

  void deliver(const Result<UserModel>& item) {
    if (!firstDelivered) {
      firstDelivered = true;
      if (item.isError()) {
        first.completeError(FailureException(item.failureOrNull()));
      } else {
        first.complete(item.value());
      }
      return;
    }
    // The controller may be gone while a drain still holds the run; the item is then dropped.
    auto s = self.lock();
    if (!s) return;
    if (item.isError()) {
      s->setState(
          AsyncValue<UserModel>::error(std::make_exception_ptr(FailureException(item.failureOrNull()))));
    } else {
      s->setState(AsyncValue<UserModel>::data(item.value()));
    }
  }
};

QCoro::Task<UserModel> UserController::build() {
  auto run = std::make_shared<Run>();
  // Yields a usable pointer only while a shared_ptr owns the controller; with an empty one,
  // deliver() would drop every item after the first.
  run->self = weak_from_this();
  ref().watch(authNotifierProvider);
  // A rebuild keeps the last user as the loading state's previous value; the
  // previous account's user must not show while the next one's loads.
  const int session = ref().read(authNotifierProvider.notifier())->authSessionRevision();
  // With builtForSession_ at 3 and a revision of 4, the state becomes plain loading; a rebuild
  // still at 4 skips this and keeps the previous user.
  if (session != builtForSession_) setState(AsyncValue<UserModel>::loading());
  builtForSession_ = session;
  // Clearing `alive` stops start() and drain() at their next check, and completing `first`
  // releases a build that is still waiting for its user.
  ref().onDispose([run] {
    run->alive = false;
    run->subscription.cancel();
    run->first.completeError(BuildSuperseded());
  });
  // Runs beside build(), which waits for `first` alone. When signed out, start() returns without
  // completing it, so the build stays pending until it is disposed.
  startTask("user_controller: start", start(run, &ref().container()));
  auto first = run->first;
  co_return co_await first.wait();
}

// Static, and given the run and the container, so that nothing here touches the controller after a
// wait.
QCoro::Task<> UserController::start(std::shared_ptr<Run> run, ProviderContainer* c) {
  std::exception_ptr error;
  try {
    const AuthState auth = co_await readFuture(*c, authNotifierProvider);
    // Signed out: no user, and nothing more until the next authentication change.
    if (!run->alive || !auth.isAuthenticated) co_return;
    auto notifier = c->read(authNotifierProvider.notifier());
    const int revision = notifier->authSessionRevision();
    auto service = c->read(userServiceProvider);
    // Set before the subscription below, because drain() reads it for each item.
    run->syncIcon = c->read(appIconSyncForUserProvider);
    // Its outcome is not needed: offline, the stored user is still shown.
    co_await service->refreshIfNeeded(AuthSessionScope{revision});
    // The session may change during the refresh, say from revision 5 to 6; subscribing then would
    // tie this run to the wrong session.
    if (!run->alive || notifier->authSessionRevision() != revision) co_return;
    // The run owns the subscription, so a callback owning the run would form a cycle that keeps
    // both alive.
    std::weak_ptr<Run> weak = run;
    run->subscription = service->watchUser().listen([weak](const Result<UserModel>& item) {
      auto r = weak.lock();
      if (!r || !r->alive) return;
      r->queue.push_back(item);
      startTask("user_controller: drain", drain(r));
    });
  } catch (...) {
    error = std::current_exception();
  }
  // Without this a failure before the first user would leave build() waiting. Once a user was
  // delivered or the run disposed, the error is dropped.
  if (error && run->alive && !run->firstDelivered) {
    run->firstDelivered = true;
    run->first.completeError(error);
  }
}

QCoro::Task<> UserController::drain(std::shared_ptr<Run> run) {
  // One drain works at a time, which keeps the items in order. An item queued while it waits is
  // picked up by its loop, so the second call can return at once.
  if (run->draining) co_return;
  run->draining = true;
  while (run->alive && !run->queue.empty()) {
    const Result<UserModel> item = run->queue.front();
    run->queue.pop_front();
    if (item.isSuccess() && run->syncIcon) {
      // The user is delivered only after the icon sync has finished; a disposal during that wait
      // drops the item.
      co_await run->syncIcon(item.value());
      if (!run->alive) break;
    }
    const bool wasFirst = !run->firstDelivered;
    run->deliver(item);
    // Let the first value settle before a later one can replace it.
    if (wasFirst) co_await yieldToMicrotasks();
  }
  run->draining = false;
}

void UserController::showFailure(const Failure& failure) const {
  showFailureToast(failure, *ref().container().read(translationsProvider));
}

QCoro::Task<> UserController::refresh() {
  auto service = ref().container().read(userServiceProvider);
  co_await service->refresh();
}

QCoro::Task<Result<Unit>> UserController::updateUsername(QString username) {
  auto service = ref().container().read(userServiceProvider);
  const auto result = co_await service->updateUsername(UpdateUsernameRequest{username});
  if (result.isError()) {
    showFailure(result.failure());
    co_return result;
  }
  // Runs only after a successful change, and its outcome does not alter the result returned.
  co_await refresh();
  co_return result;
}

QCoro::Task<Result<Unit>> UserController::uploadAvatar(QString imagePath) {
  auto service = ref().container().read(userServiceProvider);
  const auto result = co_await service->uploadAvatar(imagePath);
  if (result.isError()) showFailure(result.failure());
  co_return result;
}

QCoro::Task<Result<Unit>> UserController::sendAccountDeletionVerificationCode() {
  auto service = ref().container().read(userServiceProvider);
  const auto result = co_await service->sendAccountDeletionVerificationCode();
  if (result.isError()) showFailure(result.failure());
  co_return result;
}

QCoro::Task<Result<Unit>> UserController::deleteCurrentUserAccount(
    QString verificationCode, std::optional<AccountDeletionReason> reason,
    std::optional<QString> reasonText) {
  auto service = ref().container().read(userServiceProvider);
  const auto result = co_await service->deleteCurrentUserAccount(verificationCode, reason, reasonText);
  if (result.isError()) {
    showFailure(result.failure());
    co_return result;
  }
  // The session is ended only once the service reports the deletion as done; the caller then gets
  // the result of the teardown, not that of the deletion.
  co_return co_await clearAuthenticatedSession();
}

QCoro::Task<Result<Unit>> UserController::clearAuthenticatedSession() {
  // Keep what the teardown needs: it rebuilds this controller on the way.
  ProviderContainer& c = ref().container();
  auto translations = c.read(translationsProvider);
  auto session = c.read(authSessionServiceProvider);
  const auto result = co_await session->terminate(std::nullopt, std::nullopt);
  if (result.isError()) showFailureToast(result.failure(), *translations);
  co_return result;
}

const AsyncNotifierProvider<UserController> userControllerProvider("userControllerProvider");

}  // namespace zorva
