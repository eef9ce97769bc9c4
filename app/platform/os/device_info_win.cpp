#include <QSysInfo>

#include "platform/os/device_info.h"
#include "platform/os/device_registry.h"

namespace zorva {
namespace {

// Reads the same registry values that the system's device information shows.
class RegistryDeviceInfo : public DeviceInfoSource {
 public:
  QCoro::Task<WindowsDeviceInfo> windowsInfo() override {
    const DeviceRegistryFacts facts = readDeviceRegistryFacts();
    WindowsDeviceInfo info;
    info.deviceId = QString::fromStdWString(facts.deviceId);
    info.productName = QString::fromStdWString(facts.productName);
    info.osVersion = QSysInfo::kernelVersion();
    co_return info;
  }
};

}  // namespace

std::shared_ptr<DeviceInfoSource> platformDeviceInfo() { return std::make_shared<RegistryDeviceInfo>(); }

}  // namespace zorva
