#pragma once

#include <memory>
#include <utility>

#include <qcoro/qcorotask.h>

#include "feature/sign_up/data/sign_up_records.h"
#include "feature/user/data/user_dtos.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The e-mail sign-in and sign-up endpoints. Throws rest::RestException for a
// failed exchange and std::invalid_argument for an answer that does not fit.
class SignUpApi {
 public:
  explicit SignUpApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~SignUpApi() = default;
  virtual QCoro::Task<BooleanResponseDto> checkIsNewUserByEmail(CheckIsNewUserByEmailRequest request);
  virtual QCoro::Task<> loginSendEmail(LoginSendEmailRequest request);
  virtual QCoro::Task<> signupByEmail(SignupByEmailRequest request);
  // The answer record and the raw answer, whose headers carry the tokens.
  virtual QCoro::Task<std::pair<UserLoginResponseDto, rest::RestResponse>> verifyAuthSessions(
      EmailVerificationRequest request);
  virtual QCoro::Task<> logout(LogoutRequest request);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

extern const Provider<std::shared_ptr<SignUpApi>> signUpApiProvider;

}  // namespace zorva
