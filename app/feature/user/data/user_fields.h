/*
 * Holds the user data shared by UserDto and UserModel, which both derive from it, so that
 * UserModel::fromDto can copy the whole set in one base-class assignment. An empty optional marks
 * a value that was absent.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/model/enums.h"

namespace zorva {

// The fields of the signed-in user that the backend sends and the app keeps
// as they are.
struct UserFields {
  std::optional<QString> avatarPath;
  std::optional<QString> banAdminName;
  std::optional<BanReason> banReason;
  // A default-constructed QDateTime is invalid, so this holds no usable date until it is assigned.
  QDateTime createdAt;
  std::optional<LineType> currMembershipLineType;
  std::optional<QString> dubLink;
  QString emailAddress;
  std::optional<QDateTime> emailVerifiedAt;
  bool hasReceivedSignupGift = false;
  std::int64_t id = 0;
  Language language = Language::en;
  PaymentCapability paymentCapability = PaymentCapability::full;
  std::optional<QDateTime> premiumExpiresAt;
  std::int64_t premiumRemainingSec = 0;
  MembershipStatus premiumStatus = MembershipStatus::none;
  std::optional<QDateTime> premiumSubscriptionEndsAt;
  std::optional<QDateTime> proExpiresAt;
  std::int64_t proRemainingSec = 0;
  MembershipStatus proStatus = MembershipStatus::none;
  std::optional<QDateTime> proSubscriptionEndsAt;
  std::int64_t refundCount = 0;
  QString selfReferCode;
  std::optional<QDateTime> standardExpiresAt;
  std::int64_t standardRemainingSec = 0;
  MembershipStatus standardStatus = MembershipStatus::none;
  Status status = Status::activeFree;
  std::optional<QDateTime> trafficBannedAt;
  QString username;

  // Derived types compare their base part through this, so a field added above enters their
  // comparison by itself.
  bool operator==(const UserFields&) const = default;
};

}  // namespace zorva
