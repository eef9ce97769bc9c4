#include "feature/referral/data/referral_service.h"

#include "core/error/service_error_handler.h"
#include "core/network/http_client_provider.h"
#include "shared/data/json_request.h"
#include "shared/data/repository_errors.h"

namespace zorva {
namespace {

QCoro::Task<Unit> redeem(std::shared_ptr<rest::RestClient> client, QString code) {
  std::exception_ptr error;
  try {
    co_await client->fetch(jsonRequest("POST", "/api/v1/private/referral-codes/redemptions",
                                       json::OrderedJson{{"referredByCode", code.toStdString()}}));
    co_return Unit{};
  } catch (...) {
    error = std::current_exception();
  }
  throwRepositoryFailure(error);
}

}  // namespace

QCoro::Task<Result<Unit>> ReferralService::createSignupReferral(QString code) {
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [client = client_, code] { return redeem(client, code); });
}

const Provider<std::shared_ptr<ReferralService>> referralServiceProvider(
    "referralServiceProvider",
    [](Ref ref) { return std::make_shared<ReferralService>(ref.watch(httpClientProvider)); });

}  // namespace zorva
