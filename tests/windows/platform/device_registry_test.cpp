// Device facts read from the prefix's registry, with the values written
// here first and restored afterwards.
#include <windows.h>

#include <gmock/gmock.h>

#include <optional>

#include "platform/os/device_registry.h"

namespace {

constexpr const wchar_t* kSqm = L"SOFTWARE\\Microsoft\\SQMClient";
constexpr const wchar_t* kCrypto = L"SOFTWARE\\Microsoft\\Cryptography";
constexpr const wchar_t* kNt = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Sets (or with no value deletes) one machine value until destroyed.
class MachineValue {
 public:
  // The old value has to be read before the new one is written, or the destructor would put back
  // the test's own value.
  MachineValue(const wchar_t* key, const wchar_t* name, std::optional<std::wstring> value)
      : key_(key), name_(name) {
    saved_ = read();
    write(value);
  }
  ~MachineValue() { write(saved_); }

 private:
  // A missing value reads as nullopt, which write() takes as a request to delete, so what was
  // absent before is absent again afterwards.
  std::optional<std::wstring> read() const {
    wchar_t buffer[512] = {};
    // The size goes in as bytes, not characters: 512 characters are 1024 bytes.
    DWORD bytes = sizeof buffer;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key_, name_, RRF_RT_REG_SZ, nullptr, buffer, &bytes) !=
        ERROR_SUCCESS)
      return std::nullopt;
    return std::wstring(buffer);
  }
  void write(const std::optional<std::wstring>& value) const {
    HKEY key = nullptr;
    // A fatal assertion can only leave a function that returns void, and a constructor cannot hold
    // one, so the write has its own method. The call opens the key or creates it when it is
    // missing.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (value) {
      // The size counts the terminating null. An empty string is therefore stored as two bytes, a
      // value that is present but empty, which the third case below needs to differ from a deleted
      // one.
      RegSetValueExW(key, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                     static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    } else {
      RegDeleteValueW(key, name_);
    }
    RegCloseKey(key);
  }

  const wchar_t* key_;
  const wchar_t* name_;
  std::optional<std::wstring> saved_;
};

TEST(DeviceRegistryTest, DeviceIdPrefersTheSqmMachineIdOverTheMachineGuid) {
  struct Case {
    std::optional<std::wstring> machineId, machineGuid;
    std::wstring expected;
  } cases[] = {
      {L"{5C1A8E7B-0000-4F2A-9D3E-1A2B3C4D5E6F}", L"8f0e-guid", L"{5C1A8E7B-0000-4F2A-9D3E-1A2B3C4D5E6F}"},
      {std::nullopt, L"8f0e-guid", L"8f0e-guid"},
      {L"", L"8f0e-guid", L"8f0e-guid"},
      {std::nullopt, std::nullopt, L""},
  };
  for (const Case& c : cases) {
    // Both objects end with the loop pass, so each case begins from the machine's own values.
    MachineValue id(kSqm, L"MachineId", c.machineId);
    MachineValue guid(kCrypto, L"MachineGuid", c.machineGuid);
    EXPECT_EQ(zorva::readDeviceRegistryFacts().deviceId, c.expected);
  }
}

TEST(DeviceRegistryTest, ProductNameComesFromTheCurrentVersionKey) {
  {
    MachineValue name(kNt, L"ProductName", L"Windows 10 Pro");
    EXPECT_EQ(zorva::readDeviceRegistryFacts().productName, L"Windows 10 Pro");
  }
  // The block above has already put the real name back, so this object saves that one and not
  // "Windows 10 Pro".
  MachineValue none(kNt, L"ProductName", std::nullopt);
  EXPECT_EQ(zorva::readDeviceRegistryFacts().productName, L"");
}

}  // namespace
