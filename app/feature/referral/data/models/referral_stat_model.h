#pragma once

#include <QString>
#include <cstdint>

#include "core/database/tables/referral_table.h"
#include "feature/referral/data/dtos/referral_dtos.h"

namespace zorva {

// The user's referral totals. Where none are stored the feature has no model
// at all (std::nullopt), never zeros.
struct ReferralStatModel {
  std::int64_t totalCount = 0;
  std::int64_t totalMonths = 0;

  bool operator==(const ReferralStatModel&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;

  static ReferralStatModel fromDto(const ReferRewardStatDto& dto) {
    return {dto.totalCount, dto.totalMonths};
  }
  static ReferralStatModel fromReferralStat(const db::ReferralStat& row) {
    return {row.totalCount, row.totalMonths};
  }
  // Row 1, written with the time of the save.
  db::ReferralStatsCompanion toCompanion(const QDateTime& now) const {
    return db::ReferralStatsCompanion::insert(totalCount, totalMonths, std::int64_t{1}, now);
  }
};

}  // namespace zorva
