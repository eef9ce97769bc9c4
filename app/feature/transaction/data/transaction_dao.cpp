/*
 * Stores transactions in the local database and reads them back as models. Saving replaces the
 * whole table, and both the list read and the watched stream go through readTransactions, so they
 * share one order.
 */
#include "feature/transaction/data/transaction_dao.h"

#include <SQLiteCpp/Statement.h>

namespace zorva {
namespace {

std::vector<TransactionModel> readTransactions(db::AppDatabase& database) {
  auto rows = database.select(db::transactionsTable(), db::SelectOptions().orderedBy("\"id\" ASC"));
  std::vector<TransactionModel> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(TransactionModel::fromEntity(r));
  return out;
}

}  // namespace

void TransactionDao::saveTransactions(const std::vector<TransactionModel>& models) {
  // Rows are converted before the transaction opens, so a failing conversion leaves the table
  // untouched. An empty list simply empties it.
  std::vector<db::TransactionsCompanion> rows;
  rows.reserve(models.size());
  for (const auto& m : models) rows.push_back(m.toCompanion());
  db_->transaction([&] {
    db_->deleteWhere(db::transactionsTable());
    for (const auto& r : rows) db_->insert(db::transactionsTable(), r);
  });
}

void TransactionDao::deleteAll() { db_->deleteWhere(db::transactionsTable()); }

Stream<std::vector<TransactionModel>> TransactionDao::watchTransactions() {
  // Captures the database and not this, so the stream may outlive the DAO but not the database.
  db::AppDatabase* database = db_;
  return db_->watch<std::vector<TransactionModel>>({"transactions"},
                                                   [database] { return readTransactions(*database); });
}

std::vector<TransactionModel> TransactionDao::getTransactionsModel() { return readTransactions(*db_); }

std::optional<TransactionModel> TransactionDao::getTransactionById(std::int64_t id) {
  auto row =
      db_->selectSingleOrNull(db::transactionsTable(), db::SelectOptions::filtered({"\"id\" = ?", {id}}));
  if (!row) return std::nullopt;
  return TransactionModel::fromEntity(*row);
}

bool TransactionDao::hasCachedData() {
  SQLite::Statement count(db_->connection(), "SELECT COUNT(\"id\") FROM \"transactions\"");
  // COUNT yields one row even for an empty table, so the number decides: 0 gives false.
  return count.executeStep() && count.getColumn(0).getInt64() > 0;
}

}  // namespace zorva
