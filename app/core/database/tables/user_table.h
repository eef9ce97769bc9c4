/*
 * Declares a full `users` row and the matching change set, in which a column may be absent. The 34
 * members stand in the same order in both structs and in the column list behind usersTable(),
 * which does the printing for both and the JSON for the row. A new column has to be added in all
 * three places, with the change-set type being the row type wrapped in Value.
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

// A row of `users`.
struct User {
  // Numbers, flags and enums carry {} because they would otherwise be indeterminate in a
  // default-constructed row. Strings and optionals start empty by themselves, and a default
  // QDateTime is invalid until it is assigned.
  std::int64_t id{};
  std::optional<std::string> avatarPath;
  std::optional<std::string> banAdminName;
  std::optional<BanReason> banReason;
  QDateTime createdAt;
  bool hasReceivedSignupGift{};
  std::optional<std::string> currMembershipLineType;
  std::string emailAddress;
  std::optional<QDateTime> emailVerifiedAt;
  std::string language;
  PaymentCapability paymentCapability{};
  std::optional<QDateTime> premiumExpiresAt;
  std::int64_t premiumRemainingSec{};
  // The status fields are plain text, not enums, so the compiler does not check the words they are
  // compared with.
  std::string premiumStatus;
  std::optional<QDateTime> premiumSubscriptionEndsAt;
  std::optional<QDateTime> proExpiresAt;
  std::int64_t proRemainingSec{};
  std::string proStatus;
  std::optional<QDateTime> proSubscriptionEndsAt;
  std::int64_t refundCount{};
  std::string selfReferCode;
  // The standard group has no SubscriptionEndsAt member, unlike premium and pro, so code that
  // treats the three groups alike must allow for that.
  std::optional<QDateTime> standardExpiresAt;
  std::int64_t standardRemainingSec{};
  std::string standardStatus;
  std::string status;
  std::string username;
  bool isSubscriptionActive{};
  std::optional<std::string> activeSubscriptionType;
  DeviceStatus currentDeviceStatus{};
  std::int64_t notificationUnreadCount{};
  std::optional<std::string> dubLink;
  std::optional<QDateTime> trafficBannedAt;
  QDateTime localCreatedAt;
  QDateTime updatedAt;

  // Member by member over the whole row: a changed notificationUnreadCount or updatedAt alone
  // makes two rows unequal.
  bool operator==(const User&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `users`: one optional value per column.
struct UsersCompanion {
  Value<std::int64_t> id;
  // For a nullable column, a carried but empty optional means "set to nothing", while an absent
  // Value means the column is not part of the change.
  Value<std::optional<std::string>> avatarPath;
  Value<std::optional<std::string>> banAdminName;
  Value<std::optional<BanReason>> banReason;
  Value<QDateTime> createdAt;
  Value<bool> hasReceivedSignupGift;
  Value<std::optional<std::string>> currMembershipLineType;
  Value<std::string> emailAddress;
  Value<std::optional<QDateTime>> emailVerifiedAt;
  Value<std::string> language;
  Value<PaymentCapability> paymentCapability;
  Value<std::optional<QDateTime>> premiumExpiresAt;
  Value<std::int64_t> premiumRemainingSec;
  Value<std::string> premiumStatus;
  Value<std::optional<QDateTime>> premiumSubscriptionEndsAt;
  Value<std::optional<QDateTime>> proExpiresAt;
  Value<std::int64_t> proRemainingSec;
  Value<std::string> proStatus;
  Value<std::optional<QDateTime>> proSubscriptionEndsAt;
  Value<std::int64_t> refundCount;
  Value<std::string> selfReferCode;
  Value<std::optional<QDateTime>> standardExpiresAt;
  Value<std::int64_t> standardRemainingSec;
  Value<std::string> standardStatus;
  Value<std::string> status;
  Value<std::string> username;
  Value<bool> isSubscriptionActive;
  Value<std::optional<std::string>> activeSubscriptionType;
  Value<DeviceStatus> currentDeviceStatus;
  Value<std::int64_t> notificationUnreadCount;
  Value<std::optional<std::string>> dubLink;
  Value<std::optional<QDateTime>> trafficBannedAt;
  Value<QDateTime> localCreatedAt;
  Value<QDateTime> updatedAt;

  bool operator==(const UsersCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<User, UsersCompanion>& usersTable();

}  // namespace zorva::db
