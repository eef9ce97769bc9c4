#pragma once

#include <QString>
#include <cstddef>

#include "core/app_info/distribution_channel.h"
#include "core/app_info/environment.h"
#include "core/model/enums.h"

namespace zorva {

// What the running client says about itself.
struct AppInfoEntity {
  QString name;
  QString version;
  QString buildNumber;
  QString buildSource;
  DistributionChannel release = DistributionChannel::desktopOther;
  QString operatingSystem = "windows";
  QString operatingSystemVersion;
  DeviceType deviceType = DeviceType::desktop;
  OsType osType = OsType::windows;
  QString deviceModel;
  QString deviceIdentifier;
  Environment environment = Environment::prod;

  bool operator==(const AppInfoEntity&) const = default;

  QString toString() const;
  QString userAgent() const;
  // Throws std::invalid_argument when the build number is not a decimal integer.
  int versionCode() const;
  QString presentVersion() const;
  QString buildSourceSuffix() const;
  // The four lines logged at start-up.
  QString format() const;
};

std::size_t qHash(const AppInfoEntity& e, std::size_t seed = 0);

}  // namespace zorva
