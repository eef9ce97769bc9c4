#pragma once

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/data/dtos/page_dto.h"
#include "feature/referral/data/dtos/referral_dtos.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The referral endpoints. Throws rest::RestException for a failed exchange
// and std::invalid_argument for an unreadable answer (one bad item fails the
// whole page).
class ReferralApi {
 public:
  explicit ReferralApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~ReferralApi() = default;

  // GET /api/v1/private/referrals/rewards?page=&size= (page from 1).
  virtual QCoro::Task<PageDto<ReferRewardDto>> getReferredList(int page, int size);
  virtual QCoro::Task<ReferRewardStatDto> getReferredStats();
  // The answer body is ignored.
  virtual QCoro::Task<> createSignupReferral(CreateSignupReferralRequest request);
  virtual QCoro::Task<DubLinkResponse> generateDubLink();

 private:
  std::shared_ptr<rest::RestClient> client_;
};

// Never disposed; a new HTTP client gives a new API object.
extern const Provider<std::shared_ptr<ReferralApi>> referralApiProvider;

}  // namespace zorva
