/*
 * Adds the access token to requests for the API origin and decides whether a failed one is sent
 * again. onRequest stamps a request with the session revision it started under, and onError reads
 * the stamp back to tell the present login from an earlier one. A co_await can let a logout or a
 * new login in, so both methods compare revisions again after their token reads and refreshes. The
 * outcome of a refresh is judged by re-reading the stored token. Re-sending goes through
 * retrySingleRequest on a separate client.
 */
#include "core/network/auth_interceptor.h"

#include "core/error/app_failures.h"
#include "core/error/http_exception_mapper.h"
#include "core/network/auth_notifier.h"
#include "core/network/bad_request_error_response.h"
#include "core/network/client_log_endpoint.h"
#include "core/network/header_interceptor.h"
#include "core/network/http_client_provider.h"
#include "core/network/network_settings.h"
#include "core/network/token_refresh_controller.h"
#include "core/network/token_service.h"

namespace zorva {
namespace {

// Key in RequestOptions::extra for the session revision. A request stamped 3 keeps that stamp
// while a logout moves the notifier to 4, and the mismatch marks it as stale.
const QString kRevision = QStringLiteral("auth_session_revision");
const QString kWarmup = QStringLiteral("/api/v1/private/users/me/cache/warmup-requests");

bool requiresAuth(const QString& p) { return p.contains("/private/"); }
// These public paths carry a token when the user is signed in and still go out when signed out.
// The match is by substring, so longer paths beneath them count too.
bool optionalAuth(const QString& p) {
  return p.contains("/api/v1/public/lines") || p.contains("/api/v1/public/app/versions");
}
bool isAuthSessions(const QString& p) { return p == QLatin1String("/api/v1/public/auth/sessions"); }
bool isLogout(const QString& p) { return p == QLatin1String("/api/v1/private/auth/sessions"); }
// No refresh is started before these paths are sent, and onError passes their 401 on without
// refreshing either.
bool skipsProactiveRefresh(const QString& p) { return p == kWarmup || isAuthSessions(p) || isLogout(p); }

}  // namespace

const Provider<std::shared_ptr<rest::Interceptor>> authInterceptorProvider(
    "authInterceptorProvider", [](Ref ref) { return std::make_shared<AuthInterceptor>(ref); });

// Accepts a full URL or a bare path. Parsing drops the host and query, so the warm-up path
// followed by "?x=1" still matches; text that is no valid URL is compared as it stands.
bool shouldSkipUnauthorizedRefresh(const QString& pathOrUrl) {
  const QUrl url(pathOrUrl);
  return (url.isValid() ? url.path() : pathOrUrl) == kWarmup;
}

AuthInterceptor::AuthInterceptor(Ref ref, RetryClientFactory factory)
    : ref_(std::move(ref)), retryClientFactory_(std::move(factory)) {}

// Scheme, host and port must all agree, because the path alone could also occur on another host.
bool AuthInterceptor::isApiOrigin(const rest::RequestOptions& o) const {
  const QUrl api(ref_.read(networkSettingsProvider).apiBaseUrl);
  const QUrl target = o.uri();
  const QString scheme = target.scheme().toLower();
  // Fills in a port that is not written out, so an https address without a port equals the same
  // one with 443.
  const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
  return scheme == api.scheme().toLower() && target.host().compare(api.host(), Qt::CaseInsensitive) == 0 &&
         target.port(defaultPort) == api.port(defaultPort);
}

int AuthInterceptor::currentRevision() const {
  return ref_.read(authNotifierProvider.notifier())->authSessionRevision();
}

// A request without a stamp passes, since there is nothing to contradict;
// isRequestFromCurrentSession is the strict form that demands a stamp.
bool AuthInterceptor::hasCurrentExpectedSession(const rest::RequestOptions& o) const {
  return !o.extra.contains(kRevision) || o.extra.value(kRevision).toInt() == currentRevision();
}

bool AuthInterceptor::isRequestFromCurrentSession(const rest::RequestOptions& o) const {
  return o.extra.contains(kRevision) && o.extra.value(kRevision).toInt() == currentRevision();
}

// A failed read and an absent token both become nullopt, so callers treat a storage error as
// having no token.
QCoro::Task<std::optional<QString>> AuthInterceptor::readAccessToken() {
  auto tokens = ref_.read(tokenServiceProvider);
  const auto r = co_await tokens->getAccessToken();
  co_return r.isSuccess() ? r.value() : std::nullopt;
}

QCoro::Task<rest::RequestStep> AuthInterceptor::onRequest(rest::RequestOptions& o) {
  const QString path = o.uriPath();
  const bool required = requiresAuth(path);
  const bool optional = optionalAuth(path);
  logger().debug(QStringLiteral("onRequest: %1, requiresAuth: %2, optionalAuth: %3")
                     .arg(path, required ? "true" : "false", optional ? "true" : "false"));
  if (!required && !optional) co_return rest::RequestStep::next();
  if (!isApiOrigin(o)) {
    logger().warning(QStringLiteral("onRequest: 非 API 主机的请求不携带Token ") + o.uriForLog());
    co_return rest::RequestStep::next();
  }
  // Waits for the stored login to be loaded, so requests made during startup are not taken for
  // signed-out ones.
  const AuthState state = co_await readFuture(ref_.container(), authNotifierProvider);
  if (!state.isAuthenticated) {
    if (required) co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
    // Signed out on an optional path: a header set earlier is dropped and the request goes out
    // anonymously.
    o.headers.remove("Authorization");
    co_return rest::RequestStep::next();
  }
  // An existing stamp is kept. Overwriting it would let a request begun under an earlier login
  // adopt the present one and pass the check below.
  if (!o.extra.contains(kRevision)) o.extra.insert(kRevision, currentRevision());
  if (!hasCurrentExpectedSession(o)) co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
  auto refresher = ref_.read(tokenRefreshControllerProvider);
  // The warm-up does not wait for a running refresh; it goes on with the token now stored.
  if (path != kWarmup && refresher->isRefreshing()) {
    logger().debug(QStringLiteral("onRequest: Token 正在刷新，等待后再发送请求 ") + path);
    co_await refresher->refreshFuture();
    if (!hasCurrentExpectedSession(o)) co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
  }
  auto clock = ref_.read(networkClockProvider);
  auto token = co_await readAccessToken();
  if (!hasCurrentExpectedSession(o)) co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
  if (token && !skipsProactiveRefresh(path) && accessTokenNeedsRefresh(*token, clock->now())) {
    logger().debug(QStringLiteral("onRequest: Token 即将过期，发送请求前先刷新 ") + path);
    // The result is not inspected here. Success shows in the token read again below, and the later
    // expiry test catches a refresh that changed nothing.
    co_await refresher->triggerCentralizedRefresh(o.extra.value(kRevision).toInt());
    if (!hasCurrentExpectedSession(o)) co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
    token = co_await readAccessToken();
    if (!hasCurrentExpectedSession(o)) co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
  }
  if (required && !token) {
    logger().warning(QStringLiteral("onRequest: 缺少Token拦截请求 ") + path);
    co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
  }
  // Still due for refresh after the attempt above, so the refresh brought no usable token. This
  // refuses optional paths as well as required ones.
  if (token && !skipsProactiveRefresh(path) && accessTokenNeedsRefresh(*token, clock->now())) {
    logger().warning(QStringLiteral("onRequest: Token 刷新失败，拦截过期 Token 请求 ") + path);
    co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
  }
  // Only optional paths get here without a token, as required ones were refused above.
  if (!token) co_return rest::RequestStep::next();
  if (!hasCurrentExpectedSession(o)) co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
  logger().debug(QStringLiteral("onRequest: 添加Authorization header到请求 ") + path);
  // Token and stamp leave together: onError compares the header with the stored token and the
  // stamp with the current revision.
  o.headers.set("Authorization", QStringLiteral("Bearer ") + *token);
  o.extra.insert(kRevision, currentRevision());
  co_return rest::RequestStep::next();
}

QCoro::Task<rest::ErrorStep> AuthInterceptor::onError(rest::RestErrorPtr error) {
  const auto& o = error->requestOptions;
  const QString path = o.uriPath();
  const std::optional<int> status = error->response ? error->response->statusCode : std::nullopt;
  logger().debug(QStringLiteral("onError: request failed [%1] %2")
                     .arg(status ? QString::number(*status) : QStringLiteral("null"), path));
  // Another host's answers say nothing about this session.
  if (!isApiOrigin(o)) co_return rest::ErrorStep::next(error);
  // An error from an ended session must neither refresh nor log out the login that has replaced
  // it.
  if (!hasCurrentExpectedSession(o)) {
    logger().debug("onError: request belongs to a stale auth session, rejecting");
    co_return rest::ErrorStep::reject(error);
  }
  // Stays empty for requests that were never stamped, such as public ones. The logout calls below
  // then use the current revision instead.
  const std::optional<int> r =
      o.extra.contains(kRevision) ? std::optional(o.extra.value(kRevision).toInt()) : std::nullopt;
  if (status == 401 && shouldSkipUnauthorizedRefresh(path)) {
    logger().debug(QStringLiteral("onError: 当前请求自行处理 401，跳过集中 Token 刷新 ") + path);
    co_return rest::ErrorStep::next(error);
  }
  auto auth = ref_.read(authNotifierProvider.notifier());
  // Looked at before the status, so USER_NOT_FOUND ends the session whatever the HTTP status is. A
  // body that fails to parse is logged, and handling continues by status alone.
  if (error->type == HttpErrorType::badResponse && error->response &&
      error->response->body.typeId() == QMetaType::QVariantMap) {
    std::optional<BadRequestErrorResponse> body;
    try {
      body = BadRequestErrorResponse::fromJson(error->response->body.toMap());
    } catch (...) {
      logger().error("onError: 解析 badResponse 失败", InfraFailure::unexpected(std::current_exception()));
    }
    if (body && body->errorCode == ErrorCode::userNotFound) {
      logger().warning("onError: 用户在服务端不存在 (USER_NOT_FOUND)，准备被动登出");
      const AuthState state = co_await readFuture(ref_.container(), authNotifierProvider);
      if (state.isAuthenticated) {
        // Passing the revision lets terminate do nothing if another login has started by the time
        // it runs.
        co_await auth->passiveLogout(LogoutReason::refreshTokenInvalid, r.value_or(currentRevision()));
      }
      logger().debug("onError: 已处理 USER_NOT_FOUND，拒绝当前请求");
      co_return rest::ErrorStep::reject(error);
    }
  }
  if (status != 401) co_return rest::ErrorStep::next(error);
  // A 401 from signing in or out is the answer to that very call, so it goes to the caller
  // unchanged.
  if (isAuthSessions(path) || isLogout(path)) co_return rest::ErrorStep::next(error);

  auto tokens = ref_.read(tokenServiceProvider);
  const auto refreshRead = co_await tokens->getRefreshToken();
  if (!hasCurrentExpectedSession(o)) co_return rest::ErrorStep::reject(error);
  // A refresh token that cannot be read counts as missing. Without one the session cannot be
  // renewed, so a signed-in user is logged out.
  if (refreshRead.isError() || !refreshRead.value()) {
    if (auth->isSignedIn()) {
      logger().warning("onError: 刷新Token缺失，当前为已认证状态，执行被动登出");
      co_await auth->passiveLogout(LogoutReason::noRefreshToken, r.value_or(currentRevision()));
    }
    co_return rest::ErrorStep::reject(error);
  }
  auto stored = co_await readAccessToken();
  if (!hasCurrentExpectedSession(o)) co_return rest::ErrorStep::reject(error);
  std::optional<QString> sent;
  if (auto h = o.headers.value("Authorization")) {
    QString v = *h;
    const int at = v.indexOf("Bearer ");
    // Removes the seven characters of "Bearer ", leaving the bare token to compare with the stored
    // one.
    if (at >= 0) v.remove(at, 7);
    sent = v;
  }
  // Tells a rejected token from one already replaced. If the request carried A and the store still
  // holds A, a refresh is needed. If another request has meanwhile stored B, refreshing again
  // would be wasted and B is used directly. When either token is absent, the refresh path is
  // taken.
  if (!stored || !sent || *stored == *sent) {
    logger().debug(QStringLiteral("onError: 开始Token刷新流程或等待刷新完成，当前请求 ") + path);
    co_await ref_.read(tokenRefreshControllerProvider)->triggerCentralizedRefresh(r);
    logger().debug("onError: 刷新锁已释放，准备提取新 Token 重试当前请求");
    // A request that carried a token must belong to the login that is current after the wait. One
    // sent without a token may be unstamped and still go on.
    if (o.headers.contains("Authorization") && !isRequestFromCurrentSession(o)) {
      logger().debug(QStringLiteral("onError: Token 刷新等待期间登录会话已变化，拒绝重试 ") + path);
      co_return rest::ErrorStep::reject(error);
    }
    stored = co_await readAccessToken();
    if (!hasCurrentExpectedSession(o)) co_return rest::ErrorStep::reject(error);
    if (!stored) {
      logger().warning("onError: 重试前发现依旧没有合法的 AccessToken，放弃重传");
      co_return rest::ErrorStep::reject(error);
    }
    // Sending the same token again would only repeat the 401.
    if (sent && *sent == *stored) {
      logger().warning(QStringLiteral("onError: Token 刷新未产生新 AccessToken，放弃重传 ") + path);
      co_return rest::ErrorStep::reject(error);
    }
  } else {
    // The strict check matters here: the differing stored token may come from another login, and
    // an unstamped request cannot prove otherwise.
    if (!isRequestFromCurrentSession(o)) {
      logger().debug(QStringLiteral("onError: 检测到请求来自旧登录会话，拒绝使用当前 Token 重试 ") + path);
      co_return rest::ErrorStep::reject(error);
    }
    logger().debug(
        QStringLiteral("onError: 检测到本地 Token 已更新，跳过刷新流程，直接使用新 Token 重试当前请求 ") +
        path);
  }
  co_return co_await retrySingleRequest(o, *stored);
}

namespace {

// The re-send's only link: request keys when absent and a log-only error step.
class RetryHeaderInterceptor : public HeaderInterceptor {
 public:
  RetryHeaderInterceptor() : HeaderInterceptor(true) {}
};

}  // namespace

// This client is built without an AuthInterceptor, so a second 401 cannot start another refresh
// and re-send. Base URL and TLS settings are taken from the network settings, as nothing is
// inherited from the first client.
std::shared_ptr<rest::RestClient> AuthInterceptor::createDefaultRetryClient() const {
  const auto settings = ref_.read(networkSettingsProvider);
  rest::BaseOptions base;
  base.baseUrl = settings.apiBaseUrl;
  base.headers.set("Content-Type", "application/json");
  auto client = std::make_shared<rest::RestClient>(base);
  if (settings.sslConfiguration) client->setSslConfiguration(*settings.sslConfiguration);
  client->addInterceptor(std::make_shared<RetryHeaderInterceptor>());
  return client;
}

// Takes the options by value, so the new header does not alter the request held by the original
// error.
QCoro::Task<rest::ErrorStep> AuthInterceptor::retrySingleRequest(rest::RequestOptions options,
                                                                 QString token) {
  auto client = retryClientFactory_ ? retryClientFactory_() : createDefaultRetryClient();
  logger().debug(QStringLiteral("_retrySingleRequest: 重试请求 ") + options.uriPath());
  options.headers.set("Authorization", QStringLiteral("Bearer ") + token);
  if (!hasCurrentExpectedSession(options)) co_return rest::ErrorStep::reject(rest::makeUnauthorized(options));
  try {
    co_return rest::ErrorStep::resolve(co_await client->fetch(options));
  } catch (const rest::RestException& again) {
    // The caller receives the error of the second attempt, not the 401 that led to it. Exceptions
    // other than RestException are not caught here.
    const auto failure = HttpExceptionMapper::mapHttpExceptionToFailure(again.error(), makeStackTrace({}));
    const QString message = QStringLiteral("token retry Request Failed: ") + options.uriForLog();
    // A failed log delivery goes through errorNoReport, keeping it apart from failures that are
    // reported.
    if (isClientLogEndpoint(options.uriPath()))
      logger().errorNoReport(message, failure);
    else
      logger().error(message, failure);
    co_return rest::ErrorStep::reject(again.error());
  }
}

}  // namespace zorva
