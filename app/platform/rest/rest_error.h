#pragma once

#include <QVariant>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/rest/http_client_exception.h"
#include "platform/rest/rest_response.h"

namespace zorva::rest {

// A failed exchange. It is an HttpClientException, so the shared error
// mapping reads it directly, plus what interceptors need to re-send.
struct RestError : HttpClientException {
  // The underlying cause (for a refusal: a marker text such as "NETWORK_UNAVAILABLE").
  QVariant error;
  QString message;
  RequestOptions requestOptions;
  // The full answer of a bad response.
  std::optional<RestResponse> fullResponse;
};

using RestErrorPtr = std::shared_ptr<const RestError>;

RestErrorPtr makeRestError(const RequestOptions& options, HttpErrorType type, QString message,
                           QVariant error = {});
// A bad response made from an answer (real or made up).
RestErrorPtr makeBadResponse(const RestResponse& response);
// The 401 of a request refused before it went out (no session to send it with).
RestErrorPtr makeUnauthorized(const RequestOptions& options);

// How an error travels as a C++ exception.
class RestException : public std::exception {
 public:
  explicit RestException(RestErrorPtr error);
  const char* what() const noexcept override { return text_.c_str(); }
  const RestErrorPtr& error() const { return error_; }

 private:
  RestErrorPtr error_;
  std::string text_;
};

}  // namespace zorva::rest
