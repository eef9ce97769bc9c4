/*
 * Offers the balance-change history to callers as Result values in place of exceptions. Callers
 * get the abstract class from the provider; the implementation holds nothing but the repository,
 * so the cache and its lock live one level down.
 */
#pragma once

#include <memory>
#include <vector>

#include "core/error/result.h"
#include "feature/membership/data/membership_balance_change_repository.h"

namespace zorva {

// The balance-change repository's outcomes as Results; never throws.
class MembershipBalanceChangeService {
 public:
  virtual ~MembershipBalanceChangeService() = default;
  // Success carries no rows. The stored page is seen through watchBalanceChanges or a later
  // getBalanceChanges.
  virtual QCoro::Task<Result<Unit>> refresh() = 0;
  virtual QCoro::Task<Result<BalanceChangePage>> getBalanceChanges() = 0;
  // These records never reach the table, so watchBalanceChanges does not report them and the
  // caller has to keep them itself.
  virtual QCoro::Task<Result<BalanceChangePage>> loadPage(int page, int size) = 0;
  virtual QCoro::Task<Result<bool>> hasCachedData() = 0;
  // Each list as a success; the first error once, then the end.
  virtual Stream<Result<std::vector<MembershipBalanceChangeModel>>> watchBalanceChanges() = 0;
};

class MembershipBalanceChangeServiceImpl : public MembershipBalanceChangeService {
 public:
  explicit MembershipBalanceChangeServiceImpl(std::shared_ptr<MembershipBalanceChangeRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<Unit>> refresh() override;
  QCoro::Task<Result<BalanceChangePage>> getBalanceChanges() override;
  QCoro::Task<Result<BalanceChangePage>> loadPage(int page, int size) override;
  QCoro::Task<Result<bool>> hasCachedData() override;
  Stream<Result<std::vector<MembershipBalanceChangeModel>>> watchBalanceChanges() override;

 private:
  // Shared because a running call takes its own copy and may outlast this object.
  std::shared_ptr<MembershipBalanceChangeRepository> repository_;
};

extern const Provider<std::shared_ptr<MembershipBalanceChangeService>> membershipBalanceChangeServiceProvider;

}  // namespace zorva
