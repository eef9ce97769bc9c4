#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/app_database.h"
#include "core/logger/logger.h"
#include "core/paging/cached_first_page.h"
#include "feature/transaction/data/transaction_api.h"
#include "feature/transaction/data/transaction_dao.h"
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

// One per container: its lock queues every first-page fetch. A failure to
// fetch a stale page again is thrown.
class TransactionRepositoryImpl : public TransactionRepository,
                                  public CachedFirstPage<TransactionRepositoryImpl, TransactionModel>,
                                  public InfraLogger<TransactionRepositoryImpl> {
 public:
  TransactionRepositoryImpl(std::shared_ptr<TransactionApi> api, std::shared_ptr<db::AppDatabase> database,
                            SessionStamp session = {})
      : CachedFirstPage(*database, {.dataType = kDataType, .whenRefreshFails = StaleFirstPage::throwFailure},
                        std::move(session)),
        api_(std::move(api)),
        database_(std::move(database)),
        dao_(*database_) {}

  QCoro::Task<> refresh() override { return refreshFirstPage(); }
  QCoro::Task<TransactionPage> getTransactions() override { return storedFirstPage(); }
  QCoro::Task<TransactionPage> loadPage(int page, int size) override { return furtherPage(page, size); }
  QCoro::Task<TransactionModel> getTransactionById(std::int64_t id) override;
  QCoro::Task<bool> hasCachedData() override { return hasStoredFirstPage(); }
  Stream<std::vector<TransactionModel>> watchTransactions() override { return dao_.watchTransactions(); }

 private:
  friend class CachedFirstPage;
  QCoro::Task<TransactionPage> fetchPage(int page, int size);
  std::vector<TransactionModel> readStoredPage() { return dao_.getTransactionsModel(); }
  void replaceStoredPage(const std::vector<TransactionModel>& models) { dao_.saveTransactions(models); }
  void clearStoredPage() { dao_.deleteAll(); }
  bool hasStoredPage() { return dao_.hasCachedData(); }

  std::shared_ptr<TransactionApi> api_;
  std::shared_ptr<db::AppDatabase> database_;
  TransactionDao dao_;
};

extern const Provider<std::shared_ptr<TransactionRepository>> transactionRepositoryProvider;

}  // namespace zorva
