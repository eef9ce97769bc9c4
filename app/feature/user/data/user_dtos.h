/*
 * Declares the typed form of the user summary and code sign-in answer, which owns its devices, an
 * optional subscription and the user by value. Each type is built from parsed JSON by its
 * fromJson, and comparing two answers compares the nested values too.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/json_fields.h"
#include "core/model/enums.h"
#include "core/network/token_headers.h"
#include "feature/device/data/list_devices_dto.h"
#include "feature/user/data/user_fields.h"

namespace zorva {

// The user object of the user summary and of the code sign-in.
struct UserDto : UserFields {
  // The defaulted comparison includes the UserFields base, which holds all the data of this type.
  bool operator==(const UserDto&) const = default;
  QString toString() const;
  static UserDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

struct SubscriptionDto {
  // SubscriptionDto::fromJson assigns every member, so these initial values matter only for an
  // object built in another way.
  bool cancelAtPeriodEnd = false;
  QDateTime createdAt;
  QDateTime currentPeriodEndsAt;
  QDateTime currentPeriodStartsAt;
  std::int64_t id = 0;
  bool isActive = false;
  MembershipTypeName membershipTypeName = MembershipTypeName::signupD3;
  QDateTime originalStartedAt;
  PaymentProvider paymentProvider = PaymentProvider::stripe;
  std::optional<QString> providerSubscriptionId;
  SubscriptionStatus status = SubscriptionStatus::active;
  std::int64_t userId = 0;

  bool operator==(const SubscriptionDto&) const = default;
  QString toString() const;
  static SubscriptionDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

// The answer of the user summary and of the code sign-in.
struct UserLoginResponseDto {
  std::vector<ListDevicesDto> devices;
  // Text as received, not yet checked against the values of DeviceStatus.
  QString currentDeviceStatus;
  bool isNewUser = false;
  std::int64_t notificationUnreadCount = 0;
  std::optional<SubscriptionDto> subscription;
  UserDto user;

  bool operator==(const UserLoginResponseDto&) const = default;
  QString toString() const;
  static UserLoginResponseDto fromJson(const json::Json& j);
};

json::OrderedJson toJson(const RefreshTokenResponse& r);

}  // namespace zorva
