#pragma once

#include <vector>

#include "core/database/app_database.h"
#include "feature/membership/data/membership_balance_change_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The `membership_balance_changes` table: the cached first page. Reads come
// in ascending id.
class MembershipBalanceChangeDao {
 public:
  explicit MembershipBalanceChangeDao(db::AppDatabase& database) : db_(&database) {}

  // In one transaction: every row deleted, then plain inserts in list
  // order, so a duplicate id rolls the whole page back.
  void replaceAllBalanceChanges(const std::vector<MembershipBalanceChangeModel>& models);
  // One statement, outside any transaction of its own.
  void deleteAll();
  // The rows at once, then after every committed change of the table.
  Stream<std::vector<MembershipBalanceChangeModel>> watchBalanceChanges();
  std::vector<MembershipBalanceChangeModel> getBalanceChangesModel();
  bool hasCachedData();

 private:
  db::AppDatabase* db_;
};

}  // namespace zorva
