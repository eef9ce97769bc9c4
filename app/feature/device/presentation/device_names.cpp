/*
 * Turns a device record into the texts a row shows and measures custom names. The marketing name
 * comes from a static table and serves as the fallback handed to deviceDisplayName. Lengths are
 * counted in graphemes, not in QString's UTF-16 units.
 */
#include "feature/device/presentation/device_names.h"

#include <QHash>
#include <QTextBoundaryFinder>

namespace zorva {

namespace {

// Model codes of common phones and tablets; the first published name of each.
const QHash<QString, QString>& marketingNames() {
  static const QHash<QString, QString> table{
      {"iPhone12,1", "iPhone 11"},
      {"iPhone12,3", "iPhone 11 Pro"},
      {"iPhone12,5", "iPhone 11 Pro Max"},
      {"iPhone13,2", "iPhone 12"},
      {"iPhone13,3", "iPhone 12 Pro"},
      {"iPhone14,2", "iPhone 13 Pro"},
      {"iPhone14,5", "iPhone 13"},
      {"iPhone14,7", "iPhone 14"},
      {"iPhone15,2", "iPhone 14 Pro"},
      {"iPhone15,3", "iPhone 14 Pro Max"},
      {"iPhone15,4", "iPhone 15"},
      {"iPhone16,1", "iPhone 15 Pro"},
      {"iPhone16,2", "iPhone 15 Pro Max"},
      {"iPhone17,1", "iPhone 16 Pro"},
      {"iPhone17,3", "iPhone 16"},
      {"iPad13,18", "iPad (10th generation)"},
      {"iPad14,3", "iPad Pro 11-inch (4th generation)"},
      {"SM-S911B", "Galaxy S23"},
      {"SM-S918B", "Galaxy S23 Ultra"},
      {"SM-S921B", "Galaxy S24"},
      {"SM-A546B", "Galaxy A54 5G"},
      {"Pixel 8", "Pixel 8"},
      {"GKWS6", "Pixel 8 Pro"},
      {"2201123G", "Xiaomi 12"},
      {"23127PN0CG", "Xiaomi 14"},
  };
  return table;
}

}  // namespace

QString deviceMarketingName(const DeviceModel& device) {
  if (!device.deviceModel || device.deviceModel->isEmpty()) return enumName(device.osType);
  // The code itself is the lookup's default, so a model the table lacks shows its code rather than
  // a blank.
  if (device.osType == OsType::android || device.osType == OsType::ios)
    return marketingNames().value(*device.deviceModel, *device.deviceModel);
  return *device.deviceModel;
}

QString deviceDisplayName(const DeviceModel& device, const QString& marketingName) {
  // A name made of blanks trims to nothing and falls back like a missing one.
  const QString custom = device.deviceName.value_or(QString()).trimmed();
  return custom.isEmpty() ? marketingName : custom;
}

int graphemeCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  // toNextBoundary gives the next position, then -1 at the end: "ab" yields 1, 2, -1, so 2; empty
  // text gives 0.
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

bool isValidDeviceName(const QString& text) {
  // Thirty letters and a trailing blank count as 30 and pass; three blanks count as 0 and fail.
  const int n = graphemeCount(text.trimmed());
  return n >= 1 && n <= kDeviceNameMaxLength;
}

}  // namespace zorva
