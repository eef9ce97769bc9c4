/*
 * Renews the token pair and lets only one refresh or warm-up run at a time. Both triggers share
 * the completer: the first caller creates it and does the work, later callers wait on it and
 * return without a result of their own. The work is tied to a session revision that is checked
 * again after waits, so an answer meant for an earlier session is dropped. A success raises the
 * notifier count, which the bridge provider turns into a node refresh, while changes of the auth
 * state start and stop the timer.
 */
#include "core/network/token_refresh_controller.h"

#include <QTimeZone>

#include "core/app_info/app_info.h"
#include "core/error/app_failures.h"
#include "core/error/http_exception_mapper.h"
#include "core/error/http_failure.h"
#include "core/error/unbound_hook.h"
#include "core/network/auth_notifier.h"
#include "core/network/http_client_provider.h"
#include "core/network/network_settings.h"
#include "core/network/session_teardown_hooks.h"
#include "core/network/token_service.h"
#include "core/util/uuid_v7.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

// A null failure gives no status, because dynamic_cast on a null pointer yields null.
std::optional<int> httpStatusOf(const Failure* f) {
  if (auto h = dynamic_cast<const HttpFailure*>(f)) return h->statusCode;
  if (auto b = dynamic_cast<const BadResponseFailure*>(f)) {
    if (b->exception && b->exception->response) return b->exception->response->statusCode;
  }
  return std::nullopt;
}

// A status, when there is one, decides alone: 503 is tried again, while 401, 429 and 498 are not.
// Without one, only timeouts and connection errors of an HttpFailure qualify.
bool shouldRetryRefreshFailure(const Failure* f) {
  if (auto status = httpStatusOf(f)) return *status >= 500 && *status <= 599;
  if (auto h = dynamic_cast<const HttpFailure*>(f)) {
    return h->type == HttpErrorType::connectionTimeout || h->type == HttpErrorType::sendTimeout ||
           h->type == HttpErrorType::receiveTimeout || h->type == HttpErrorType::connectionError;
  }
  return false;
}

// Takes the function by value so that it lives in the coroutine frame while its task is awaited. A
// failed result is only logged and does not undo the token update.
QCoro::Task<> refreshNodesAfterTokenUpdate(std::function<QCoro::Task<Result<Unit>>()> refresh) {
  static const Logger log("_TokenRefreshedNodeRefreshBridgeLogger");
  const auto r = co_await refresh();
  if (r.isError()) log.warning("Node refresh after token update failed: " + r.failure().toString());
}

}  // namespace

const StateProvider<int> tokenRefreshedNotifierProvider("tokenRefreshedNotifierProvider",
                                                        [](Ref) { return 0; });

const Provider<std::shared_ptr<TokenRefreshedNodeRefreshGate>> tokenRefreshedNodeRefreshGateProvider(
    "tokenRefreshedNodeRefreshGateProvider",
    [](Ref) { return std::make_shared<TokenRefreshedNodeRefreshGate>(); });

// The bool carries no information; the listener does the work. The gate is read at each change, so
// a pause applies at once, and a change that arrives during a pause is dropped, not made up for on
// resume.
const Provider<bool> tokenRefreshedNodeRefreshBridgeProvider(
    "tokenRefreshedNodeRefreshBridgeProvider", [](Ref ref) {
      ref.listen(tokenRefreshedNotifierProvider, [ref](const auto&, const auto&) {
        if (ref.read(tokenRefreshedNodeRefreshGateProvider)->isPaused) return;
        startTask("token_refresh_controller: refreshNodesAfterTokenUpdate",
                  refreshNodesAfterTokenUpdate(ref.read(sessionTeardownHooksProvider).refreshNodes));
      });
      return true;
    });

// The user feature owns the warm-up request; the composition root binds it.
const Provider<CacheWarmupCall> cacheWarmupCallProvider(
    "cacheWarmupCallProvider", unboundHook<CacheWarmupCall>("cacheWarmupCallProvider"));

const Provider<std::shared_ptr<TokenRefreshController>> tokenRefreshControllerProvider(
    "tokenRefreshControllerProvider", [](Ref ref) {
      auto c = std::make_shared<TokenRefreshController>(ref, ref.read(networkClockProvider));
      // Weak, so that the auth listener and the dispose hook do not keep the controller alive.
      std::weak_ptr<TokenRefreshController> weak = c;
      auto apply = [weak](const AsyncValue<AuthState>& s) {
        auto self = weak.lock();
        if (!self) return;
        // A loading state stops the timer even if it still carries a signed-in value. Each settled
        // signed-in state starts a full interval anew.
        if (s.hasValue() && !s.isLoading() && s.valueOrNull()->isAuthenticated)
          self->startTimer();
        else
          self->stopTimer();
      };
      // The state present at creation is applied by hand; the listener takes care of later
      // changes.
      apply(ref.read(authNotifierProvider));
      ref.listen(authNotifierProvider,
                 [apply](const auto&, const AsyncValue<AuthState>& next) { apply(next); });
      ref.onDispose([weak] {
        if (auto self = weak.lock()) self->stopTimer();
      });
      return c;
    });

QCoro::Task<> TokenRefreshController::refreshFuture() const {
  const auto self = weak_from_this().lock();
  if (!isRefreshing()) co_return;
  // The copy keeps this wait on the completer it began with, even if the next refresh replaces the
  // member before the waiter resumes.
  auto c = *completer_;
  co_await c.wait();
}

void TokenRefreshController::markRefreshStarted() {
  if (isRefreshing()) return;
  completer_.emplace();
  logger().debug("⭕️ markRefreshStarted: 获取刷新锁 (Lock acquired)");
}

void TokenRefreshController::markRefreshCompleted() {
  if (!isRefreshing()) return;
  logger().debug("✅ markRefreshCompleted: 释放刷新锁，唤醒等待队列 (Lock released)");
  // Completes through a copy, since a woken waiter could start the next refresh and replace
  // completer_ while complete() is still at work.
  auto c = *completer_;
  c.complete();
}

void TokenRefreshController::startTimer() {
  // The old timer goes first, so repeated starts do not leave two running.
  timer_.cancel();
  std::weak_ptr<ElementBase> unused;
  timer_ = clock_->startTimer(
      Milliseconds(840'000),
      [this] {
        if (ref_.read(authNotifierProvider.notifier())->isSignedIn()) {
          startTask("token_refresh_controller: triggerCentralizedRefresh", triggerCentralizedRefresh());
        } else {
          logger().debug("Token refresh timer skipped: lifecycle/auth not eligible");
        }
      },
      true);
}

void TokenRefreshController::stopTimer() { timer_.cancel(); }

bool TokenRefreshController::isCurrent(int revision) const {
  return ref_.read(authNotifierProvider.notifier())->authSessionRevision() == revision;
}

// Also clears the deadline once it is reached: a pause set at 12:00:00 for 10 s blocks until just
// before 12:00:10.
bool TokenRefreshController::blockedByRateLimit() {
  if (!rateLimitedUntil_) return false;
  if (clock_->now() < *rateLimitedUntil_) return true;
  rateLimitedUntil_.reset();
  return false;
}

// Returns normally after a skipped, awaited or failed refresh as well as after a good one, so a
// caller cannot take its return as proof of new tokens. Without an expected revision the current
// one is used.
QCoro::Task<> TokenRefreshController::triggerCentralizedRefresh(std::optional<int> expectedSessionRevision) {
  const auto self = weak_from_this().lock();
  logger().debug("➡️ triggerCentralizedRefresh: 收到获取新 Token 的请求");
  const int r =
      expectedSessionRevision.value_or(ref_.read(authNotifierProvider.notifier())->authSessionRevision());
  if (!isCurrent(r)) {
    logger().debug("Token refresh skipped for a stale auth session");
    co_return;
  }
  // Nothing is awaited between this test and markRefreshStarted, so two callers on one thread
  // cannot both find the way free. Keep it that way when adding steps.
  if (isRefreshing()) {
    logger().debug("⏳ triggerCentralizedRefresh: 检测到已有刷新任务正在进行，当前请求在原处挂起等待...");
    co_await refreshFuture();
    co_return;
  }
  if (blockedByRateLimit()) {
    logger().warning("Token 刷新处于 429 冷却期，跳过本轮刷新");
    co_return;
  }
  logger().debug(
      "▶️ triggerCentralizedRefresh: 当前无刷新任务，开始执行全新刷新流程...");
  markRefreshStarted();
  std::exception_ptr unexpected;
  std::exception_ptr other;
  try {
    co_await runRefresh(r);
  } catch (const std::exception&) {
    unexpected = std::current_exception();
  } catch (...) {
    other = std::current_exception();
  }
  if (unexpected) {
    logger().error("Token refresh encountered unexpected error", InfraFailure::unexpected(unexpected));
  }
  // Waiters are released even when something that is no exception escapes.
  markRefreshCompleted();
  if (other) std::rethrow_exception(other);
}

QCoro::Task<> TokenRefreshController::runRefresh(int r) {
  const auto self = weak_from_this().lock();
  auto tokens = ref_.read(tokenServiceProvider);
  auto auth = ref_.read(authNotifierProvider.notifier());
  // One key serves all attempts, so a retry after a lost answer is sent as the same operation.
  const QString key = UuidV7::generate();
  const auto stored = co_await tokens->getRefreshToken();
  // A changed session ends the run here, before a missing token is taken as a reason to sign out.
  if (!isCurrent(r)) co_return;
  if (stored.isError() || !stored.value()) {
    logger().warning("Token刷新缺失RefreshToken，触发被动登出");
    co_await auth->passiveLogout(LogoutReason::noRefreshToken, r);
    co_return;
  }
  const QString refreshToken = *stored.value();
  std::shared_ptr<const Failure> last;
  bool ok = false;
  // Waits of 2 s and 4 s follow the first and second failure; the third ends the loop without a
  // wait. A failure not worth retrying ends it at once.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (!isCurrent(r)) co_return;
    const auto result = co_await tokens->refreshToken(refreshToken, r, key);
    if (!isCurrent(r)) co_return;
    if (result.isSuccess()) {
      ok = true;
      break;
    }
    last = result.failureOrNull();
    if (!shouldRetryRefreshFailure(last.get()) || attempt == 3) break;
    logger().warning(QStringLiteral("Token刷新因异常失败，准备第%1次重试. 延迟 %2s. 错误: %3")
                         .arg(attempt)
                         .arg(2 * attempt)
                         .arg(last->toString()));
    co_await sleepFor(*clock_, Milliseconds(2000 * attempt));
    if (!isCurrent(r)) co_return;
  }
  if (ok) {
    rateLimitedUntil_.reset();
    logger().debug("Token刷新成功，发出信号通知监听者");
    tokenRefreshedNotifierProvider.set(ref_.container(), ref_.read(tokenRefreshedNotifierProvider) + 1);
    co_return;
  }
  const auto status = httpStatusOf(last.get());
  // An optional without a value equals no number, so a transport failure, like a lasting 5xx,
  // passes all three branches: no logout follows, and a later trigger may try again.
  if (status == 498) {
    logger().warning("Token刷新彻底失败 (498)，触发被动登出");
    co_await auth->passiveLogout(LogoutReason::refreshTokenInvalid, r);
  } else if (status == 401) {
    logger().warning("Token刷新返回 401，保留本地会话并停止本轮刷新");
  } else if (status == 429) {
    rateLimitedUntil_ = clock_->now().addSecs(10);
    logger().warning("Token刷新返回 429，进入短暂冷却，避免重复打爆刷新接口");
  }
}

QCoro::Task<> TokenRefreshController::triggerCacheWarmup() {
  const auto self = weak_from_this().lock();
  logger().debug("➡️ triggerCacheWarmup: 收到后台唤醒 Cache Warmup 请求");
  // Waiting takes the place of the warm-up, which is not run afterwards. The pause after a 429 is
  // not consulted on this path.
  if (isRefreshing()) {
    logger().debug("⏳ triggerCacheWarmup: 检测到已有刷新任务正在进行，当前请求在原处挂起等待...");
    co_await refreshFuture();
    co_return;
  }
  logger().debug("▶️ triggerCacheWarmup: 当前无刷新任务，开始执行 Cache Warmup 流程...");
  markRefreshStarted();
  std::exception_ptr unexpected;
  std::exception_ptr other;
  try {
    co_await runWarmup();
  } catch (const std::exception&) {
    unexpected = std::current_exception();
  } catch (...) {
    other = std::current_exception();
  }
  if (unexpected) {
    logger().warning("Cache warmup error", InfraFailure::unexpected(unexpected));
  }
  markRefreshCompleted();
  if (other) std::rethrow_exception(other);
}

QCoro::Task<> TokenRefreshController::runWarmup() {
  const auto self = weak_from_this().lock();
  auto auth = ref_.read(authNotifierProvider.notifier());
  // Taken before the first wait, so that a session change during a later one is noticed.
  const int r = auth->authSessionRevision();
  const AppInfoEntity info = co_await readFuture(ref_.container(), appInfoProvider);
  const QString tzid = QString::fromUtf8(QTimeZone::systemTimeZoneId());
  if (!isCurrent(r)) co_return;
  auto tokens = ref_.read(tokenServiceProvider);
  const auto stored = co_await tokens->getRefreshToken();
  if (!isCurrent(r)) co_return;
  // Unlike runRefresh, a missing refresh token only skips the warm-up and does not sign the user
  // out.
  if (stored.isError() || !stored.value()) {
    logger().warning("Cache warmup skipped: no refresh token available");
    co_return;
  }
  // Filled by position. Six of the seven fields are QString, so two swapped values would still
  // compile; keep the order of the struct.
  CacheWarmupRequest request{
      info.versionCode(), info.version, info.deviceIdentifier, info.deviceModel, info.operatingSystemVersion,
      *stored.value(),    tzid};
  // Held in a local until the call has ended, because a coroutine lambda reads its captures from
  // the function object.
  const auto call = ref_.read(cacheWarmupCallProvider);
  const auto result = co_await call(request, r);
  if (!isCurrent(r)) co_return;
  if (result.isError()) {
    logger().warning("Cache warmup failed: " + result.failure().toString());
    if (httpStatusOf(result.failureOrNull().get()) == 498) {
      logger().warning("Cache warmup 彻底失败 (498)，触发被动登出");
      co_await auth->passiveLogout(LogoutReason::refreshTokenInvalid, r);
    }
    co_return;
  }
  if (!result.value()) {
    logger().debug("Cache warmup: token still valid");
    co_return;
  }
  const auto saved = co_await tokens->saveToken(result.value()->accessToken, result.value()->refreshToken, r);
  // Listeners are notified only once the pair is stored and the session is still the same, so a
  // failed save triggers no node refresh.
  if (saved.isError()) {
    logger().error("Cache warmup failed: " + saved.failure().toString());
  } else if (isCurrent(r)) {
    logger().debug("Cache warmup: tokens refreshed and persisted");
    tokenRefreshedNotifierProvider.set(ref_.container(), ref_.read(tokenRefreshedNotifierProvider) + 1);
  }
}

}  // namespace zorva
