#pragma once

#include <vector>

#include "core/database/app_database.h"
#include "feature/device/data/device_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The `devices` table: exactly the last device list saved.
class DeviceDao {
 public:
  explicit DeviceDao(db::AppDatabase& database) : db_(database) {}

  // Replaces every row in one transaction (plain inserts: a duplicate id
  // rolls the whole list back).
  void saveDevices(const std::vector<DeviceModel>& devices);
  void deleteDevice(std::int64_t id);
  void updateDeviceName(std::int64_t id, const QString& name);
  // Newest binding first; rows without a binding time last.
  Stream<std::vector<DeviceModel>> watchDevices();

 private:
  db::AppDatabase& db_;
};

}  // namespace zorva
