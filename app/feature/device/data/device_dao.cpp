/*
 * Stores the device list, edits single rows and streams the table's contents, all through one
 * database reference that has to outlive this object.
 */
#include "feature/device/data/device_dao.h"

namespace zorva {

void DeviceDao::saveDevices(const std::vector<DeviceModel>& devices) {
  std::vector<db::DevicesCompanion> rows;
  rows.reserve(devices.size());
  // The old rows are deleted, so created_at starts anew with each saved list, even for a device
  // that was already stored.
  for (const auto& d : devices) rows.push_back(d.toCompanion(db_.now()));
  db_.transaction([&] {
    db_.deleteWhere(db::devicesTable());
    for (const auto& r : rows) db_.insert(db::devicesTable(), r);
  });
}

void DeviceDao::deleteDevice(std::int64_t id) {
  db_.deleteWhere(db::devicesTable(), db::Where{"\"id\" = ?", {id}});
}

void DeviceDao::updateDeviceName(std::int64_t id, const QString& name) {
  // Just the name and updated_at are set on this companion; created_at and the other columns stay
  // unset.
  db::DevicesCompanion c;
  c.deviceName = std::optional<std::string>(name.toStdString());
  c.updatedAt = db_.now();
  db_.update(db::devicesTable(), c, db::Where{"\"id\" = ?", {id}});
}

Stream<std::vector<DeviceModel>> DeviceDao::watchDevices() {
  // Capturing the database instead of this leaves the query independent of the DAO's lifetime.
  db::AppDatabase* database = &db_;
  return db_.watch<std::vector<DeviceModel>>({"devices"}, [database] {
    // SQLite sorts NULL first in ascending order, so last in descending order.
    auto rows = database->select(db::devicesTable(), db::SelectOptions().orderedBy("\"binded_at\" DESC"));
    std::vector<DeviceModel> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(DeviceModel::fromDevice(r));
    return out;
  });
}

}  // namespace zorva
