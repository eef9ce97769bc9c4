#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/data/dtos/page_dto.h"
#include "core/data/dtos/pagination_request.h"
#include "feature/membership/data/membership_balance_change_dto.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The paged list of the user's balance changes. Throws rest::RestException
// for a failed exchange and std::invalid_argument for an unreadable answer
// (one bad record fails the page).
class MembershipBalanceChangeApi {
 public:
  explicit MembershipBalanceChangeApi(std::shared_ptr<rest::RestClient> client)
      : client_(std::move(client)) {}
  virtual ~MembershipBalanceChangeApi() = default;
  virtual QCoro::Task<PageDto<MembershipBalanceChangeDto>> listMembershipBalanceChangesByUser(
      PaginationRequest request);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

extern const Provider<std::shared_ptr<MembershipBalanceChangeApi>> membershipBalanceChangeApiProvider;

}  // namespace zorva
