/*
 * Holds the bodies of the two changing device calls as plain values that can be compared, printed
 * and turned into JSON.
 */
#pragma once

#include <QString>
#include <cstdint>

#include "core/data/json_fields.h"

namespace zorva {

// Body of the unbind call: the calling installation's own data.
struct UnbindDeviceRequest {
  // The repository fills this struct by position, so moving a field among the strings would
  // silently send values under the wrong keys.
  QString deviceModel;
  QString osVersion;
  std::int64_t appVersionCode = 0;
  QString appVersionName;
  QString tzid;
  QString deviceIdentifier;

  bool operator==(const UnbindDeviceRequest&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;
};

struct UpdateDeviceNameRequest {
  QString deviceName;

  bool operator==(const UpdateDeviceNameRequest&) const = default;
  QString toString() const { return "UpdateDeviceNameRequest(deviceName: " + deviceName + ")"; }
  json::OrderedJson toJson() const { return {{"deviceName", deviceName.toStdString()}}; }
};

}  // namespace zorva
