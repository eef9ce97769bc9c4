/*
 * Answers the device query from QSysInfo alone, without waiting on anything; where the system
 * gives no machine id, deviceId is empty.
 */
#include <QSysInfo>

#include "platform/os/device_info.h"

namespace zorva {
namespace {

class SysInfoDeviceInfo : public DeviceInfoSource {
 public:
  QCoro::Task<WindowsDeviceInfo> windowsInfo() override {
    co_return WindowsDeviceInfo{QString::fromLatin1(QSysInfo::machineUniqueId()),
                                QSysInfo::prettyProductName(), QSysInfo::kernelVersion()};
  }
};

}  // namespace

std::shared_ptr<DeviceInfoSource> platformDeviceInfo() { return std::make_shared<SysInfoDeviceInfo>(); }

}  // namespace zorva
