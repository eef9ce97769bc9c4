/*
 * Stores the token pair so that both halves are read as one unit, and exchanges a refresh token
 * for a new pair over HTTP. The tokens lie in secure storage, a marker in the preferences tells
 * whether they belong together, and committed_ holds a copy in memory after the first good read.
 * Reads, saves and clears take turns through lock_, while tokensCleared_ and clearGeneration_ let
 * a clear take effect before its turn comes. fetchNewToken stores nothing; its result must be
 * passed to saveToken.
 */
#include "core/network/token_repository.h"

#include <QTimeZone>

#include "core/app_info/app_info.h"
#include "core/data/json_request.h"
#include "core/error/app_failures.h"
#include "core/error/http_exception_mapper.h"
#include "core/network/network_settings.h"
#include "core/network/pow_challenge_interceptor.h"
#include "core/network/refresh_token_request.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "core/util/uuid_v7.h"

namespace zorva {
namespace {

const QString kAccess = QStringLiteral("accessToken");
const QString kRefresh = QStringLiteral("refreshToken");
// Has three states: true for a complete pair, false for one being written or deleted, and missing
// when nothing has been decided yet.
const QString kMarker = QStringLiteral("token_pair_committed");

// Being noreturn, it lets a coroutine with a result end in this call without a co_return.
[[noreturn]] void throwInfra(std::exception_ptr e) { throwFailure(InfraFailure::unexpected(ErrorValue(e))); }

}  // namespace

const Provider<std::shared_ptr<TokenRepository>> tokenRepositoryProvider(
    "tokenRepositoryProvider", [](Ref ref) { return std::make_shared<TokenRepository>(ref); });

QCoro::Task<std::optional<QString>> TokenRepository::getAccessToken() { return readCommittedToken(kAccess); }
QCoro::Task<std::optional<QString>> TokenRepository::getRefreshToken() {
  return readCommittedToken(kRefresh);
}

QCoro::Task<std::optional<QString>> TokenRepository::readCommittedToken(QString key) {
  std::exception_ptr failed;
  try {
    auto guard = co_await lock_.lock();
    // A clear may still be waiting for the lock or may have failed to delete; either way the
    // stored tokens no longer count.
    if (tokensCleared_) {
      co_await deleteResidualTokens();
      co_return std::nullopt;
    }
    if (committed_) {
      // A copy: co_return of an lvalue would move out of the kept pair.
      std::optional<QString> kept = key == kAccess ? committed_->access : committed_->refresh;
      co_return kept;
    }
    auto prefs = co_await readFuture(ref_.container(), sharedPreferencesProvider);
    auto storage = ref_.read(secureStorageProvider);
    const auto marker = prefs->getBool(kMarker);
    // True only for a stored false. A missing marker goes on and is judged by what the storage
    // holds.
    if (marker == false) {
      co_await deleteResidualTokens();
      co_return std::nullopt;
    }
    const auto access = co_await storage->read(kAccess);
    const auto refresh = co_await storage->read(kRefresh);
    const bool complete = access && refresh;
    // With no marker, two halves set it to true and anything less to false. If it was true but one
    // half is gone, it turns false before the leftover is removed.
    if (!marker || !complete) {
      if (!prefs->setBool(kMarker, complete))
        throw std::logic_error("Failed to validate the token pair marker.");
    }
    if (!complete) {
      if (access || refresh) {
        co_await storage->remove(kAccess);
        co_await storage->remove(kRefresh);
      }
      co_return std::nullopt;
    }
    // clearToken sets its flag without the lock, so it may have run during the reads above.
    // Without this second look the old pair would be cached again after the clear.
    if (tokensCleared_) co_return std::nullopt;
    committed_ = CommittedPair{*access, *refresh};
    co_return key == kAccess ? access : refresh;
  } catch (const FailureException&) {
    throw;
  } catch (...) {
    failed = std::current_exception();
  }
  throwInfra(failed);
}

// The caller must hold the lock. Each removal has its own try, so one failure does not prevent the
// other, and errors are only logged because the reader answers none anyway.
QCoro::Task<> TokenRepository::deleteResidualTokens() {
  auto storage = ref_.read(secureStorageProvider);
  try {
    co_await storage->remove(kAccess);
  } catch (...) {
    logger().warning("Failed to delete residual access token", std::current_exception());
  }
  try {
    co_await storage->remove(kRefresh);
  } catch (...) {
    logger().warning("Failed to delete residual refresh token", std::current_exception());
  }
}

QCoro::Task<> TokenRepository::saveToken(QString accessToken, QString refreshToken) {
  // Noted before waiting for the lock. If a clear raises the counter from 4 to 5 in the meantime,
  // the comparison at the end fails and tokensCleared_ stays set, so this pair does not undo the
  // clear.
  const int generation = clearGeneration_;
  auto guard = co_await lock_.lock();
  committed_.reset();
  std::optional<QString> prevAccess;
  std::optional<QString> prevRefresh;
  bool prevCommitted = false;
  std::exception_ptr failed;
  try {
    auto prefs = co_await readFuture(ref_.container(), sharedPreferencesProvider);
    auto storage = ref_.read(secureStorageProvider);
    prevAccess = co_await storage->read(kAccess);
    prevRefresh = co_await storage->read(kRefresh);
    // Decides whether the old pair may be put back after a failure. A cleared pair may not;
    // without a marker, both halves must be there.
    if (!tokensCleared_) prevCommitted = prefs->getBool(kMarker).value_or(prevAccess && prevRefresh);
    // The marker is false while the halves are written. If the process stops in between, the next
    // read discards both instead of joining a new refresh token to an old access token.
    if (!prefs->setBool(kMarker, false))
      throw std::logic_error("Failed to invalidate the token pair marker.");
    co_await storage->write(kRefresh, refreshToken);
    co_await storage->write(kAccess, accessToken);
    if (!prefs->setBool(kMarker, true)) throw std::logic_error("Failed to commit the token pair marker.");
    if (clearGeneration_ == generation) tokensCleared_ = false;
  } catch (...) {
    failed = std::current_exception();
  }
  // Handled after the try block because co_await is not allowed inside a catch handler.
  if (failed) {
    co_await restoreTokenPair(prevAccess, prevRefresh, prevCommitted);
    throwInfra(failed);
  }
}

// Runs under the lock of saveToken. Its own errors are only logged, so the caller still gets the
// error that made the save fail.
QCoro::Task<> TokenRepository::restoreTokenPair(std::optional<QString> access, std::optional<QString> refresh,
                                                bool committed) {
  try {
    auto prefs = co_await readFuture(ref_.container(), sharedPreferencesProvider);
    auto storage = ref_.read(secureStorageProvider);
    if (committed && access && refresh) {
      co_await storage->write(kRefresh, *refresh);
      co_await storage->write(kAccess, *access);
      prefs->setBool(kMarker, true);
    } else {
      prefs->setBool(kMarker, false);
      co_await storage->remove(kAccess);
      co_await storage->remove(kRefresh);
    }
  } catch (...) {
    logger().error("Failed to restore token pair after save failure", std::current_exception());
  }
}

QCoro::Task<> TokenRepository::clearToken() {
  // These three steps come before the lock, so a read that is next in line already finds the pair
  // gone and a running save can notice the clear.
  tokensCleared_ = true;
  ++clearGeneration_;
  committed_.reset();
  auto guard = co_await lock_.lock();
  std::exception_ptr first;
  try {
    auto prefs = co_await readFuture(ref_.container(), sharedPreferencesProvider);
    if (!prefs->setBool(kMarker, false))
      throw std::logic_error("Failed to invalidate the token pair marker.");
  } catch (...) {
    first = std::current_exception();
  }
  auto storage = ref_.read(secureStorageProvider);
  // Both removals are tried whatever failed before, and the first error is thrown at the end.
  // tokensCleared_ stays set even then, so reads keep answering none until a later save succeeds.
  for (const auto& key : {kAccess, kRefresh}) {
    try {
      co_await storage->remove(key);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) throwInfra(first);
}

QCoro::Task<RefreshTokenResponse> TokenRepository::fetchNewToken(QString refreshToken,
                                                                 QString idempotencyKey) {
  std::exception_ptr failed;
  try {
    const auto settings = ref_.read(networkSettingsProvider);
    rest::BaseOptions base;
    base.baseUrl = settings.apiBaseUrl;
    // Every private request waits for a running refresh: never let one hang.
    base.connectTimeout = base.sendTimeout = base.receiveTimeout = Milliseconds(10'000);
    base.headers.set("Content-Type", "application/json");
    // A blank token sends no Cookie header at all.
    if (auto cookie = refreshTokenCookieHeaderValue(refreshToken)) base.headers.set("Cookie", *cookie);
    base.headers.set("Idempotency-Key", idempotencyKey);
    base.headers.set("x-trace-id", UuidV7::generate());
    base.headers.set("X-Status-Key", settings.clientKey);
    // A client of its own for this call: private requests wait for a running refresh, so sending
    // the refresh the same way could make it wait for itself.
    auto client = std::make_shared<rest::RestClient>(base);
    if (settings.sslConfiguration) client->setSslConfiguration(*settings.sslConfiguration);
    client->addInterceptor(std::make_shared<PowChallengeInterceptor>(client, ref_));

    const AppInfoEntity info = co_await readFuture(ref_.container(), appInfoProvider);
    RefreshTokenRequest body;
    body.appVersionCode = info.versionCode();
    body.appVersionName = info.version;
    body.deviceModel = info.deviceModel;
    body.osVersion = info.operatingSystemVersion;
    body.refreshToken = refreshToken;
    body.tzid = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    body.deviceIdentifier = info.deviceIdentifier;
    rest::RequestOptions o = jsonRequest("PATCH", "/api/v1/public/auth/sessions", body.toJson());
    const auto response = co_await client->fetch(std::move(o));
    // The token just sent is the fallback, so an answer without a refresh_token cookie keeps it in
    // use. A missing access token still throws and ends as an infra failure.
    co_return refreshTokenResponseFromHeaders(response, refreshToken);
  } catch (const rest::RestException& e) {
    // Keeps the HTTP error as a typed failure, apart from the general wrapping below, so that
    // callers can tell statuses apart.
    throw FailureException(HttpExceptionMapper::mapHttpExceptionToFailure(e.error(), makeStackTrace({})));
  } catch (...) {
    failed = std::current_exception();
  }
  throwInfra(failed);
}

}  // namespace zorva
