#pragma once
// What a device page lists, derived from the user, the bound devices and this
// installation's identifier: one list for active premium accounts, else a
// mobile and a desktop section. Web sessions are never listed or counted.
#include <QString>
#include <optional>
#include <vector>

#include "feature/device/data/device_model.h"
#include "feature/user/data/user_model.h"
#include "platform/enum/enum_meta.h"

namespace zorva {

class Translations;

ZORVA_ENUM(DeviceSectionKind, all, mobile, desktop)

struct DeviceRowData {
  DeviceModel device;
  QString displayName;
  QString marketingName;
  // Never true while this installation's identifier is unknown.
  bool isCurrent = false;
  bool isFirst = false;
  bool operator==(const DeviceRowData&) const = default;
};

struct DeviceSectionData {
  DeviceSectionKind kind = DeviceSectionKind::all;
  int count = 0;
  int maximum = 0;
  std::vector<DeviceRowData> rows;
  // "Mobile (1/2)": the count as it is, also above the maximum.
  QString title(const Translations& t) const;
  QString emptyTitle(const Translations& t) const;
  QString emptySubtitle(const Translations& t) const;
  bool operator==(const DeviceSectionData&) const = default;
};

struct DeviceListLayout {
  bool unified = false;
  std::vector<DeviceSectionData> sections;
  // Devices left once web sessions are dropped.
  int listedCount = 0;
  bool operator==(const DeviceListLayout&) const = default;
};

DeviceListLayout deviceListLayout(const UserModel& user, const std::vector<DeviceModel>& devices,
                                  const std::optional<QString>& currentDeviceIdentifier);

}  // namespace zorva
