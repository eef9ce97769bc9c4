#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/database/tables/referral_table.h"
#include "feature/referral/data/dtos/referral_dtos.h"

namespace zorva {

// One referred person as the invitation views show it. `id` is the position
// in the page that brought the record (from 1), or the database id once the
// record was stored and read back.
struct ReferralModel {
  std::int64_t id = 0;
  std::int64_t referredId = 0;
  QString referredEmail;
  std::int64_t referrerId = 0;
  std::int64_t totalRewardMonth = 0;
  std::optional<QString> avatarPath;

  bool operator==(const ReferralModel&) const = default;
  QString toString() const;
  // snake_case keys; avatar_path left out while null.
  json::OrderedJson toJson() const;

  static ReferralModel fromDto(const ReferRewardDto& dto, std::int64_t position);
  static ReferralModel fromReferral(const db::Referral& row);
  // A new row: the database assigns the id, created_at keeps its default.
  db::ReferralsCompanion toCompanion(const QDateTime& now) const;
};

}  // namespace zorva
