/*
 * Gives requests their tracking headers on the way out and logs failures on the way back. Both
 * steps hand over to the next interceptor, so nothing is stopped or answered here.
 */
#include "core/network/header_interceptor.h"

#include "core/error/http_exception_mapper.h"
#include "core/logger/logger.h"
#include "core/network/client_log_endpoint.h"
#include "core/util/uuid_v7.h"

namespace zorva {

void HeaderInterceptor::addRequestKeys(rest::RequestOptions& options) {
  // A key that is already set stays, so options sent a second time carry the same key and the
  // repeat can be recognised as one operation.
  if (!options.headers.contains("Idempotency-Key"))
    options.headers.set("Idempotency-Key", UuidV7::generate());
  if (!options.headers.contains("x-trace-id")) options.headers.set("x-trace-id", UuidV7::generate());
}

QCoro::Task<rest::RequestStep> HeaderInterceptor::onRequest(rest::RequestOptions& options) {
  addRequestKeys(options);
  co_return rest::RequestStep::next();
}

QCoro::Task<rest::ErrorStep> HeaderInterceptor::onError(rest::RestErrorPtr error) {
  const auto failure = HttpExceptionMapper::mapHttpExceptionToFailure(error, makeStackTrace({}));
  const auto& o = error->requestOptions;
  // A remote report about a failed log upload would itself need uploading, so these endpoints take
  // the variants without a report.
  const bool noReport = isClientLogEndpoint(o.uriPath());
  if (retryClient_) {
    static const Logger network("AuthInterceptor");
    const QString message = QStringLiteral("token retry Request Failed: ") + o.uriForLog();
    if (noReport)
      network.warningNoReport(message, failure);
    else
      network.warning(message, failure);
  } else {
    const QString message = QStringLiteral("Network Request Failed: ") + o.uriForLog() +
                            QStringLiteral(",trace-id: ") + o.headers.value("x-trace-id").value_or(QString());
    if (noReport) {
      static const Logger network("HttpClient");
      network.warningNoReport(message, failure);
    } else {
      Logger::app().warning(message, failure);
    }
  }
  // The mapped failure is for the log only; the next handler receives the error itself.
  co_return rest::ErrorStep::next(std::move(error));
}

}  // namespace zorva
