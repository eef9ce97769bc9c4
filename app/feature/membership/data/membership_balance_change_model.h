#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/database/tables/membership_balance_change_table.h"
#include "core/model/enums.h"
#include "feature/membership/data/membership_balance_change_dto.h"

namespace zorva {

// One credit of membership time, as the history shows it.
struct MembershipBalanceChangeModel {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  MembershipTypeName membershipTypeName = MembershipTypeName::signupD3;
  LineType lineType = LineType::standard;
  Source source = Source::signup;
  QString durationDisplay;
  std::int64_t durationSeconds = 0;
  std::optional<std::int64_t> transactionId;
  std::optional<std::int64_t> refundTransactionId;
  QDateTime createdAt;

  bool operator==(const MembershipBalanceChangeModel&) const = default;
  QString toString() const;

  static MembershipBalanceChangeModel fromDto(const MembershipBalanceChangeDto& dto);
  // The row's local bookkeeping times are dropped.
  static MembershipBalanceChangeModel fromEntity(const db::MembershipBalanceChange& row);
  // Every field present; the local times left to the table's defaults.
  db::MembershipBalanceChangesCompanion toCompanion() const;
};

}  // namespace zorva
