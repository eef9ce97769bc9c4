/*
 * Brings pages of the balance-change history from the backend and hands them on as models. The
 * inherited first-page logic decides when to fetch and store; fetchPage supplies the network step
 * and the DAO the storage step.
 */
#include "feature/membership/data/membership_balance_change_repository.h"

#include "core/database/app_database_provider.h"

namespace zorva {

QCoro::Task<> MembershipBalanceChangeRepositoryImpl::refresh() {
  logger().debug("Refresh: ignoring cache and time constraints");
  co_await refreshFirstPage();
}

// Stores nothing itself. The records keep the backend's order.
QCoro::Task<BalanceChangePage> MembershipBalanceChangeRepositoryImpl::fetchPage(int page, int size) {
  const auto answer = co_await api_->listMembershipBalanceChangesByUser(PaginationRequest{page, size});
  std::vector<MembershipBalanceChangeModel> models;
  models.reserve(answer.content().size());
  for (const auto& dto : answer.content()) models.push_back(MembershipBalanceChangeModel::fromDto(dto));
  co_return BalanceChangePage{std::move(models), answer.hasNext};
}

// Both dependencies are read, not watched, and no autoDispose is given, in keeping with one
// repository and one lock per container.
const Provider<std::shared_ptr<MembershipBalanceChangeRepository>> membershipBalanceChangeRepositoryProvider(
    "membershipBalanceChangeRepositoryProvider",
    [](Ref ref) -> std::shared_ptr<MembershipBalanceChangeRepository> {
      return std::make_shared<MembershipBalanceChangeRepositoryImpl>(
          ref.read(membershipBalanceChangeApiProvider), ref.read(db::appDatabaseProvider),
          SessionStamp::of(ref.container()));
    });

}  // namespace zorva
