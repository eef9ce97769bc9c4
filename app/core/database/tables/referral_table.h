#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/database/stored_enums.h"
#include "core/database/table_descriptor.h"

namespace zorva::db {

// A row of `referrals`.
struct Referral {
  std::int64_t id{};
  std::int64_t referredId{};
  std::string referredEmail;
  std::int64_t referrerId{};
  std::int64_t totalRewardMonth{};
  std::optional<std::string> avatarPath;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool operator==(const Referral&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `referrals`: one optional value per column.
struct ReferralsCompanion {
  Value<std::int64_t> id;
  Value<std::int64_t> referredId;
  Value<std::string> referredEmail;
  Value<std::int64_t> referrerId;
  Value<std::int64_t> totalRewardMonth;
  Value<std::optional<std::string>> avatarPath;
  Value<QDateTime> createdAt;
  Value<QDateTime> updatedAt;

  bool operator==(const ReferralsCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<Referral, ReferralsCompanion>& referralsTable();

// A row of `referral_stats`.
struct ReferralStat {
  std::int64_t id{};
  std::int64_t totalCount{};
  std::int64_t totalMonths{};
  QDateTime updatedAt;

  bool operator==(const ReferralStat&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `referral_stats`: one optional value per column.
struct ReferralStatsCompanion {
  Value<std::int64_t> id;
  Value<std::int64_t> totalCount;
  Value<std::int64_t> totalMonths;
  Value<QDateTime> updatedAt;

  bool operator==(const ReferralStatsCompanion&) const = default;
  // The insert form: the totals as plain arguments, id and time absent
  // unless given.
  static ReferralStatsCompanion insert(std::int64_t totalCount, std::int64_t totalMonths,
                                       Value<std::int64_t> id = {}, Value<QDateTime> updatedAt = {});
  std::string toString() const;
};

const TableDescriptor<ReferralStat, ReferralStatsCompanion>& referralStatsTable();

}  // namespace zorva::db
