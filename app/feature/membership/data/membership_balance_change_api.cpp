/*
 * Requests one page of the user's balance changes and parses the answer into typed records. The
 * provider watches the HTTP client, so a changed client leads to a new API object.
 */
#include "feature/membership/data/membership_balance_change_api.h"

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {

QCoro::Task<PageDto<MembershipBalanceChangeDto>>
MembershipBalanceChangeApi::listMembershipBalanceChangesByUser(PaginationRequest request) {
  // The copied shared pointer keeps the client alive across the suspension, even if this object is
  // destroyed meanwhile.
  auto client = client_;
  const QString path = QStringLiteral("/api/v1/private/membership-balance-changes?page=%1&size=%2")
                           .arg(request.page)
                           .arg(request.size);
  const auto response = co_await client->fetch(jsonRequest("GET", path));
  co_return co_await readJsonPage<MembershipBalanceChangeDto>(
      response, request.size,
      PageDto<MembershipBalanceChangeDto>::objectReader(MembershipBalanceChangeDto::fromJson));
}

const Provider<std::shared_ptr<MembershipBalanceChangeApi>> membershipBalanceChangeApiProvider(
    "membershipBalanceChangeApiProvider",
    [](Ref ref) { return std::make_shared<MembershipBalanceChangeApi>(ref.watch(httpClientProvider)); });

}  // namespace zorva
