/*
 * Stores a has-next flag and a write time under each list key and reads them back. The Now methods
 * do the work synchronously; the coroutines forward to them without a co_await, so a StateError
 * surfaces when the task is awaited.
 */
#include "core/database/pagination_metadata_dao.h"

#include "core/database/app_database.h"

namespace zorva::db {

void PaginationMetadataDao::saveMetadataNow(const std::string& dataType, bool hasNext) {
  PaginationMetadataCompanion row;
  row.dataType = dataType;
  row.hasNext = hasNext;
  row.firstPageSize = firstPageSize;
  row.updatedAt = database_->now();
  // Conflicts resolve on the table's primary key: a repeated save overwrites the flag and
  // updatedAt, which restarts the age.
  database_->insertOnConflictUpdate(paginationMetadataTable(), row);
}

bool PaginationMetadataDao::getHasNextNow(const std::string& dataType) {
  auto row = database_->selectSingleOrNull(paginationMetadataTable(),
                                           SelectOptions::filtered({"\"data_type\" = ?", {dataType}}));
  // A missing row throws instead of reading as false, so save before asking.
  if (!row) {
    throw StateError("Pagination metadata not found for dataType: " + dataType +
                     ". This indicates data inconsistency between cache and metadata.");
  }
  return row->hasNext;
}

std::chrono::microseconds PaginationMetadataDao::getCacheAgeNow(const std::string& dataType) {
  auto row = database_->selectSingle(paginationMetadataTable(),
                                     SelectOptions::filtered({"\"data_type\" = ?", {dataType}}));
  // Saved at 10:00:00.000 and read at 10:00:02.500, this gives 2500 ms, returned as 2500000
  // microseconds.
  const qint64 ms = row.updatedAt.msecsTo(database_->now());
  return std::chrono::milliseconds(ms);
}

QCoro::Task<void> PaginationMetadataDao::saveMetadata(std::string dataType, bool hasNext) {
  saveMetadataNow(dataType, hasNext);
  co_return;
}

QCoro::Task<bool> PaginationMetadataDao::getHasNext(std::string dataType) {
  co_return getHasNextNow(dataType);
}

QCoro::Task<std::chrono::microseconds> PaginationMetadataDao::getCacheAge(std::string dataType) {
  co_return getCacheAgeNow(dataType);
}

}  // namespace zorva::db
