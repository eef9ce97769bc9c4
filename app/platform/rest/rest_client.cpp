/*
 * Runs requests through the interceptor chain and performExchange. fetch fills in defaults, lets
 * each interceptor adjust or refuse the options, performs the exchange, then passes a 2xx answer
 * through the response steps and a failure through the error steps. openStream shares the first
 * half but runs request steps only and can return the reply still open. The closing state is
 * checked before each interceptor call, and the chain is copied first, so adding an interceptor
 * during a wait does not disturb a running request.
 */
#include "platform/rest/rest_client.h"

#include <QNetworkReply>
#include <algorithm>

#include "platform/rest/network_exchange.h"
#include "platform/rest/null_cookie_jar.h"

namespace zorva::rest {

RestClient::RestClient(BaseOptions options)
    : options_(std::move(options)), manager_(std::make_unique<QNetworkAccessManager>()) {
  manager_->setCookieJar(new NullCookieJar(manager_.get()));
}

RestClient::~RestClient() = default;

RestErrorPtr RestClient::closedError(const RequestOptions& options) {
  return makeRestError(options, HttpErrorType::cancel, QStringLiteral("Request cancelled"),
                       QString::fromStdString(closing_.token().reason()));
}

RequestOptions RestClient::prepare(RequestOptions o) const {
  if (o.baseUrl.isEmpty()) o.baseUrl = options_.baseUrl;
  // Presence is tested, not value: a request's explicit limit of 0 is kept and means no limit,
  // because PhaseWatch then starts no timer.
  if (!o.connectTimeout) o.connectTimeout = options_.connectTimeout;
  if (!o.sendTimeout) o.sendTimeout = options_.sendTimeout;
  if (!o.receiveTimeout) o.receiveTimeout = options_.receiveTimeout;
  for (const auto& [k, v] : options_.headers.entries()) {
    if (!o.headers.contains(k)) o.headers.set(k, v);
  }
  return o;
}

QCoro::Task<RestResponse> RestClient::runErrorSteps(RestErrorPtr error, size_t from) {
  // Interceptors may outlive nothing here: keep the chain alive while it runs.
  auto chain = interceptors_;
  for (size_t i = from; i < chain.size(); ++i) {
    if (isClosed()) throw RestException(closedError(error->requestOptions));
    auto step = co_await chain[i]->onError(error);
    // A resolved answer goes straight to the caller; neither later error steps nor the response
    // steps see it.
    if (step.kind == ErrorStep::Kind::resolve) co_return std::move(*step.response);
    if (step.kind == ErrorStep::Kind::reject) throw RestException(step.error);
    error = step.error;
  }
  throw RestException(error);
}

QCoro::Task<RestResponse> RestClient::fetch(RequestOptions options) {
  options = prepare(std::move(options));
  auto chain = interceptors_;
  for (auto& interceptor : chain) {
    if (isClosed()) throw RestException(closedError(options));
    auto step = co_await interceptor->onRequest(options);
    if (step.reject) {
      if (!step.callErrorSteps) throw RestException(step.reject);
      // Starts at the first link, so interceptors whose request step has not run yet see the
      // refusal too.
      co_return co_await runErrorSteps(step.reject, 0);
    }
  }
  auto outcome = co_await performExchange(manager_.get(), options, ssl_, closing_.token());
  // Overrides even a complete answer, since no interceptor may run once the client is closed.
  if (isClosed()) throw RestException(closedError(options));
  RestErrorPtr error = outcome.error;
  if (!error && (outcome.response->statusCode < 200 || outcome.response->statusCode > 299)) {
    error = makeBadResponse(*outcome.response);
  }
  if (!error) {
    auto response = std::move(*outcome.response);
    for (auto& interceptor : chain) {
      if (isClosed()) throw RestException(closedError(options));
      // Same order as the request steps, each link receiving what the previous one returned.
      response = co_await interceptor->onResponse(std::move(response));
    }
    co_return response;
  }
  co_return co_await runErrorSteps(error, 0);
}

QCoro::Task<StreamedResponse> RestClient::openStream(RequestOptions options, std::vector<int> alsoAccepted) {
  options = prepare(std::move(options));
  options.streamResponse = true;
  auto chain = interceptors_;
  for (auto& interceptor : chain) {
    if (isClosed()) throw RestException(closedError(options));
    auto step = co_await interceptor->onRequest(options);
    // callErrorSteps is not consulted, as a stream runs no error steps.
    if (step.reject) throw RestException(step.reject);
  }
  auto outcome = co_await performExchange(manager_.get(), options, ssl_, closing_.token());
  if (isClosed()) throw RestException(closedError(options));
  if (outcome.error) throw RestException(outcome.error);
  const int status = outcome.response->statusCode;
  const bool accepted = std::find(alsoAccepted.begin(), alsoAccepted.end(), status) != alsoAccepted.end();
  const bool ok = status >= 200 && status <= 299;
  // With alsoAccepted {404}, a 404 returns its body and no reply, and so does a 200 that had
  // already ended. Without a list that same 200 is thrown below as a bad response, so a caller who
  // gave none always gets a reply.
  if ((accepted && !ok) || (ok && !outcome.reply && !alsoAccepted.empty())) {
    co_return StreamedResponse{std::move(*outcome.response), nullptr};
  }
  if (status < 200 || status > 299 || !outcome.reply) {
    throw RestException(makeBadResponse(*outcome.response));
  }
  co_return StreamedResponse{std::move(*outcome.response), std::move(outcome.reply)};
}

QCoro::Task<RestResponse> RestClient::get(QString path, QVariantMap extra) {
  RequestOptions o;
  o.path = std::move(path);
  o.extra = std::move(extra);
  co_return co_await fetch(std::move(o));
}

QCoro::Task<RestResponse> RestClient::post(QString path, QByteArray body, QVariantMap extra) {
  RequestOptions o;
  o.method = QStringLiteral("POST");
  o.path = std::move(path);
  o.body = std::move(body);
  o.extra = std::move(extra);
  co_return co_await fetch(std::move(o));
}

}  // namespace zorva::rest
