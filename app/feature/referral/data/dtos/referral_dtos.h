#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/data/json_fields.h"

namespace zorva {

// One person the user referred, as the backend reports it. Readers throw
// std::invalid_argument for a missing key or a value of the wrong type.
struct ReferRewardDto {
  std::optional<QString> avatarPath;
  QDateTime createdAt;
  QString referredEmail;
  std::int64_t referredId = 0;
  std::int64_t referrerId = 0;
  std::int64_t totalRewardMonths = 0;

  bool operator==(const ReferRewardDto&) const = default;
  QString toString() const;
  static ReferRewardDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

// The user's referral totals.
struct ReferRewardStatDto {
  std::int64_t totalCount = 0;
  std::int64_t totalMonths = 0;

  bool operator==(const ReferRewardStatDto&) const = default;
  QString toString() const;
  static ReferRewardStatDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

// Body of an invite-code redemption; the code goes out exactly as given.
struct CreateSignupReferralRequest {
  QString referredByCode;

  bool operator==(const CreateSignupReferralRequest&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;
};

// Answer of the short-link request; a missing link is an unreadable answer.
struct DubLinkResponse {
  QString dubLink;

  bool operator==(const DubLinkResponse&) const = default;
  QString toString() const;
  static DubLinkResponse fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

}  // namespace zorva
