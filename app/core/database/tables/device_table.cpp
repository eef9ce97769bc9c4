/*
 * Defines the devices table by pairing each column with its row and change set members, and routes
 * the records' text and JSON forms through that one list.
 */
#include "core/database/tables/device_table.h"

namespace zorva::db {

const TableDescriptor<Device, DevicesCompanion>& devicesTable() {
  using R = Device;
  using C = DevicesCompanion;
  // Built on first use and then shared, which avoids depending on the order in which globals of
  // different source files are initialised.
  static const TableDescriptor<R, DevicesCompanion> table = [] {
    // The three enumeration columns store an index, e.g. DeviceType::tablet as 2. last_accessed_at
    // has no default, unlike created_at and updated_at, so each insert must supply it.
    TableDescriptor<R, DevicesCompanion> t(
        "devices", "Device", "DevicesCompanion",
        {
            column("id", "id", &R::id, &C::id),
            column("device_identifier", "deviceIdentifier", &R::deviceIdentifier, &C::deviceIdentifier),
            column("device_type", "deviceType", &R::deviceType, &C::deviceType),
            column("device_status", "deviceStatus", &R::deviceStatus, &C::deviceStatus),
            column("os_type", "osType", &R::osType, &C::osType),
            column("device_model", "deviceModel", &R::deviceModel, &C::deviceModel),
            column("device_name", "deviceName", &R::deviceName, &C::deviceName),
            column("binded_at", "bindedAt", &R::bindedAt, &C::bindedAt),
            column("last_accessed_at", "lastAccessedAt", &R::lastAccessedAt, &C::lastAccessedAt),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt, defaultTo(kCurrentTimeDefault)),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string Device::toString() const { return devicesTable().toString(*this); }
nlohmann::ordered_json Device::toJson() const { return devicesTable().toJson(*this); }
std::string DevicesCompanion::toString() const { return devicesTable().toString(*this); }

}  // namespace zorva::db
