#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/app_database.h"
#include "core/logger/logger.h"
#include "core/paging/cached_first_page.h"
#include "feature/membership/data/membership_balance_change_api.h"
#include "feature/membership/data/membership_balance_change_dao.h"
#include "platform/state/provider.h"

namespace zorva {

// Records and the page's has-next flag.
using BalanceChangePage = std::pair<std::vector<MembershipBalanceChangeModel>, bool>;

// The cached first page of the balance-change history and further pages
// from the backend. Every operation but watchBalanceChanges throws
// FailureException.
class MembershipBalanceChangeRepository {
 public:
  static constexpr const char* kDataType = "membership_balance_changes";

  virtual ~MembershipBalanceChangeRepository() = default;
  // Fetches and stores the first page whatever the cache's age.
  virtual QCoro::Task<> refresh() = 0;
  // The cached rows; refreshed first when older than six hours, the old rows
  // when that refresh fails.
  virtual QCoro::Task<BalanceChangePage> getBalanceChanges() = 0;
  // One further page, straight from the backend; nothing is stored.
  virtual QCoro::Task<BalanceChangePage> loadPage(int page, int size) = 0;
  virtual Stream<std::vector<MembershipBalanceChangeModel>> watchBalanceChanges() = 0;
  virtual QCoro::Task<bool> hasCachedData() = 0;
};

// One per container: its lock queues every first-page fetch, and each queued
// fetch runs in full. A stale page is served when fetching it again fails.
class MembershipBalanceChangeRepositoryImpl
    : public MembershipBalanceChangeRepository,
      public CachedFirstPage<MembershipBalanceChangeRepositoryImpl, MembershipBalanceChangeModel>,
      public InfraLogger<MembershipBalanceChangeRepositoryImpl> {
 public:
  MembershipBalanceChangeRepositoryImpl(std::shared_ptr<MembershipBalanceChangeApi> api,
                                        std::shared_ptr<db::AppDatabase> database, SessionStamp session = {})
      : CachedFirstPage(*database, {.dataType = kDataType}, std::move(session)),
        api_(std::move(api)),
        database_(std::move(database)),
        dao_(*database_) {}

  QCoro::Task<> refresh() override;
  QCoro::Task<BalanceChangePage> getBalanceChanges() override { return storedFirstPage(); }
  QCoro::Task<BalanceChangePage> loadPage(int page, int size) override { return furtherPage(page, size); }
  Stream<std::vector<MembershipBalanceChangeModel>> watchBalanceChanges() override {
    return dao_.watchBalanceChanges();
  }
  QCoro::Task<bool> hasCachedData() override { return hasStoredFirstPage(); }

 private:
  friend class CachedFirstPage;
  QCoro::Task<BalanceChangePage> fetchPage(int page, int size);
  std::vector<MembershipBalanceChangeModel> readStoredPage() { return dao_.getBalanceChangesModel(); }
  void replaceStoredPage(const std::vector<MembershipBalanceChangeModel>& models) {
    dao_.replaceAllBalanceChanges(models);
  }
  void clearStoredPage() { dao_.deleteAll(); }
  bool hasStoredPage() { return dao_.hasCachedData(); }

  std::shared_ptr<MembershipBalanceChangeApi> api_;
  std::shared_ptr<db::AppDatabase> database_;
  MembershipBalanceChangeDao dao_;
};

extern const Provider<std::shared_ptr<MembershipBalanceChangeRepository>>
    membershipBalanceChangeRepositoryProvider;

}  // namespace zorva
