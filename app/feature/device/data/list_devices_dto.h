#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/data/json_fields.h"
#include "core/model/enums.h"

namespace zorva {

// One bound device as the backend describes it.
struct ListDevicesDto {
  std::optional<QDateTime> accessTokenExpiresAt;
  std::optional<std::int64_t> appVersionCode;
  std::optional<QString> appVersionName;
  std::optional<QDateTime> bindedAt;
  QString deviceIdentifier;
  std::optional<QString> deviceModel;
  std::optional<QString> deviceName;
  DeviceStatus deviceStatus = DeviceStatus::normal;
  DeviceType deviceType = DeviceType::desktop;
  std::int64_t id = 0;
  std::optional<std::int64_t> ignoredAppVersionCode;
  std::optional<QString> ignoredAppVersionName;
  std::optional<QDateTime> ignoredAppVersionTill;
  QDateTime lastAccessedAt;
  OsType osType = OsType::windows;
  std::optional<QString> osVersion;
  std::optional<QDateTime> refreshTokenExpiresAt;
  std::optional<QString> tzid;
  std::optional<std::int64_t> userId;

  bool operator==(const ListDevicesDto&) const = default;

  // Throws std::invalid_argument for a missing key, a wrong type or an unknown wire value.
  static ListDevicesDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

}  // namespace zorva
