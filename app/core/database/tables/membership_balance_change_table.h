/*
 * Declares the in-memory forms of a `membership_balance_changes` record and the accessor for the
 * descriptor typed on both of them. `MembershipBalanceChange` carries a complete row, while
 * `MembershipBalanceChangesCompanion` carries just the columns a write should touch. A column
 * added to one struct needs its counterpart in the other, with the same underlying type.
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

// A row of `membership_balance_changes`.
struct MembershipBalanceChange {
  std::int64_t id{};
  std::int64_t userId{};
  MembershipTypeName membershipTypeName{};
  LineType lineType{};
  Source source{};
  std::string durationDisplay;
  std::int64_t durationSeconds{};
  // Null when no transaction is recorded. Nothing in the struct ties this to
  // `refundTransactionId`, so either, both or neither may be set.
  std::optional<std::int64_t> transactionId;
  std::optional<std::int64_t> refundTransactionId;
  QDateTime createdAt;
  QDateTime localCreatedAt;
  QDateTime localUpdatedAt;

  bool operator==(const MembershipBalanceChange&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `membership_balance_changes`: one optional value per column.
struct MembershipBalanceChangesCompanion {
  Value<std::int64_t> id;
  Value<std::int64_t> userId;
  Value<MembershipTypeName> membershipTypeName;
  Value<LineType> lineType;
  Value<Source> source;
  Value<std::string> durationDisplay;
  Value<std::int64_t> durationSeconds;
  // Two layers: an absent `Value` leaves the column out of the change, while a present one holding
  // `std::nullopt` sets it to null.
  Value<std::optional<std::int64_t>> transactionId;
  Value<std::optional<std::int64_t>> refundTransactionId;
  Value<QDateTime> createdAt;
  Value<QDateTime> localCreatedAt;
  Value<QDateTime> localUpdatedAt;

  bool operator==(const MembershipBalanceChangesCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<MembershipBalanceChange, MembershipBalanceChangesCompanion>& membershipBalanceChangesTable();

}  // namespace zorva::db
