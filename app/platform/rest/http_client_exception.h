#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/enum/enum_meta.h"

namespace zorva {

// The HTTP client's own classification of its errors.
ZORVA_ENUM(HttpErrorType, connectionTimeout, sendTimeout, receiveTimeout, badCertificate, badResponse, cancel,
           connectionError, unknown)

struct HttpResponseInfo {
  std::optional<int> statusCode;
  QString statusMessage;
  // As the client holds it: a decoded JSON object (QVariantMap), another map,
  // a text, a list, or nothing.
  QVariant body;
};

// What the error mapping reads of an HTTP client error. The client owns the
// exception; failures keep a shared reference and compare it by identity.
struct HttpClientException {
  HttpErrorType type = HttpErrorType::unknown;
  std::optional<HttpResponseInfo> response;
  QString method;
  QUrl uri;

  // uri without query, fragment and user info: a query can carry an e-mail
  // address or the client's IP, and failure texts reach uploaded logs.
  QString uriForLog() const {
    return uri.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
  }
};

using HttpClientExceptionPtr = std::shared_ptr<const HttpClientException>;

}  // namespace zorva
