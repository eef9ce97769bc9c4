/*
 * Sits between the API and the service: it converts answers into the app's models and hands caught
 * exceptions to throwRepositoryFailure. Each method keeps the exception in a local pointer and
 * converts it after the handler has ended. Verification gathers the user and devices from the body
 * and the tokens from the headers; nothing is stored here.
 */
#include "feature/sign_up/data/sign_up_repository.h"

#include "core/data/repository_errors.h"
#include "core/network/token_headers.h"
#include "platform/rest/rest_error.h"

namespace zorva {

QCoro::Task<bool> SignUpRepositoryImpl::checkIsNewUserByEmail(CheckIsNewUserByEmailRequest request) {
  std::exception_ptr error;
  try {
    // The server says whether the address exists, the caller asks whether it is new, so the answer
    // is inverted: result true gives false.
    co_return !(co_await api_->checkIsNewUserByEmail(request)).result;
  } catch (...) {
    error = std::current_exception();
  }
  // Reached only after a caught exception, since success has already returned; hence no test of
  // error.
  throwRepositoryFailure(error);
}

QCoro::Task<> SignUpRepositoryImpl::loginSendEmail(LoginSendEmailRequest request) {
  std::exception_ptr error;
  try {
    co_await api_->loginSendEmail(request);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

QCoro::Task<> SignUpRepositoryImpl::signupByEmail(SignupByEmailRequest request) {
  std::exception_ptr error;
  try {
    co_await api_->signupByEmail(request);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

QCoro::Task<VerifiedAuthSession> SignUpRepositoryImpl::verifyAuthSessions(EmailVerificationRequest request) {
  std::exception_ptr error;
  try {
    const auto [dto, response] = co_await api_->verifyAuthSessions(request);
    // Header reading and model conversion stay inside the try, so an exception from them is
    // converted like a failed request.
    const RefreshTokenResponse tokens = refreshTokenResponseFromHeaders(response, std::nullopt);
    VerifiedAuthSession session{UserModel::fromDto(dto), {}, tokens.accessToken, tokens.refreshToken};
    for (const auto& d : dto.devices) session.devices.push_back(DeviceModel::fromDto(d));
    co_return session;
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
}

QCoro::Task<> SignUpRepositoryImpl::logout(LogoutRequest request) {
  std::exception_ptr error;
  try {
    co_await api_->logout(request);
  } catch (const rest::RestException& e) {
    // response may hold no answer; the exception is then kept and reported as a failure.
    const auto& response = e.error()->response;
    if (response && (response->statusCode == 401 || response->statusCode == 498)) co_return;
    error = std::current_exception();
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

const Provider<std::shared_ptr<SignUpRepository>> signUpRepositoryProvider(
    "signUpRepositoryProvider", [](Ref ref) -> std::shared_ptr<SignUpRepository> {
      return std::make_shared<SignUpRepositoryImpl>(ref.watch(signUpApiProvider));
    });

}  // namespace zorva
