/*
 * Holds a check_ins record in two shapes: a complete row, and a change set in which each member
 * may also be absent. The shared descriptor maps both to columns and produces their text, and the
 * row's JSON.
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

// A row of `check_ins`.
struct CheckIn {
  std::int64_t id{};
  std::string beatPercent;
  std::int64_t currentConsecutiveDays{};
  std::int64_t latestCoinBalance{};
  std::int64_t maxConsecutiveDays{};
  std::int64_t tempLotteryBalance{};
  std::int64_t balance{};
  std::int64_t availableWatchOpportunities{};
  // The optional type is what makes the column nullable; a plain QDateTime would turn it into NOT
  // NULL.
  std::optional<QDateTime> nextRecoveryAt;
  std::optional<std::string> checkInDates;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool operator==(const CheckIn&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `check_ins`: one optional value per column.
struct CheckInsCompanion {
  Value<std::int64_t> id;
  Value<std::string> beatPercent;
  Value<std::int64_t> currentConsecutiveDays;
  Value<std::int64_t> latestCoinBalance;
  Value<std::int64_t> maxConsecutiveDays;
  Value<std::int64_t> tempLotteryBalance;
  Value<std::int64_t> balance;
  Value<std::int64_t> availableWatchOpportunities;
  // Has three states: absent skips the column, present but empty writes NULL, and present with a
  // time writes that time.
  Value<std::optional<QDateTime>> nextRecoveryAt;
  Value<std::optional<std::string>> checkInDates;
  Value<QDateTime> createdAt;
  Value<QDateTime> updatedAt;

  bool operator==(const CheckInsCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<CheckIn, CheckInsCompanion>& checkInsTable();

}  // namespace zorva::db
