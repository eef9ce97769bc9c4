/*
 * Answers a request with a connection error, coded NETWORK_UNAVAILABLE, when the connectivity flag
 * is false.
 */
#include "core/network/connectivity_interceptor.h"

#include "core/network/network_settings.h"

namespace zorva {

QCoro::Task<rest::RequestStep> ConnectivityInterceptor::onRequest(rest::RequestOptions& options) {
  // The flag starts as true, so requests pass until a connectivity report says otherwise.
  if (ref_.read(networkConnectedProvider)) co_return rest::RequestStep::next();
  logger().warning(QStringLiteral("网络未连接，拒绝请求: ") + options.uriForLog());
  co_return rest::RequestStep::refuse(rest::makeRestError(options, HttpErrorType::connectionError,
                                                          QStringLiteral("No network connection available"),
                                                          QStringLiteral("NETWORK_UNAVAILABLE")));
}

}  // namespace zorva
