/*
 * Declares the row and change set for `pagination_metadata`, where records are identified by a
 * string, `dataType`, instead of a numeric id.
 */
#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/database/stored_enums.h"
#include "core/database/table_descriptor.h"

namespace zorva::db {

// A row of `pagination_metadata`.
struct PaginationMetadataData {
  std::string dataType;
  bool hasNext{};
  std::int64_t firstPageSize{};
  QDateTime updatedAt;

  bool operator==(const PaginationMetadataData&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `pagination_metadata`: one optional value per column.
struct PaginationMetadataCompanion {
  Value<std::string> dataType;
  Value<bool> hasNext;
  Value<std::int64_t> firstPageSize;
  Value<QDateTime> updatedAt;
  // The one member without a counterpart in `PaginationMetadataData`: it can be given on a write,
  // but a row read into the struct doesn't expose it. It also takes part in the companion's `==`.
  Value<std::int64_t> rowid;

  bool operator==(const PaginationMetadataCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<PaginationMetadataData, PaginationMetadataCompanion>& paginationMetadataTable();

}  // namespace zorva::db
