#pragma once

#include <optional>
#include <vector>

#include "core/database/app_database.h"
#include "feature/transaction/data/transaction_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The `transactions` table: the cached first page. Reads come in ascending id.
class TransactionDao {
 public:
  explicit TransactionDao(db::AppDatabase& database) : db_(&database) {}

  // In one transaction: every row deleted, then plain inserts in list order.
  void saveTransactions(const std::vector<TransactionModel>& models);
  void deleteAll();
  Stream<std::vector<TransactionModel>> watchTransactions();
  std::vector<TransactionModel> getTransactionsModel();
  std::optional<TransactionModel> getTransactionById(std::int64_t id);
  bool hasCachedData();

 private:
  db::AppDatabase* db_;
};

}  // namespace zorva
