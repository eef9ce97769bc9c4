/*
 * Builds the shared descriptor for `pagination_metadata`, whose last argument names the text
 * column `data_type`, and forwards text and JSON output to it. Besides its four columns the
 * descriptor is told about a rowid member that exists in the companion alone.
 */
#include "core/database/tables/pagination_metadata_table.h"

namespace zorva::db {

const TableDescriptor<PaginationMetadataData, PaginationMetadataCompanion>& paginationMetadataTable() {
  using R = PaginationMetadataData;
  using C = PaginationMetadataCompanion;
  static const TableDescriptor<R, PaginationMetadataCompanion> table = [] {
    TableDescriptor<R, PaginationMetadataCompanion> t(
        "pagination_metadata", "PaginationMetadataData", "PaginationMetadataCompanion",
        {
            column("data_type", "dataType", &R::dataType, &C::dataType),
            column("has_next", "hasNext", &R::hasNext, &C::hasNext),
            column("first_page_size", "firstPageSize", &R::firstPageSize, &C::firstPageSize),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "data_type");
    // `rowid` has no `column` entry and no field in the row struct, so it is registered
    // separately. This has to happen on the local `t`, since `table` is const once the lambda has
    // returned.
    t.setRowid(&C::rowid);
    return t;
  }();
  return table;
}

std::string PaginationMetadataData::toString() const { return paginationMetadataTable().toString(*this); }
nlohmann::ordered_json PaginationMetadataData::toJson() const {
  return paginationMetadataTable().toJson(*this);
}
std::string PaginationMetadataCompanion::toString() const {
  return paginationMetadataTable().toString(*this);
}

}  // namespace zorva::db
