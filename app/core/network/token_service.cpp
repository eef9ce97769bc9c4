/*
 * Wraps the token repository's coroutines so that callers get a Result. Each method reads the
 * repository from ref_ and hands safeCall a lambda that starts the work. Saves and refreshes also
 * read the session gate and pass through saveGuarded, which can tie the write to a session
 * revision; clearing uses no gate.
 */
#include "core/network/token_service.h"

#include "core/error/app_failures.h"
#include "core/error/service_error_handler.h"
#include "core/network/auth_session_gate.h"

namespace zorva {

const Provider<std::shared_ptr<TokenService>> tokenServiceProvider("tokenServiceProvider", [](Ref ref) {
  ref.watch(tokenRepositoryProvider);
  return std::make_shared<TokenService>(ref);
});

QCoro::Task<Result<std::optional<QString>>> TokenService::getAccessToken() {
  auto repo = ref_.read(tokenRepositoryProvider);
  co_return co_await ServiceErrorHandler::safeCall<std::optional<QString>>(
      [repo]() { return repo->getAccessToken(); });
}

QCoro::Task<Result<std::optional<QString>>> TokenService::getRefreshToken() {
  auto repo = ref_.read(tokenRepositoryProvider);
  co_return co_await ServiceErrorHandler::safeCall<std::optional<QString>>(
      [repo]() { return repo->getRefreshToken(); });
}

namespace {

// Without a revision the pair is stored unconditionally. With one, the gate decides whether the
// save runs, and its false answer is thrown as a failure carrying staleText. That pointer is kept
// across suspensions, so callers must pass text that outlives the coroutine, such as a literal.
QCoro::Task<Unit> saveGuarded(std::shared_ptr<TokenRepository> repo,
                              std::shared_ptr<AuthSessionMutationGate> gate, QString access, QString refresh,
                              std::optional<int> revision, const char* staleText) {
  if (!revision) {
    co_await repo->saveToken(access, refresh);
    co_return Unit{};
  }
  const bool stored = co_await gate->runIfCurrentVoid(
      *revision, [repo, access, refresh] { return repo->saveToken(access, refresh); });
  if (!stored) throwFailure(InfraFailure::unexpected(ErrorValue(QString::fromUtf8(staleText))));
  co_return Unit{};
}

}  // namespace

QCoro::Task<Result<Unit>> TokenService::saveToken(QString accessToken, QString refreshToken,
                                                  std::optional<int> expectedSessionRevision) {
  auto repo = ref_.read(tokenRepositoryProvider);
  auto gate = ref_.read(authSessionMutationGateProvider);
  // The lambda is a plain function that starts a coroutine taking its arguments by value. Were it
  // a coroutine itself, its captures would be gone once the closure was destroyed.
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repo, gate, accessToken, refreshToken, expectedSessionRevision]() {
        return saveGuarded(repo, gate, accessToken, refreshToken, expectedSessionRevision,
                           "Bad state: Discarded tokens from a stale auth session.");
      });
}

namespace {
// The exchange runs outside the gate, and only the save is checked. If revision 4 was expected and
// the session has moved to 5 by the time the answer arrives, the new pair is dropped and the
// caller gets a failure, not the pair.
QCoro::Task<RefreshTokenResponse> refreshAndStore(std::shared_ptr<TokenRepository> repo,
                                                  std::shared_ptr<AuthSessionMutationGate> gate,
                                                  QString token, int revision, QString key) {
  const auto pair = co_await repo->fetchNewToken(token, key);
  co_await saveGuarded(repo, gate, pair.accessToken, pair.refreshToken, revision,
                       "Bad state: Discarded refreshed tokens from a stale auth session.");
  co_return pair;
}
}  // namespace

QCoro::Task<Result<RefreshTokenResponse>> TokenService::refreshToken(QString refreshToken,
                                                                     int expectedSessionRevision,
                                                                     QString idempotencyKey) {
  auto repo = ref_.read(tokenRepositoryProvider);
  auto gate = ref_.read(authSessionMutationGateProvider);
  co_return co_await ServiceErrorHandler::safeCall<RefreshTokenResponse>(
      [repo, gate, refreshToken, expectedSessionRevision, idempotencyKey]() {
        return refreshAndStore(repo, gate, refreshToken, expectedSessionRevision, idempotencyKey);
      });
}

namespace {
// Supplies the Unit value that safeCall<Unit> needs, as the repository's clearToken returns
// nothing.
QCoro::Task<Unit> clearRepo(std::shared_ptr<TokenRepository> repo) {
  co_await repo->clearToken();
  co_return Unit{};
}
}  // namespace

QCoro::Task<Result<Unit>> TokenService::clearToken() {
  auto repo = ref_.read(tokenRepositoryProvider);
  co_return co_await ServiceErrorHandler::safeCall<Unit>([repo] { return clearRepo(repo); });
}

}  // namespace zorva
