/*
 * Turns the request records into HTTP calls and reads the answers back. Each method copies the
 * shared client into its coroutine before the first wait, so the exchange keeps its client even if
 * the SignUpApi object goes away meanwhile. The existence check and the code verification read a
 * body; the other calls just wait for fetch to finish.
 */
#include "feature/sign_up/data/sign_up_api.h"

#include <QUrlQuery>

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {

QCoro::Task<BooleanResponseDto> SignUpApi::checkIsNewUserByEmail(CheckIsNewUserByEmailRequest request) {
  QUrlQuery query;
  // addQueryItem expects an encoded value. A plus sign would otherwise stay a plus, which many
  // servers read as a space: "a+b" goes out as "a%2Bb".
  query.addQueryItem("email", QString::fromUtf8(QUrl::toPercentEncoding(request.email)));
  auto client = client_;
  const auto response = co_await client->fetch(
      jsonRequest("GET", "/api/v1/public/users/existence?" + query.toString(QUrl::FullyEncoded)));
  co_return co_await readJson<BooleanResponseDto>(response, BooleanResponseDto::fromJson);
}

QCoro::Task<> SignUpApi::loginSendEmail(LoginSendEmailRequest request) {
  auto client = client_;
  co_await client->fetch(jsonRequest("POST", "/api/v1/public/auth/sessions/requests", request.toJson()));
}

QCoro::Task<> SignUpApi::signupByEmail(SignupByEmailRequest request) {
  auto client = client_;
  co_await client->fetch(jsonRequest("POST", "/api/v1/public/users", request.toJson()));
}

QCoro::Task<std::pair<UserLoginResponseDto, rest::RestResponse>> SignUpApi::verifyAuthSessions(
    EmailVerificationRequest request) {
  auto client = client_;
  auto response =
      co_await client->fetch(jsonRequest("POST", "/api/v1/public/auth/sessions", request.toJson()));
  // The body is read before the raw answer is moved into the pair; the other way round readJson
  // would get a moved-from answer.
  auto dto = co_await readJson<UserLoginResponseDto>(response, UserLoginResponseDto::fromJson);
  co_return std::make_pair(std::move(dto), std::move(response));
}

QCoro::Task<> SignUpApi::logout(LogoutRequest request) {
  auto client = client_;
  co_await client->fetch(jsonRequest("DELETE", "/api/v1/private/auth/sessions", request.toJson()));
}

const Provider<std::shared_ptr<SignUpApi>> signUpApiProvider("signUpApiProvider", [](Ref ref) {
  return std::make_shared<SignUpApi>(ref.watch(httpClientProvider));
});

}  // namespace zorva
