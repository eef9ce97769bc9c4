/*
 * Declares the order operations that the presentation code calls, with failures delivered as
 * Result values. The interface keeps callers apart from the implementation, which forwards each
 * call to one shared TransactionRepository.
 */
#pragma once

#include <memory>
#include <vector>

#include "core/error/result.h"
#include "feature/transaction/data/transaction_repository.h"

namespace zorva {

// The transaction repository's outcomes as Results; never throws.
class TransactionService {
 public:
  // Page size of every loadPage call; callers choose just the page number. Changing it moves the
  // page borders: at 25 rows a page, two pages cover 50 rows.
  static constexpr int kFurtherPageSize = 25;

  virtual ~TransactionService() = default;
  virtual Stream<Result<std::vector<TransactionModel>>> watchTransactions() = 0;
  virtual QCoro::Task<Result<Unit>> refresh() = 0;
  virtual QCoro::Task<Result<TransactionPage>> getTransactions() = 0;
  // Always pages of 25.
  virtual QCoro::Task<Result<TransactionPage>> loadPage(int page) = 0;
  virtual QCoro::Task<Result<TransactionModel>> getTransactionById(std::int64_t id) = 0;
  virtual QCoro::Task<Result<bool>> hasCachedData() = 0;
};

// Adds no caching or locking of its own; both stay with the repository.
class TransactionServiceImpl : public TransactionService {
 public:
  explicit TransactionServiceImpl(std::shared_ptr<TransactionRepository> repository)
      : repository_(std::move(repository)) {}
  Stream<Result<std::vector<TransactionModel>>> watchTransactions() override;
  QCoro::Task<Result<Unit>> refresh() override;
  QCoro::Task<Result<TransactionPage>> getTransactions() override;
  QCoro::Task<Result<TransactionPage>> loadPage(int page) override;
  QCoro::Task<Result<TransactionModel>> getTransactionById(std::int64_t id) override;
  QCoro::Task<Result<bool>> hasCachedData() override;

 private:
  // Shared, because calls still running hold their own copies and may outlive the service.
  std::shared_ptr<TransactionRepository> repository_;
};

extern const Provider<std::shared_ptr<TransactionService>> transactionServiceProvider;

}  // namespace zorva
