#include <QSettings>
#include <QSysInfo>

#include "platform/os/device_info.h"

namespace zorva {
namespace {

// Reads the same registry values that the system's device information shows.
class RegistryDeviceInfo : public DeviceInfoSource {
 public:
  QCoro::Task<WindowsDeviceInfo> windowsInfo() override {
    QSettings nt(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion)",
                 QSettings::NativeFormat);
    QSettings crypto(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Cryptography)", QSettings::NativeFormat);
    QSettings sqm(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\SQMClient)", QSettings::NativeFormat);
    WindowsDeviceInfo info;
    info.deviceId = sqm.value("MachineId").toString();
    if (info.deviceId.isEmpty()) info.deviceId = crypto.value("MachineGuid").toString();
    info.productName = nt.value("ProductName").toString();
    info.osVersion = QSysInfo::kernelVersion();
    co_return info;
  }
};

}  // namespace

std::shared_ptr<DeviceInfoSource> platformDeviceInfo() { return std::make_shared<RegistryDeviceInfo>(); }

}  // namespace zorva
