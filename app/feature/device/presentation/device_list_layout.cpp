/*
 * Turns the account, its devices and the installation's identifier into plain, comparable section
 * data, with no widgets involved. deviceListLayout() drops web sessions, sorts the rest by type
 * and lets sectionOf() build the rows and count of each section. The title and empty-text methods
 * then word a section in the given language.
 */
#include "feature/device/presentation/device_list_layout.h"

#include "feature/device/presentation/device_names.h"
#include "gen/translations.h"

namespace zorva {

namespace {

DeviceSectionData sectionOf(DeviceSectionKind kind, int maximum, const std::vector<DeviceModel>& devices,
                            const std::optional<QString>& current) {
  DeviceSectionData s;
  s.kind = kind;
  s.maximum = maximum;
  for (const auto& d : devices) {
    DeviceRowData row;
    row.device = d;
    row.marketingName = deviceMarketingName(d);
    row.displayName = deviceDisplayName(d, row.marketingName);
    // An unknown identifier marks no row, rather than matching devices whose own identifier is
    // empty.
    row.isCurrent = current.has_value() && d.deviceIdentifier == *current;
    // Read before the push, so it is true for exactly the first row of each section.
    row.isFirst = s.rows.empty();
    s.rows.push_back(std::move(row));
  }
  s.count = static_cast<int>(s.rows.size());
  return s;
}

}  // namespace

QString DeviceSectionData::title(const Translations& t) const {
  const auto& dm = t.pages().deviceManagement();
  const QString label = kind == DeviceSectionKind::all      ? dm.allDevices()
                        : kind == DeviceSectionKind::mobile ? dm.mobile()
                                                            : dm.desktop();
  return QStringLiteral("%1 (%2/%3)").arg(label).arg(count).arg(maximum);
}

QString DeviceSectionData::emptyTitle(const Translations& t) const {
  const auto& dm = t.pages().deviceManagement();
  switch (kind) {
    case DeviceSectionKind::all: return dm.empty().title();
    case DeviceSectionKind::mobile: return dm.emptyMobileTitle();
    case DeviceSectionKind::desktop: return dm.emptyDesktopTitle();
  }
  return {};
}

QString DeviceSectionData::emptySubtitle(const Translations& t) const {
  const auto& dm = t.pages().deviceManagement();
  switch (kind) {
    case DeviceSectionKind::all: return dm.empty().subtitle();
    case DeviceSectionKind::mobile: return dm.emptyMobileSubtitle();
    case DeviceSectionKind::desktop: return dm.emptyDesktopSubtitle();
  }
  return {};
}

DeviceListLayout deviceListLayout(const UserModel& user, const std::vector<DeviceModel>& devices,
                                  const std::optional<QString>& current) {
  std::vector<DeviceModel> listed, mobile, desktop;
  for (const auto& d : devices) {
    if (d.deviceType == DeviceType::web) continue;
    listed.push_back(d);
    if (d.deviceType == DeviceType::mobile) mobile.push_back(d);
    if (d.deviceType == DeviceType::desktop) desktop.push_back(d);
  }
  DeviceListLayout layout;
  layout.listedCount = static_cast<int>(listed.size());
  // Any status other than active gets the two separate sections.
  layout.unified = user.premiumStatus == MembershipStatus::active;
  if (layout.unified) {
    layout.sections.push_back(sectionOf(DeviceSectionKind::all, user.maxTotalDeviceCount(), listed, current));
    return layout;
  }
  auto m = sectionOf(DeviceSectionKind::mobile, user.maxMobileDeviceCount(), mobile, current);
  auto d = sectionOf(DeviceSectionKind::desktop, user.maxDesktopDeviceCount(), desktop, current);
  // Desktop moves up only when it alone has rows: 0 mobile and 2 desktop gives desktop, mobile,
  // while 0 and 0 or 1 and 2 keep mobile first. The empty section stays in the list so that a view
  // can show its empty text.
  if (m.rows.empty() && !d.rows.empty()) {
    layout.sections.push_back(std::move(d));
    layout.sections.push_back(std::move(m));
  } else {
    layout.sections.push_back(std::move(m));
    layout.sections.push_back(std::move(d));
  }
  return layout;
}

}  // namespace zorva
