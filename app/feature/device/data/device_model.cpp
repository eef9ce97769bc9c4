/*
 * Converts a device between its three forms: the backend's DTO, the database row and the model
 * used in between. A fetched device enters through fromDto() and goes to the table through
 * toCompanion(); a stored one comes back through fromDevice(). Enums cross the database border by
 * number, and optional fields keep their absence in both directions.
 */
#include "feature/device/data/device_model.h"

namespace zorva {
namespace {

// Maps between the model's and the database's enums by numeric value, so both must list their
// members in the same order: value 1 on one side becomes value 1 on the other. Nothing checks the
// range, and inserting a member in one enum alone would shift the meaning of those after it.
template <typename To, typename From>
To sameIndex(From v) {
  return static_cast<To>(static_cast<int>(v));
}

std::optional<std::string> toStd(const std::optional<QString>& s) {
  if (!s) return std::nullopt;
  return s->toStdString();
}
std::optional<QString> toQ(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return QString::fromStdString(*s);
}
QString optText(const std::optional<QString>& s) { return s ? *s : QStringLiteral("null"); }
QString optDate(const std::optional<QDateTime>& t) {
  return t ? json::isoString(*t) : QStringLiteral("null");
}

}  // namespace

QString DeviceModel::toString() const {
  return "DeviceModel(id: " + QString::number(id) + ", deviceIdentifier: " + deviceIdentifier +
         ", deviceType: " + enumText(deviceType) + ", deviceStatus: " + enumText(deviceStatus) +
         ", osType: " + enumText(osType) + ", deviceModel: " + optText(deviceModel) +
         ", deviceName: " + optText(deviceName) + ", bindedAt: " + optDate(bindedAt) +
         ", lastAccessedAt: " + json::isoString(lastAccessedAt) + ")";
}

// Absent optional fields are left out instead of written as null. The keys use underscores, unlike
// the camel-case keys of ListDevicesDto, so this output cannot be fed to its fromJson().
json::OrderedJson DeviceModel::toJson() const {
  using json::str;
  json::OrderedJson o = json::OrderedJson::object();
  o["id"] = id;
  o["device_identifier"] = str(deviceIdentifier);
  o["device_type"] = str(wireName(deviceType));
  o["device_status"] = str(wireName(deviceStatus));
  o["os_type"] = str(wireName(osType));
  if (deviceModel) o["device_model"] = str(*deviceModel);
  if (deviceName) o["device_name"] = str(*deviceName);
  if (bindedAt) o["binded_at"] = str(json::isoString(*bindedAt));
  o["last_accessed_at"] = str(json::isoString(lastAccessedAt));
  return o;
}

// Positional: the values must follow the field order of DeviceModel. Swapping deviceModel and
// deviceName would still compile, as both have the same type. The DTO's token, version and user
// fields are not carried over.
DeviceModel DeviceModel::fromDto(const ListDevicesDto& dto) {
  return {dto.id,          dto.deviceIdentifier, dto.deviceType, dto.deviceStatus,  dto.osType,
          dto.deviceModel, dto.deviceName,       dto.bindedAt,   dto.lastAccessedAt};
}

DeviceModel DeviceModel::fromDevice(const db::Device& row) {
  return {row.id,
          QString::fromStdString(row.deviceIdentifier),
          sameIndex<DeviceType>(row.deviceType),
          sameIndex<DeviceStatus>(row.deviceStatus),
          sameIndex<OsType>(row.osType),
          toQ(row.deviceModel),
          toQ(row.deviceName),
          row.bindedAt,
          row.lastAccessedAt};
}

db::DevicesCompanion DeviceModel::toCompanion(const QDateTime& now) const {
  db::DevicesCompanion c;
  c.id = id;
  c.deviceIdentifier = deviceIdentifier.toStdString();
  c.deviceType = sameIndex<db::DeviceType>(deviceType);
  c.deviceStatus = sameIndex<db::DeviceStatus>(deviceStatus);
  c.osType = sameIndex<db::OsType>(osType);
  c.deviceModel = toStd(deviceModel);
  c.deviceName = toStd(deviceName);
  c.bindedAt = bindedAt;
  c.lastAccessedAt = lastAccessedAt;
  c.createdAt = now;
  c.updatedAt = now;
  return c;
}

}  // namespace zorva
