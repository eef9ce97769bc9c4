#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

namespace zorva {

// The installed package's name, version and build number.
struct PackageInfo {
  QString appName;
  QString version;
  QString buildNumber;
};

class PackageInfoSource {
 public:
  virtual ~PackageInfoSource() = default;
  virtual QCoro::Task<PackageInfo> read() = 0;
};

// Application name and version as the program set them, else the built-in ones.
std::shared_ptr<PackageInfoSource> platformPackageInfo();

}  // namespace zorva
