#pragma once

#include <memory>

#include "core/app_info/app_info_entity.h"
#include "platform/os/device_info.h"
#include "platform/os/package_info.h"
#include "platform/state/async_providers.h"

namespace zorva {

extern const Provider<std::shared_ptr<DeviceInfoSource>> deviceInfoSourceProvider;
extern const Provider<std::shared_ptr<PackageInfoSource>> packageInfoSourceProvider;

// Builds the application information once per process.
class AppInfo : public AsyncNotifier<AppInfoEntity> {
 public:
  QCoro::Task<AppInfoEntity> build() override;

  // The device's id; when it reports none, an id made once and kept in
  // `folder` so the machine stays the same device across starts.
  static QCoro::Task<QString> computeDeviceIdentifier(std::shared_ptr<DeviceInfoSource> source,
                                                      QString folder);
  static QCoro::Task<QString> computeDeviceModel(std::shared_ptr<DeviceInfoSource> source);
  static QCoro::Task<QString> computeOperatingSystemVersion(std::shared_ptr<DeviceInfoSource> source);
  // Reads the kept fallback id from `folder`, making and storing one when absent.
  static QString persistedFallbackDeviceId(const QString& folder);
};

extern const AsyncNotifierProvider<AppInfo> appInfoProvider;

}  // namespace zorva
