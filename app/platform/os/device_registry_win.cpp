/*
 * Reads the device's id and product name from the machine-wide registry. A value that cannot be
 * read becomes an empty string, which for the id leads to the second key.
 */
#include <windows.h>

#include "platform/os/device_registry.h"

namespace zorva {
namespace {

std::wstring machineString(const wchar_t* key, const wchar_t* name) {
  DWORD bytes = 0;
  // The 64-bit view, where the system keeps these values.
  constexpr DWORD kFlags = RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY;
  // Without a buffer this call only reports the size in bytes, which the string is then sized by.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, kFlags, nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
      bytes < sizeof(wchar_t)) {
    return {};
  }
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, kFlags, nullptr, value.data(), &bytes) != ERROR_SUCCESS) {
    return {};
  }
  // The byte count includes the terminator: "abc" comes back as 8 bytes, so 4 characters, and the
  // loop cuts the last.
  value.resize(bytes / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

}  // namespace

DeviceRegistryFacts readDeviceRegistryFacts() {
  DeviceRegistryFacts facts;
  facts.deviceId = machineString(L"SOFTWARE\\Microsoft\\SQMClient", L"MachineId");
  if (facts.deviceId.empty())
    facts.deviceId = machineString(L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid");
  facts.productName = machineString(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName");
  return facts;
}

}  // namespace zorva
