#pragma once

#include <chrono>
#include <string>

#include <qcoro/qcorotask.h>

#include "core/database/tables/pagination_metadata_table.h"

namespace zorva::db {

class AppDatabase;

// Has-next flag and age of the cached first page of each paged list, under
// the list's key ("notifications", "transactions",
// "membership_balance_changes", "referrals").
class PaginationMetadataDao {
 public:
  static constexpr std::int64_t firstPageSize = 50;
  // A cache counts as fresh up to this age (inclusive).
  static constexpr std::chrono::microseconds freshFor = std::chrono::hours(6);

  explicit PaginationMetadataDao(AppDatabase& database) : database_(&database) {}

  QCoro::Task<void> saveMetadata(std::string dataType, bool hasNext);
  QCoro::Task<bool> getHasNext(std::string dataType);
  // Now minus the row's updated_at; negative when the clock went back.
  QCoro::Task<std::chrono::microseconds> getCacheAge(std::string dataType);

  void saveMetadataNow(const std::string& dataType, bool hasNext);
  bool getHasNextNow(const std::string& dataType);
  std::chrono::microseconds getCacheAgeNow(const std::string& dataType);

  static bool isFresh(std::chrono::microseconds age) { return age <= freshFor; }

 private:
  AppDatabase* database_;
};

}  // namespace zorva::db
