/*
 * Pins down how an HttpClientException becomes a failure. For a bad response, a known errorCode in
 * the body decides first; a 413 without one takes the code passed by the caller; otherwise the
 * status picks the message of an HttpFailure. Exceptions of the other types tested here ignore the
 * body. badResponse() builds the inputs, a table runs them through the mapper, and the later tests
 * cover trace ids and the log texts, which name method and address but leave out the private parts
 * of the URL.
 */
#include <gtest/gtest.h>

#include "core/error/http_exception_mapper.h"
#include "core/localization/translations_provider.h"
#include "gen/translations.h"
#include "platform/rest/rest_error.h"

namespace zorva {
namespace {

// Without a status the response itself stays unset, which is a different input from a response
// that has a status but an empty body.
HttpClientExceptionPtr badResponse(std::optional<int> status, QVariant body = {}, QString reason = {}) {
  auto e = std::make_shared<HttpClientException>();
  e->type = HttpErrorType::badResponse;
  e->method = "POST";
  e->uri = QUrl("https://api.example.test/api/v1/x");
  if (status) e->response = HttpResponseInfo{status, reason, body};
  return e;
}

// code chooses which expectations count: when set, backendMessage is compared and httpMessage and
// status are ignored; when empty, it is the other way round. shown is checked for every row.
struct MappingCase {
  const char* name;
  HttpClientExceptionPtr exception;
  // The code that a 413 gets when its body names none; an image upload passes a different one from
  // a file upload.
  ErrorCode payloadCode;
  // Expected: a backend code, or an HttpFailure message and status.
  std::optional<ErrorCode> code;
  std::optional<QString> backendMessage;
  QString httpMessage;
  std::optional<int> status;
  QString shown;
};

TEST(HttpExceptionMapperTest, MapsByBodyThenStatus) {
  // Carries the same 401 and JWT_EXPIRED body as the first row of the table, so only the type
  // differs. It must still end as an HttpFailure without a status.
  auto timeout = std::make_shared<HttpClientException>();
  timeout->type = HttpErrorType::connectionTimeout;
  timeout->response = HttpResponseInfo{401, "", QVariantMap{{"errorCode", "JWT_EXPIRED"}}};
  auto cancel = std::make_shared<HttpClientException>();
  cancel->type = HttpErrorType::cancel;

  // Text bodies are trimmed and parsed as JSON; a blank text, a list or malformed JSON falls back
  // to the status, so "[1,2]" with 403 gives "forbidden". Codes are case-sensitive:
  // "file_size_exceeded" is not recognised and leaves a plain 500. A message that is not a string
  // is dropped, not converted, so 42 becomes nullopt and not "42". A status without a message of
  // its own, such as 502, reads "Unknown error".
  const MappingCase cases[] = {
      {"401 with backend code", badResponse(401, QVariantMap{{"errorCode", "JWT_EXPIRED"}}),
       ErrorCode::fileSizeExceeded, ErrorCode::jwtExpired, std::nullopt, "", std::nullopt,
       "Your session has expired. Please log in again."},
      {"413 without body", badResponse(413, {}, "Payload Too Large"), ErrorCode::fileSizeExceeded,
       ErrorCode::fileSizeExceeded, QString("Payload Too Large"), "", std::nullopt,
       "Your file is too large."},
      {"413 from image upload", badResponse(413, {}, "Payload Too Large"), ErrorCode::imageSizeExceeded,
       ErrorCode::imageSizeExceeded, QString("Payload Too Large"), "", std::nullopt,
       "Your image is too large. Please compress and try again."},
      {"413 body wins", badResponse(413, QVariantMap{{"errorCode", "OTHER"}}), ErrorCode::fileSizeExceeded,
       ErrorCode::other, std::nullopt, "", std::nullopt, "Something went wrong. Please try again later."},
      {"502", badResponse(502), ErrorCode::fileSizeExceeded, std::nullopt, std::nullopt, "Unknown error", 502,
       "Unknown error."},
      {"no response", badResponse(std::nullopt), ErrorCode::fileSizeExceeded, std::nullopt, std::nullopt,
       "Unknown error", std::nullopt, "Unknown error."},
      {"text body with blanks",
       badResponse(400, QString("  {\"errorCode\":\"USER_NOT_FOUND\",\"message\":\"m\"} ")),
       ErrorCode::fileSizeExceeded, ErrorCode::userNotFound, QString("m"), "", std::nullopt,
       "We couldn't find this account."},
      {"blank text body", badResponse(400, QString("   ")), ErrorCode::fileSizeExceeded, std::nullopt,
       std::nullopt, "bad request", 400, "Something went wrong. Please try again later."},
      {"json list body", badResponse(403, QString("[1,2]")), ErrorCode::fileSizeExceeded, std::nullopt,
       std::nullopt, "forbidden", 403, "Access denied. Please try again later."},
      {"malformed json", badResponse(404, QString("{oops")), ErrorCode::fileSizeExceeded, std::nullopt,
       std::nullopt, "not found", 404, "Content not found."},
      {"lower-case code", badResponse(500, QVariantMap{{"errorCode", "file_size_exceeded"}}),
       ErrorCode::fileSizeExceeded, std::nullopt, std::nullopt, "internal server error", 500,
       "Something went wrong on our end. Please try again later."},
      {"numeric message", badResponse(500, QVariantMap{{"errorCode", "OTHER"}, {"message", 42}}),
       ErrorCode::fileSizeExceeded, ErrorCode::other, std::nullopt, "", std::nullopt,
       "Something went wrong. Please try again later."},
      {"498", badResponse(498), ErrorCode::fileSizeExceeded, std::nullopt, std::nullopt,
       "refresh token expired", 498, "Session expired. Please log in again."},
      {"503", badResponse(503), ErrorCode::fileSizeExceeded, std::nullopt, std::nullopt,
       "Service unavailable", 503, "Service temporarily unavailable. Please try again later."},
      {"timeout ignores body", timeout, ErrorCode::fileSizeExceeded, std::nullopt, std::nullopt,
       "connection timeout", std::nullopt, "Connection timed out. Please try again later."},
      {"cancel", cancel, ErrorCode::fileSizeExceeded, std::nullopt, std::nullopt,
       "Request to API server was cancelled", std::nullopt, "Request cancelled"},
  };
  const auto enRoot = buildTranslations(AppLocale::en);
  const Translations& en = *enRoot;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto failure = HttpExceptionMapper::mapHttpExceptionToFailure(c.exception, nullptr, c.payloadCode);
    EXPECT_EQ(failure->present(en), c.shown);
    if (c.code) {
      // The type of the failure is part of the expectation: a backend code gives a
      // BadResponseFailure, everything else an HttpFailure. The ASSERT after each cast guards the
      // dereferences that follow.
      auto* b = dynamic_cast<const BadResponseFailure*>(failure.get());
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->errorCode, *c.code);
      EXPECT_EQ(b->message, c.backendMessage);
      // Compares the shared pointers, so the failure has to keep the very exception it was made
      // from.
      EXPECT_EQ(b->exception, c.exception);
      EXPECT_TRUE(b->traceId.has_value());
    } else {
      auto* h = dynamic_cast<const HttpFailure*>(failure.get());
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->message, c.httpMessage);
      EXPECT_EQ(h->statusCode, c.status);
      EXPECT_EQ(h->type, c.exception->type);
    }
  }
}

// Mapping one exception twice gives two failures that differ in traceId, and as traceId counts in
// equality, they are not equal. Code that wants to recognise a repeated failure cannot rely on
// equals() here.
TEST(HttpExceptionMapperTest, EachMappingMakesAFreshTraceId) {
  auto e = badResponse(500);
  auto a = HttpExceptionMapper::mapHttpExceptionToFailure(e);
  auto b = HttpExceptionMapper::mapHttpExceptionToFailure(e);
  // A cast to a reference throws on the wrong type, so an unexpected failure type fails the test
  // without a separate check.
  EXPECT_NE(dynamic_cast<const HttpFailure&>(*a).traceId, dynamic_cast<const HttpFailure&>(*b).traceId);
  EXPECT_FALSE(a->equals(*b));
}

TEST(HttpExceptionMapperTest, LogTexts) {
  auto e = badResponse(502);
  // The parts are the type, the status in brackets, the message, then method and address after the
  // bar.
  EXPECT_EQ(
      HttpExceptionMapper::mapHttpExceptionToFailure(e)->toString(),
      "HttpFailure.HttpErrorType.badResponse[502]: Unknown error | POST https://api.example.test/api/v1/x");
  // With neither a status nor an exception, the brackets and the part after the bar disappear.
  HttpFailure plain;
  plain.type = HttpErrorType::unknown;
  plain.message = "m";
  EXPECT_EQ(plain.toString(), "HttpFailure.HttpErrorType.unknown: m");
  // No payload code is passed here, so this also fixes the default for a 413: fileSizeExceeded.
  auto big = HttpExceptionMapper::mapHttpExceptionToFailure(badResponse(413, {}, "Too Large"));
  EXPECT_EQ(
      big->toString(),
      "BadResponseFailure.ErrorCode.fileSizeExceeded: Too Large | POST https://api.example.test/api/v1/x");
}

// Failure texts reach uploaded logs: the address's query (an e-mail, the
// client IP), fragment and user info stay out of them.
TEST(HttpExceptionMapperTest, LogTextsLeaveOutQueryFragmentAndUserInfo) {
  const QUrl full("https://me:pw@api.example.test/api/v1/exists?email=a%40b.example&ip=203.0.113.9#frag");
  const QString expected = " | POST https://api.example.test/api/v1/exists";
  // One status for each failure type: 502 ends as an HttpFailure and 413 as a BadResponseFailure,
  // so both versions of toString() are covered.
  for (int status : {502, 413}) {
    // badResponse() hands out a pointer to const; the object behind it was created non-const, so
    // changing it through the cast is well defined.
    auto e = std::const_pointer_cast<HttpClientException>(badResponse(status));
    e->uri = full;
    // Matching the end of the text shows that nothing follows the path, and the scheme standing
    // directly before the host leaves no room for user info.
    EXPECT_TRUE(HttpExceptionMapper::mapHttpExceptionToFailure(e)->toString().endsWith(expected)) << status;
  }
  // The same rule for errors built from request options: the user info sits in the base URL, the
  // query and fragment in the path. The method is also turned to upper case, "get" to "GET".
  rest::RequestOptions options;
  options.method = "get";
  options.baseUrl = "https://me:pw@api.example.test";
  options.path = "/api/v1/exists?email=a%40b.example#frag";
  const rest::RestException thrown(rest::makeRestError(options, HttpErrorType::connectionError, "refused"));
  EXPECT_STREQ(thrown.what(), "connectionError: GET https://api.example.test/api/v1/exists refused");
}

}  // namespace
}  // namespace zorva
