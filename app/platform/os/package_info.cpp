/*
 * Answers with the application name, asked of Qt at each read, and a version and build number
 * fixed at compile time, for which the build may define its own macros.
 */
#include "platform/os/package_info.h"

#include <QCoreApplication>

#ifndef ZORVA_APP_VERSION
// Has to be a quoted string, because QStringLiteral accepts only a literal.
#define ZORVA_APP_VERSION "1.0.6"
#endif
#ifndef ZORVA_APP_BUILD_NUMBER
#define ZORVA_APP_BUILD_NUMBER "17"
#endif

namespace zorva {
namespace {

class ApplicationPackageInfo : public PackageInfoSource {
 public:
  QCoro::Task<PackageInfo> read() override {
    PackageInfo info;
    info.appName = QCoreApplication::applicationName();
    if (info.appName.isEmpty()) info.appName = QStringLiteral("ZorvaVPN");
    info.version = QStringLiteral(ZORVA_APP_VERSION);
    info.buildNumber = QStringLiteral(ZORVA_APP_BUILD_NUMBER);
    co_return info;
  }
};

}  // namespace

std::shared_ptr<PackageInfoSource> platformPackageInfo() {
  return std::make_shared<ApplicationPackageInfo>();
}

}  // namespace zorva
