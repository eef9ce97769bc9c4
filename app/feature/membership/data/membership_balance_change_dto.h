#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/data/json_fields.h"
#include "core/model/enums.h"

namespace zorva {

// One credit of membership time as the backend sends it.
struct MembershipBalanceChangeDto {
  QDateTime createdAt;
  QString durationDisplay;
  std::int64_t durationSeconds = 0;
  std::int64_t id = 0;
  LineType lineType = LineType::standard;
  MembershipTypeName membershipTypeName = MembershipTypeName::signupD3;
  std::optional<std::int64_t> refundTransactionId;
  Source source = Source::signup;
  std::optional<std::int64_t> transactionId;
  std::int64_t userId = 0;

  bool operator==(const MembershipBalanceChangeDto&) const = default;
  // Throws std::invalid_argument for a missing key, a wrong type or an
  // unknown wire value; numbers are truncated.
  static MembershipBalanceChangeDto fromJson(const json::Json& j);
  // The absent optional ids are left out.
  json::OrderedJson toJson() const;
  QString toString() const;
};

}  // namespace zorva
