/*
 * Turns request failures into a translated message for the user and a one-line text for logs.
 * HttpFailure is worded by its error type first, and by its status code once the server has
 * answered badly; BadResponseFailure is worded by the backend's error code alone. Both toString()
 * methods add the request's method and URI when the failure carries an exception.
 */
#include "core/error/http_failure.h"

#include "core/localization/translations_provider.h"
#include "gen/translations.h"

namespace zorva {
namespace {
// A null exception gives an empty string, so HttpFailure::toString() can append the result without
// testing.
QString requestPart(const HttpClientExceptionPtr& e) {
  if (!e) return {};
  return " | " + e->method + " " + e->uriForLog();
}
}  // namespace

QString HttpFailure::present(const Translations& t) const {
  switch (type) {
    case HttpErrorType::connectionTimeout:
      return t.text("errors.network.connectionTimeout");
    case HttpErrorType::sendTimeout:
      return t.text("errors.network.sendTimeout");
    case HttpErrorType::receiveTimeout:
      return t.text("errors.network.receiveTimeout");
    case HttpErrorType::badCertificate:
      return t.text("errors.network.badCertificate");
    case HttpErrorType::cancel:
      return t.text("errors.network.cancelled");
    case HttpErrorType::connectionError:
      return t.text("errors.network.connectionError");
    case HttpErrorType::unknown:
      return t.text("errors.network.unknown");
    // The one type that leaves the switch, since its text depends on the status code below.
    case HttpErrorType::badResponse:
      break;
  }
  // A missing status becomes -1, matches no case and gets the same unknownStatus text as an
  // unlisted code such as 502.
  switch (statusCode.value_or(-1)) {
    case 400:
      return t.text("errors.network.badRequest");
    case 401:
      return t.text("errors.network.unauthorized");
    case 403:
      return t.text("errors.network.forbidden");
    case 404:
      return t.text("errors.network.notFound");
    case 498:
      return t.text("errors.network.tokenExpired");
    case 500:
      return t.text("errors.network.serverError");
    case 503:
      return t.text("errors.network.serviceUnavailable");
    default:
      return t.text("errors.network.unknownStatus");
  }
}

QString HttpFailure::toString() const {
  QString s = "HttpFailure." + enumText(type);
  if (statusCode) s += "[" + QString::number(*statusCode) + "]";
  s += ": " + message;
  return s + requestPart(exception);
}

QString BadResponseFailure::toString() const {
  QString s = "BadResponseFailure." + enumText(errorCode);
  if (message) s += ": " + *message;
  if (exception) return s + requestPart(exception);
  return s + " | ";
}

QString BadResponseFailure::getLocalizedMessage(const Translations& t, ErrorCode code) {
  return t.text("backendErrorCode." + wireName(code));
}

}  // namespace zorva
