#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/database/tables/user_table.h"
#include "core/model/enums.h"
#include "feature/user/data/user_dtos.h"

namespace zorva {

class Translations;

// The signed-in user as the whole application sees it: the backend's fields
// and what the app derives from the rest of the answer. Immutable: a change
// is a copy with some fields replaced.
struct UserModel : UserFields {
  bool isSubscriptionActive = false;
  std::optional<MembershipTypeName> activeSubscriptionType;
  DeviceStatus currentDeviceStatus = DeviceStatus::normal;
  std::int64_t notificationUnreadCount = 0;

  bool operator==(const UserModel&) const = default;
  QString toString() const;
  // snake_case keys; absent optional fields are left out.
  json::OrderedJson toJson() const;

  // Throws std::invalid_argument when the device status names no value.
  static UserModel fromDto(const UserLoginResponseDto& dto);
  // Throws std::invalid_argument when a name column holds an unknown name.
  static UserModel fromUser(const db::User& row);
  // Every column present; local_created_at and updated_at are `now`.
  db::UsersCompanion toCompanion(const QDateTime& now) const;

  // The latest of the three expiry dates, whatever the level states.
  std::optional<QDateTime> currMembershipExpiresAt() const;
  bool isPremiumSubscription() const;
  bool isProSubscription() const;
  // The status line and the upgrade hint in the texts' locale.
  std::pair<QString, std::optional<QString>> getMembershipStatusText(const Translations& t) const;
  int maxDesktopDeviceCount() const;
  int maxMobileDeviceCount() const;
  int maxTotalDeviceCount() const;
  bool shouldBlockInteractions() const;
  bool shouldShowQuotaExceededPage() const;
};

}  // namespace zorva
