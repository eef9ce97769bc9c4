#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/app_database.h"
#include "core/database/pagination_metadata_dao.h"
#include "core/logger/logger.h"
#include "core/network/session_stamp.h"
#include "feature/membership/data/membership_balance_change_api.h"
#include "feature/membership/data/membership_balance_change_dao.h"
#include "platform/async/async_mutex.h"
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
// fetch runs in full.
class MembershipBalanceChangeRepositoryImpl : public MembershipBalanceChangeRepository,
                                              public InfraLogger<MembershipBalanceChangeRepositoryImpl> {
 public:
  MembershipBalanceChangeRepositoryImpl(std::shared_ptr<MembershipBalanceChangeApi> api,
                                        std::shared_ptr<db::AppDatabase> database, SessionStamp session = {})
      : api_(std::move(api)),
        database_(std::move(database)),
        dao_(*database_),
        metadata_(*database_),
        session_(std::move(session)) {}

  QCoro::Task<> refresh() override;
  QCoro::Task<BalanceChangePage> getBalanceChanges() override;
  QCoro::Task<BalanceChangePage> loadPage(int page, int size) override;
  Stream<std::vector<MembershipBalanceChangeModel>> watchBalanceChanges() override {
    return dao_.watchBalanceChanges();
  }
  QCoro::Task<bool> hasCachedData() override;

 private:
  QCoro::Task<> refreshWithLock();
  QCoro::Task<> fetchAndInsert();

  AsyncMutex lock_;
  std::shared_ptr<MembershipBalanceChangeApi> api_;
  std::shared_ptr<db::AppDatabase> database_;
  MembershipBalanceChangeDao dao_;
  db::PaginationMetadataDao metadata_;
  SessionStamp session_;
};

extern const Provider<std::shared_ptr<MembershipBalanceChangeRepository>>
    membershipBalanceChangeRepositoryProvider;

}  // namespace zorva
