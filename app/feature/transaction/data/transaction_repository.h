#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/app_database.h"
#include "core/database/pagination_metadata_dao.h"
#include "core/logger/logger.h"
#include "core/network/session_stamp.h"
#include "feature/transaction/data/transaction_api.h"
#include "feature/transaction/data/transaction_dao.h"
#include "platform/async/async_mutex.h"
#include "platform/state/provider.h"

namespace zorva {

// Rows and the page's has-next flag.
using TransactionPage = std::pair<std::vector<TransactionModel>, bool>;

// The cached first page of the orders, further pages and single orders from
// the backend. Every operation but watchTransactions throws FailureException.
class TransactionRepository {
 public:
  static constexpr const char* kDataType = "transactions";

  virtual ~TransactionRepository() = default;
  virtual QCoro::Task<> refresh() = 0;
  // The cached rows, refreshed first when older than six hours; a failure of
  // that refresh is thrown.
  virtual QCoro::Task<TransactionPage> getTransactions() = 0;
  virtual QCoro::Task<TransactionPage> loadPage(int page, int size) = 0;
  // From the table, else from the backend (never stored).
  virtual QCoro::Task<TransactionModel> getTransactionById(std::int64_t id) = 0;
  virtual QCoro::Task<bool> hasCachedData() = 0;
  virtual Stream<std::vector<TransactionModel>> watchTransactions() = 0;
};

// One per container: its lock queues every first-page fetch.
class TransactionRepositoryImpl : public TransactionRepository,
                                  public InfraLogger<TransactionRepositoryImpl> {
 public:
  TransactionRepositoryImpl(std::shared_ptr<TransactionApi> api, std::shared_ptr<db::AppDatabase> database,
                            SessionStamp session = {})
      : api_(std::move(api)),
        database_(std::move(database)),
        dao_(*database_),
        metadata_(*database_),
        session_(std::move(session)) {}

  QCoro::Task<> refresh() override;
  QCoro::Task<TransactionPage> getTransactions() override;
  QCoro::Task<TransactionPage> loadPage(int page, int size) override;
  QCoro::Task<TransactionModel> getTransactionById(std::int64_t id) override;
  QCoro::Task<bool> hasCachedData() override;
  Stream<std::vector<TransactionModel>> watchTransactions() override { return dao_.watchTransactions(); }

 private:
  QCoro::Task<> refreshWithLock();
  QCoro::Task<> fetchAndInsert();

  AsyncMutex lock_;
  std::shared_ptr<TransactionApi> api_;
  std::shared_ptr<db::AppDatabase> database_;
  TransactionDao dao_;
  db::PaginationMetadataDao metadata_;
  SessionStamp session_;
};

extern const Provider<std::shared_ptr<TransactionRepository>> transactionRepositoryProvider;

}  // namespace zorva
