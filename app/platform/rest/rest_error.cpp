/*
 * Builds the errors that pass through the error steps and wraps them for throwing. Each carries a
 * copy of the request's options, so an error step can send the request again from the error alone.
 */
#include "platform/rest/rest_error.h"

namespace zorva::rest {

RestErrorPtr makeRestError(const RequestOptions& options, HttpErrorType type, QString message,
                           QVariant error) {
  auto e = std::make_shared<RestError>();
  e->type = type;
  e->method = options.method.toUpper();
  e->uri = options.uri();
  e->message = std::move(message);
  e->error = std::move(error);
  e->requestOptions = options;
  return e;
}

RestErrorPtr makeBadResponse(const RestResponse& response) {
  auto e = std::make_shared<RestError>();
  e->type = HttpErrorType::badResponse;
  e->method = response.requestOptions.method.toUpper();
  e->uri = response.requestOptions.uri();
  e->message = QStringLiteral("HTTP %1").arg(response.statusCode);
  e->requestOptions = response.requestOptions;
  // The decoded data, not the raw body, is what the error mapping reads; fullResponse keeps the
  // whole answer.
  e->response = HttpResponseInfo{response.statusCode, response.statusMessage, response.data};
  e->fullResponse = response;
  return e;
}

RestErrorPtr makeUnauthorized(const RequestOptions& options) {
  RestResponse r;
  r.statusCode = 401;
  r.statusMessage = QStringLiteral("Unauthorized");
  r.requestOptions = options;
  return makeBadResponse(r);
}

RestException::RestException(RestErrorPtr error) : error_(std::move(error)) {
  // Reads error_ because the parameter has been moved from; the error must not be null.
  text_ = (enumName(error_->type) + ": " + error_->method + " " + error_->uriForLog() + " " + error_->message)
              .toStdString();
}

}  // namespace zorva::rest
