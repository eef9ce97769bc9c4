#include "core/network/retry_interceptor.h"

namespace zorva {

bool RetryInterceptor::isRetryableError(const rest::RestError& e) {
  if (e.type == HttpErrorType::connectionError && e.error.toString() == QLatin1String("NETWORK_UNAVAILABLE"))
    return false;
  switch (e.type) {
    case HttpErrorType::connectionTimeout:
    case HttpErrorType::sendTimeout:
    case HttpErrorType::receiveTimeout:
    case HttpErrorType::connectionError:
      return true;
    case HttpErrorType::badResponse: {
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
  co_await sleepFor(*clock_, Milliseconds(seconds * 1000));
  const auto client = client_.lock();
  if (!client) co_return rest::ErrorStep::next(std::move(error));
  try {
    co_return rest::ErrorStep::resolve(co_await client->fetch(std::move(options)));
  } catch (const rest::RestException& again) {
    co_return rest::ErrorStep::next(again.error());
  }
}

}  // namespace zorva
