#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>

namespace zorva {

// What the platform reports about the Windows device.
struct WindowsDeviceInfo {
  QString deviceId;     // the machine's own id; may be empty
  QString productName;  // such as "Windows 10 Pro"
  QString osVersion;    // the platform's OS version text
};

class DeviceInfoSource {
 public:
  virtual ~DeviceInfoSource() = default;
  // Throws when the platform cannot be asked.
  virtual QCoro::Task<WindowsDeviceInfo> windowsInfo() = 0;
};

// The registry on Windows, QSysInfo elsewhere.
std::shared_ptr<DeviceInfoSource> platformDeviceInfo();

}  // namespace zorva
