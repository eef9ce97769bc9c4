#pragma once
// The two names a device row shows, and the rule for a custom name.
#include <QString>

#include "feature/device/data/device_model.h"

namespace zorva {

inline constexpr int kDeviceNameMaxLength = 30;

// The phone's or tablet's marketing name for Android and iOS model codes (the
// code itself when the table does not know it); the model text unchanged for
// other systems; the system's name when the device reports no model.
QString deviceMarketingName(const DeviceModel& device);
// The custom name without surrounding blanks, else the marketing name.
QString deviceDisplayName(const DeviceModel& device, const QString& marketingName);
// User-perceived characters (grapheme clusters): an emoji of several code
// points counts once.
int graphemeCount(const QString& text);
// 1 to 30 user-perceived characters once trimmed.
bool isValidDeviceName(const QString& text);

}  // namespace zorva
