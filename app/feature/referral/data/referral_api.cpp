/*
 * Sends the referral requests through the shared HTTP client and decodes the answers into DTOs.
 * Each method is a coroutine that builds a request, awaits the exchange and, where a result is
 * wanted, awaits the decoding; errors pass straight to the caller.
 */
#include "feature/referral/data/referral_api.h"

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {

QCoro::Task<PageDto<ReferRewardDto>> ReferralApi::getReferredList(int page, int size) {
  // The local copy lives in the coroutine frame, so the client survives the wait even if this
  // object is destroyed meanwhile. The other methods do the same.
  auto client = client_;
  const QString path =
      QStringLiteral("/api/v1/private/referrals/rewards?page=%1&size=%2").arg(page).arg(size);
  const auto response = co_await client->fetch(jsonRequest("GET", path));
  co_return co_await readJsonPage<ReferRewardDto>(response, size,
                                                  PageDto<ReferRewardDto>::objectReader(ReferRewardDto::fromJson));
}

QCoro::Task<ReferRewardStatDto> ReferralApi::getReferredStats() {
  auto client = client_;
  const auto response = co_await client->fetch(jsonRequest("GET", "/api/v1/private/referrals/stats"));
  co_return co_await readJson<ReferRewardStatDto>(response, ReferRewardStatDto::fromJson);
}

QCoro::Task<> ReferralApi::createSignupReferral(CreateSignupReferralRequest request) {
  auto client = client_;
  // The response is dropped unread; success means only that fetch did not throw.
  co_await client->fetch(jsonRequest("POST", "/api/v1/private/referral-codes/redemptions", request.toJson()));
}

QCoro::Task<DubLinkResponse> ReferralApi::generateDubLink() {
  auto client = client_;
  const auto response = co_await client->fetch(jsonRequest("POST", "/api/v1/private/users/me/dub-link"));
  co_return co_await readJson<DubLinkResponse>(response, DubLinkResponse::fromJson);
}

const Provider<std::shared_ptr<ReferralApi>> referralApiProvider("referralApiProvider", [](Ref ref) {
  return std::make_shared<ReferralApi>(ref.watch(httpClientProvider));
});

}  // namespace zorva
