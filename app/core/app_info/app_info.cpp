/*
 * Gathers what the client reports about itself from the device source, the package source and the
 * build settings. AppInfo::build() starts the lookups, then awaits them one by one and fills a
 * single entity. Failed device lookups are replaced by fallbacks, while a failed package lookup
 * propagates out of build(). The device identifier is the one value that may be written to disk
 * here.
 */
#include "core/app_info/app_info.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include "core/app_info/build_settings.h"
#include "core/util/uuid_v7.h"

namespace zorva {

const Provider<std::shared_ptr<DeviceInfoSource>> deviceInfoSourceProvider("deviceInfoSourceProvider",
                                                                           [](Ref) {
                                                                             return platformDeviceInfo();
                                                                           });
const Provider<std::shared_ptr<PackageInfoSource>> packageInfoSourceProvider("packageInfoSourceProvider",
                                                                             [](Ref) {
                                                                               return platformPackageInfo();
                                                                             });

const AsyncNotifierProvider<AppInfo> appInfoProvider("appInfoProvider");

namespace {
const char* kFallbackIdFile = "device_identifier";
}  // namespace

// Text that does not parse as a UUID, or parses as the null one, is passed over and a new id is
// made. The new id is returned even if it could not be stored, in which case the next call makes a
// different one.
QString AppInfo::persistedFallbackDeviceId(const QString& folder) {
  QDir dir(folder);
  QFile file(dir.filePath(kFallbackIdFile));
  if (file.open(QIODevice::ReadOnly)) {
    const QString kept = QString::fromUtf8(file.readAll()).trimmed();
    if (!QUuid::fromString(kept).isNull()) return kept;
  }
  const QString fresh = UuidV7::generate();
  if (dir.mkpath(".")) {
    // QSaveFile writes to a temporary file and replaces the target on commit(), so an interrupted
    // write leaves no half-written id.
    QSaveFile out(dir.filePath(kFallbackIdFile));
    if (out.open(QIODevice::WriteOnly)) {
      out.write(fresh.toUtf8());
      out.commit();
    }
  }
  return fresh;
}

// The parameters are taken by value because they must outlive the suspension at co_await. A
// reference could dangle by the time the coroutine resumes.
QCoro::Task<QString> AppInfo::computeDeviceIdentifier(std::shared_ptr<DeviceInfoSource> source,
                                                      QString folder) {
  QString id;
  try {
    const WindowsDeviceInfo info = co_await source->windowsInfo();
    // An exception leaves `id` empty, so a failed lookup and a device that reports no id take the
    // same path to the stored fallback.
    id = info.deviceId;
  } catch (...) {
  }
  if (!id.isEmpty()) co_return id;
  co_return persistedFallbackDeviceId(folder);
}

// Any failure gives the plain "Windows", so a device that cannot be queried does not make build()
// fail.
QCoro::Task<QString> AppInfo::computeDeviceModel(std::shared_ptr<DeviceInfoSource> source) {
  try {
    const WindowsDeviceInfo info = co_await source->windowsInfo();
    co_return info.productName;
  } catch (...) {
    co_return QStringLiteral("Windows");
  }
}

// Joins product name and version after the "Windows" prefix, or gives the prefix alone when the
// lookup throws.
QCoro::Task<QString> AppInfo::computeOperatingSystemVersion(std::shared_ptr<DeviceInfoSource> source) {
  try {
    const WindowsDeviceInfo info = co_await source->windowsInfo();
    co_return "Windows " + info.productName + " " + info.osVersion;
  } catch (...) {
    co_return QStringLiteral("Windows");
  }
}

QCoro::Task<AppInfoEntity> AppInfo::build() {
  Ref r = ref();
  auto devices = r.read(deviceInfoSourceProvider);
  auto package = r.read(packageInfoSourceProvider)->read();
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // QCoro tasks start running when called, so these lookups are already under way before the first
  // co_await and can overlap with the package lookup.
  auto deviceId = computeDeviceIdentifier(devices, folder);
  auto model = computeDeviceModel(devices);
  auto osVersion = computeOperatingSystemVersion(devices);

  const PackageInfo info = co_await std::move(package);
  const Environment environment = r.watch(environmentProvider);
  AppInfoEntity e;
  e.deviceIdentifier = co_await std::move(deviceId);
  e.deviceModel = co_await std::move(model);
  e.operatingSystemVersion = co_await std::move(osVersion);
  e.release = readDistributionChannel();
  e.name = info.appName;
  e.version = info.version;
  e.buildNumber = info.buildNumber;
  e.buildSource = BuildSettings::buildSource();
  e.environment = environment;
  co_return e;
}

}  // namespace zorva
