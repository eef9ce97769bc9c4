/*
 * Holds a devices record as a full row and as a change set with optional entries, both mapped to
 * columns by the shared descriptor.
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

// A row of `devices`.
struct Device {
  std::int64_t id{};
  std::string deviceIdentifier;
  // The braces start the field at index 0, here desktop, so a fresh Device already looks like a
  // desktop one until a value is assigned.
  DeviceType deviceType{};
  DeviceStatus deviceStatus{};
  OsType osType{};
  std::optional<std::string> deviceModel;
  std::optional<std::string> deviceName;
  std::optional<QDateTime> bindedAt;
  QDateTime lastAccessedAt;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool operator==(const Device&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `devices`: one optional value per column.
struct DevicesCompanion {
  // May stay absent on insert: the key is an INTEGER, so SQLite assigns the next id.
  Value<std::int64_t> id;
  Value<std::string> deviceIdentifier;
  Value<DeviceType> deviceType;
  Value<DeviceStatus> deviceStatus;
  Value<OsType> osType;
  Value<std::optional<std::string>> deviceModel;
  Value<std::optional<std::string>> deviceName;
  // Present but empty clears the stored time; absent leaves it as it is.
  Value<std::optional<QDateTime>> bindedAt;
  Value<QDateTime> lastAccessedAt;
  Value<QDateTime> createdAt;
  Value<QDateTime> updatedAt;

  bool operator==(const DevicesCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<Device, DevicesCompanion>& devicesTable();

}  // namespace zorva::db
