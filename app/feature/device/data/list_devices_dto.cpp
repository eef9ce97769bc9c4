/*
 * Reads one device entry of the backend's list and writes it back under the same keys. Fields the
 * application cannot do without go through the require helpers, the others through the opt
 * helpers, and toJson() mirrors that split: required fields are assigned directly and optional
 * ones go through putOptional().
 */
#include "feature/device/data/list_devices_dto.h"

namespace zorva {

using namespace json;

ListDevicesDto ListDevicesDto::fromJson(const Json& j) {
  // Comes first because the lookups below address the entry by key, which makes sense on an object
  // alone.
  requireObject(j, "device");
  ListDevicesDto d;
  d.accessTokenExpiresAt = optDateTime(j, "accessTokenExpiresAt");
  d.appVersionCode = optTruncatedInt(j, "appVersionCode");
  d.appVersionName = optLineText(j, "appVersionName");
  d.bindedAt = optDateTime(j, "bindedAt");
  // Identifier, status, type, id, last access and system are required; DeviceModel holds these as
  // plain values with no way to mark them absent.
  d.deviceIdentifier = requireId(j, "deviceIdentifier");
  d.deviceModel = optLineText(j, "deviceModel");
  d.deviceName = optLineText(j, "deviceName");
  d.deviceStatus = requireEnum<DeviceStatus>(j, "deviceStatus");
  d.deviceType = requireEnum<DeviceType>(j, "deviceType");
  d.id = requireTruncatedInt(j, "id");
  d.ignoredAppVersionCode = optTruncatedInt(j, "ignoredAppVersionCode");
  d.ignoredAppVersionName = optLineText(j, "ignoredAppVersionName");
  d.ignoredAppVersionTill = optDateTime(j, "ignoredAppVersionTill");
  d.lastAccessedAt = requireDateTime(j, "lastAccessedAt");
  d.osType = requireEnum<OsType>(j, "osType");
  d.osVersion = optLineText(j, "osVersion");
  d.refreshTokenExpiresAt = optDateTime(j, "refreshTokenExpiresAt");
  d.tzid = optId(j, "tzid");
  d.userId = optTruncatedInt(j, "userId");
  return d;
}

OrderedJson ListDevicesDto::toJson() const {
  OrderedJson o = OrderedJson::object();
  // These converters turn a present value into its JSON form; putOptional() takes one along with
  // each optional field, so dates come out as ISO text and numbers stay numbers.
  auto date = [](const QDateTime& t) { return str(isoString(t)); };
  auto text = [](const QString& s) { return str(s); };
  auto num = [](std::int64_t v) { return v; };
  putOptional(o, "accessTokenExpiresAt", accessTokenExpiresAt, date);
  putOptional(o, "appVersionCode", appVersionCode, num);
  putOptional(o, "appVersionName", appVersionName, text);
  putOptional(o, "bindedAt", bindedAt, date);
  // Required fields bypass putOptional(), so their keys are present in every result.
  o["deviceIdentifier"] = str(deviceIdentifier);
  putOptional(o, "deviceModel", deviceModel, text);
  putOptional(o, "deviceName", deviceName, text);
  o["deviceStatus"] = str(wireName(deviceStatus));
  o["deviceType"] = str(wireName(deviceType));
  o["id"] = id;
  putOptional(o, "ignoredAppVersionCode", ignoredAppVersionCode, num);
  putOptional(o, "ignoredAppVersionName", ignoredAppVersionName, text);
  putOptional(o, "ignoredAppVersionTill", ignoredAppVersionTill, date);
  o["lastAccessedAt"] = date(lastAccessedAt);
  o["osType"] = str(wireName(osType));
  putOptional(o, "osVersion", osVersion, text);
  putOptional(o, "refreshTokenExpiresAt", refreshTokenExpiresAt, date);
  putOptional(o, "tzid", tzid, text);
  putOptional(o, "userId", userId, num);
  return o;
}

}  // namespace zorva
