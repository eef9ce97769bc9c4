/*
 * Defines two failure values: one for a request that failed at the HTTP level, one for an error
 * code named by the backend. Each lists its members in fields() and supplies present() for the
 * user's text and toString() for logs.
 */
#pragma once

#include <optional>
#include <tuple>

#include "core/error/failure.h"
#include "core/model/error_code.h"
#include "platform/rest/http_client_exception.h"

namespace zorva {

class HttpFailure : public FailureValue<HttpFailure>, public ExpectedMeasuredFailure {
 public:
  QString message;
  HttpErrorType type = HttpErrorType::unknown;
  // May be empty; present() reads it just for badResponse.
  std::optional<int> statusCode;
  HttpClientExceptionPtr exception;
  StackTrace stackTrace;
  std::optional<QString> traceId;

  // std::tie holds references to the members, so the tuple must not outlive this object.
  auto fields() const { return std::tie(message, type, statusCode, exception, stackTrace, traceId); }
  QString present(const Translations& t) const override;
  QString toString() const override;
};

class BadResponseFailure : public FailureValue<BadResponseFailure> {
 public:
  ErrorCode errorCode = ErrorCode::other;
  std::optional<QString> message;
  HttpClientExceptionPtr exception;
  StackTrace stackTrace;
  std::optional<QString> traceId;

  auto fields() const { return std::tie(errorCode, message, exception, stackTrace, traceId); }
  QString present(const Translations& t) const override { return getLocalizedMessage(t, errorCode); }
  QString toString() const override;
  static QString getLocalizedMessage(const Translations& t, ErrorCode code);
};

}  // namespace zorva
