#pragma once

#include <string>

namespace zorva {

// What the Windows registry says about the device, read with plain Win32
// calls (no Qt), so that the reading runs in the Windows test program.
struct DeviceRegistryFacts {
  std::wstring deviceId;     // SQMClient's MachineId, else Cryptography's MachineGuid; may be empty
  std::wstring productName;  // "ProductName" of Windows NT\CurrentVersion; may be empty
};

// Windows only; missing values stay empty.
DeviceRegistryFacts readDeviceRegistryFacts();

}  // namespace zorva
