#pragma once
// The app facts of a test run: a fixed version, build and device.
#include "core/app_info/app_info.h"

namespace zorva::test {

class FixedAppInfo : public AppInfo {
 public:
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e;
    e.name = "ZorvaVPN";
    e.version = "1.0.6";
    e.buildNumber = "17";
    e.operatingSystemVersion = "10.0";
    e.deviceModel = "Test PC";
    e.deviceIdentifier = "device-1";
    co_return e;
  }
};

}  // namespace zorva::test
