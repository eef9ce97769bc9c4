/*
 * Decides what follows a failed request: the error is passed on, or the same request is fetched
 * again after a wait and its answer takes the error's place. The number of tries travels in the
 * request's extra map, because a re-sent request enters the chain anew and this object keeps no
 * count itself.
 */
#include "core/network/retry_interceptor.h"

#include "platform/async/completer.h"

namespace zorva {

bool RetryInterceptor::isRetryableError(const rest::RestError& e) {
  // Checked before the switch, which would accept it along with the other connection errors.
  if (e.type == HttpErrorType::connectionError && e.error.toString() == QLatin1String("NETWORK_UNAVAILABLE"))
    return false;
  switch (e.type) {
    case HttpErrorType::connectionTimeout:
    case HttpErrorType::sendTimeout:
    case HttpErrorType::receiveTimeout:
    case HttpErrorType::connectionError:
      return true;
    case HttpErrorType::badResponse: {
      // An error without a response or status counts as 0 and is not retried.
      const int status = e.response ? e.response->statusCode.value_or(0) : 0;
      return status == 502 || status == 503 || status == 504;
    }
    default:
      return false;
  }
}

QCoro::Task<rest::ErrorStep> RetryInterceptor::onError(rest::RestErrorPtr error) {
  auto options = error->requestOptions;
  if (options.method.toUpper() != QLatin1String("GET") || options.extra.value("disable_retry").toBool() ||
      !isRetryableError(*error)) {
    co_return rest::ErrorStep::next(std::move(error));
  }
  const QString uri = options.uriForLog();
  const int count = options.extra.value("retry_count", 0).toInt();
  // Without a preset count, the first failure arrives with 0, the second with 1, and the third
  // with 2 is passed on: three sends in all.
  if (count >= 2) {
    Logger::app().warning(QStringLiteral("Max retries reached for GET ") + uri);
    co_return rest::ErrorStep::next(std::move(error));
  }
  const int n = count + 1;
  options.extra.insert("retry_count", n);
  const int seconds = n == 1 ? 1 : 2;
  logger().info(QStringLiteral("Retrying GET request [%1] in %2 seconds (Attempt %3/2)...")
                    .arg(uri)
                    .arg(seconds)
                    .arg(n));
  // The wait ends early when the client closes: the clock is its owner's
  // and may go with it.
  const CancellationToken closing = [&] {
    const auto c = client_.lock();
    return c ? c->closingToken() : CancellationToken();
  }();
  if (client_.expired() || closing.isCancelled()) co_return rest::ErrorStep::next(std::move(error));
  {
    Completer<> woken;
    auto timer = std::make_shared<Timer>(
        clock_->startTimer(Milliseconds(seconds * 1000), [woken]() mutable { woken.complete(); }));
    auto registration = closing.onCancel([woken, timer]() mutable {
      timer->cancel();
      woken.complete();
    });
    co_await woken.wait();
  }
  // The client may have gone during the wait, so it is locked again; this reference then keeps it
  // alive through the fetch.
  const auto client = client_.lock();
  if (!client || client->isClosed()) co_return rest::ErrorStep::next(std::move(error));
  try {
    co_return rest::ErrorStep::resolve(co_await client->fetch(std::move(options)));
  } catch (const rest::RestException& again) {
    // The newest error replaces the first one; it has already been through the later retries, as
    // those run inside this fetch.
    co_return rest::ErrorStep::next(again.error());
  }
}

}  // namespace zorva
