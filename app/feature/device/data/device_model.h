#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/database/tables/device_table.h"
#include "core/model/enums.h"
#include "feature/device/data/list_devices_dto.h"

namespace zorva {

// A device bound to the signed-in account.
struct DeviceModel {
  std::int64_t id = 0;
  QString deviceIdentifier;
  DeviceType deviceType = DeviceType::desktop;
  DeviceStatus deviceStatus = DeviceStatus::normal;
  OsType osType = OsType::windows;
  std::optional<QString> deviceModel;
  std::optional<QString> deviceName;
  std::optional<QDateTime> bindedAt;
  QDateTime lastAccessedAt;

  bool operator==(const DeviceModel&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;

  static DeviceModel fromDto(const ListDevicesDto& dto);
  static DeviceModel fromDevice(const db::Device& row);
  // Every column present; created_at and updated_at are the clock's now.
  db::DevicesCompanion toCompanion(const QDateTime& now) const;
};

}  // namespace zorva
