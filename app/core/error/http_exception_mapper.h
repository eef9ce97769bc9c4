#pragma once

#include <QVariantMap>
#include <memory>
#include <optional>

#include "core/error/http_failure.h"

namespace zorva {

// Turns an HTTP client error into the failure the repositories throw: a
// BadResponseFailure when the body names a known backend code (or for HTTP
// 413), else an HttpFailure by kind and status. Never fails.
class HttpExceptionMapper {
 public:
  static std::shared_ptr<const Failure> mapHttpExceptionToFailure(
      const HttpClientExceptionPtr& exception, StackTrace stackTrace = nullptr,
      ErrorCode payloadTooLargeErrorCode = ErrorCode::fileSizeExceeded);

  static std::optional<BadResponseFailure> tryMapBackendErrorResponse(const HttpClientExceptionPtr& exception,
                                                                      StackTrace stackTrace,
                                                                      const QString& traceId);
  static std::optional<QVariantMap> responseDataAsJsonMap(const QVariant& body);
};

}  // namespace zorva
