/*
 * Caches the user's balance changes in a local table that is replaced as a whole. The one-time
 * read and the watched stream share one query, so both deliver the same order.
 */
#include "feature/membership/data/membership_balance_change_dao.h"

#include <SQLiteCpp/Statement.h>

namespace zorva {
namespace {

std::vector<MembershipBalanceChangeModel> readBalanceChanges(db::AppDatabase& database) {
  auto rows =
      database.select(db::membershipBalanceChangesTable(), db::SelectOptions().orderedBy("\"id\" ASC"));
  std::vector<MembershipBalanceChangeModel> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(MembershipBalanceChangeModel::fromEntity(r));
  return out;
}

}  // namespace

void MembershipBalanceChangeDao::replaceAllBalanceChanges(
    const std::vector<MembershipBalanceChangeModel>& models) {
  // Rows are converted before the transaction opens, so a failing conversion leaves the table
  // untouched.
  std::vector<db::MembershipBalanceChangesCompanion> rows;
  rows.reserve(models.size());
  for (const auto& m : models) rows.push_back(m.toCompanion());
  // Delete and inserts form one unit, so readers do not see an emptied table between them. An
  // empty list just clears it.
  db_->transaction([&] {
    db_->deleteWhere(db::membershipBalanceChangesTable());
    for (const auto& r : rows) db_->insert(db::membershipBalanceChangesTable(), r);
  });
}

void MembershipBalanceChangeDao::deleteAll() { db_->deleteWhere(db::membershipBalanceChangesTable()); }

Stream<std::vector<MembershipBalanceChangeModel>> MembershipBalanceChangeDao::watchBalanceChanges() {
  // The query captures the database rather than this object, so the stream depends on the
  // database's lifetime alone.
  db::AppDatabase* database = db_;
  return db_->watch<std::vector<MembershipBalanceChangeModel>>(
      {"membership_balance_changes"}, [database] { return readBalanceChanges(*database); });
}

std::vector<MembershipBalanceChangeModel> MembershipBalanceChangeDao::getBalanceChangesModel() {
  return readBalanceChanges(*db_);
}

bool MembershipBalanceChangeDao::hasCachedData() {
  SQLite::Statement count(db_->connection(), "SELECT COUNT(\"id\") FROM \"membership_balance_changes\"");
  // COUNT yields a row even for an empty table, so the comparison with 0 decides.
  return count.executeStep() && count.getColumn(0).getInt64() > 0;
}

}  // namespace zorva
