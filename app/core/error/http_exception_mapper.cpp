/*
 * Sorts an HTTP client error into a failure in two stages. Transport errors are decided by their
 * type alone. A bad response is first searched for a backend error code in its body, and only when
 * none is found does the status decide. One trace id is made per call and stored in whichever
 * failure is returned.
 */
#include "core/error/http_exception_mapper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/util/uuid_v7.h"

namespace zorva {

// Takes maps that are already decoded as well as raw JSON text; other types give nullopt.
std::optional<QVariantMap> HttpExceptionMapper::responseDataAsJsonMap(const QVariant& body) {
  switch (body.typeId()) {
    case QMetaType::QVariantMap:
      return body.toMap();
    case QMetaType::QVariantHash: {
      QVariantMap out;
      const QVariantHash h = body.toHash();
      for (auto it = h.begin(); it != h.end(); ++it) out.insert(it.key(), it.value());
      return out;
    }
    case QMetaType::QJsonObject:
      return body.toJsonObject().toVariantMap();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      const QByteArray text =
          body.typeId() == QMetaType::QString ? body.toString().toUtf8() : body.toByteArray();
      if (text.trimmed().isEmpty()) return std::nullopt;
      QJsonParseError error{};
      const QJsonDocument doc = QJsonDocument::fromJson(text.trimmed(), &error);
      // Only an object counts: "[1]" parses but gives nullopt, while "{}" gives an empty map.
      if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
      return doc.object().toVariantMap();
    }
    default:
      return std::nullopt;
  }
}

std::optional<BadResponseFailure> HttpExceptionMapper::tryMapBackendErrorResponse(
    const HttpClientExceptionPtr& exception, StackTrace stackTrace, const QString& traceId) {
  if (!exception || !exception->response) return std::nullopt;
  const auto map = responseDataAsJsonMap(exception->response->body);
  if (!map) return std::nullopt;
  // A missing key reaches the parser as an invalid QVariant. Without a code the body is not
  // treated as a backend error, and the caller falls back to the status.
  const auto code = parseBackendErrorCode(map->value("errorCode"));
  if (!code) return std::nullopt;
  BadResponseFailure f;
  f.errorCode = *code;
  const QVariant message = map->value("message");
  // A message that is not a string, such as a number, is left out instead of being converted.
  if (message.typeId() == QMetaType::QString) f.message = message.toString();
  f.exception = exception;
  f.stackTrace = std::move(stackTrace);
  f.traceId = traceId;
  return f;
}

std::shared_ptr<const Failure> HttpExceptionMapper::mapHttpExceptionToFailure(
    const HttpClientExceptionPtr& exception, StackTrace stackTrace, ErrorCode payloadTooLargeErrorCode) {
  const QString traceId = UuidV7::generate();
  // A null exception counts as unknown, so the first switch returns before the code below it
  // dereferences the pointer.
  const HttpErrorType type = exception ? exception->type : HttpErrorType::unknown;
  // Builds the plain failure for both switches. The status stays empty for the transport errors,
  // which pass none.
  auto http = [&](QString message, std::optional<int> status = std::nullopt) {
    auto f = std::make_shared<HttpFailure>();
    f->message = std::move(message);
    f->type = type;
    f->statusCode = status;
    f->exception = exception;
    f->stackTrace = stackTrace;
    f->traceId = traceId;
    return f;
  };
  switch (type) {
    case HttpErrorType::connectionTimeout:
      return http("connection timeout");
    case HttpErrorType::sendTimeout:
      return http("send timeout");
    case HttpErrorType::receiveTimeout:
      return http("receive timeout");
    case HttpErrorType::badCertificate:
      return http("bad certificate");
    case HttpErrorType::cancel:
      return http("Request to API server was cancelled");
    case HttpErrorType::connectionError:
      return http("Connection error with API server. Please try again later");
    case HttpErrorType::unknown:
      return http("Unknown error occurred. Please try again later");
    case HttpErrorType::badResponse:
      break;
  }
  // The exception cannot be null here, but its response can be.
  const std::optional<int> status = exception->response ? exception->response->statusCode : std::nullopt;
  // The body goes before the status: a 404 with a known errorCode becomes a BadResponseFailure,
  // not "not found". The trace is passed as a copy because the cases below still need it.
  if (auto backend = tryMapBackendErrorResponse(exception, stackTrace, traceId))
    return std::make_shared<BadResponseFailure>(*backend);
  // A missing status becomes -1, matches no case and ends as "Unknown error" with an empty status.
  switch (status.value_or(-1)) {
    case 400:
      return http("bad request", status);
    case 401:
      return http("unauthorized", status);
    case 403:
      return http("forbidden", status);
    case 404:
      return http("not found", status);
    // Reached when the body named no known code. The caller chooses the code, so an upload can
    // report its own size limit, and the message comes from the status line.
    case 413: {
      auto f = std::make_shared<BadResponseFailure>();
      f->errorCode = payloadTooLargeErrorCode;
      if (exception->response) f->message = exception->response->statusMessage;
      f->exception = exception;
      f->stackTrace = stackTrace;
      f->traceId = traceId;
      return f;
    }
    case 498:
      return http("refresh token expired", status);
    case 500:
      return http("internal server error", status);
    case 503:
      return http("Service unavailable", status);
    default:
      return http("Unknown error", status);
  }
}

}  // namespace zorva
