// The Run value of start at log-on in the prefix's registry, restored
// afterwards.
#include <windows.h>

#include <gmock/gmock.h>

#include <optional>

#include "platform/os/run_at_log_on.h"
#include "platform_test_files.h"

namespace {

constexpr const wchar_t* kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// A name of its own keeps the tests away from the entry of an installed application.
constexpr const wchar_t* kName = L"ZorvaVPN-test";

// Gives nullopt for a missing value and an empty string for an empty one, which lets a test tell
// removal from blanking.
std::optional<std::wstring> readRun(const wchar_t* name) {
  wchar_t buffer[512] = {};
  DWORD bytes = sizeof buffer;
  if (RegGetValueW(HKEY_CURRENT_USER, kRun, name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buffer);
}

void writeRun(const wchar_t* name, const std::optional<std::wstring>& value) {
  HKEY key = nullptr;
  // Opens the Run key or creates it when it is missing. On failure the assertion leaves only this
  // function, and the calling test goes on.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (value) {
    // The byte count includes the terminating null: a path of 10 characters is stored as 22 bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                   static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
  } else {
    RegDeleteValueW(key, name);
  }
  RegCloseKey(key);
}

// Declared first in a test, it is destroyed last and so puts the value back after every change the
// test made, also when an assertion ends the test early.
class RunValue {
 public:
  RunValue() : saved_(readRun(kName)) {}
  ~RunValue() { writeRun(kName, saved_); }

 private:
  std::optional<std::wstring> saved_;
};

TEST(RunAtLogOnTest, RegistersTheQuotedPathAndRemovesIt) {
  RunValue keep;
  const zorva::RunAtLogOnEntry entry{kName, kExe};
  // Begins from an absent value, whatever the registry held before.
  writeRun(kName, std::nullopt);
  EXPECT_FALSE(zorva::isRunAtLogOnRegistered(entry));
  ASSERT_TRUE(zorva::registerRunAtLogOn(entry));
  // The path contains a space. Without quotes Windows could take "C:\Program" for the program and
  // the rest for its arguments.
  EXPECT_EQ(readRun(kName), L"\"" + kExe + L"\"");
  EXPECT_TRUE(zorva::isRunAtLogOnRegistered(entry));
  ASSERT_TRUE(zorva::unregisterRunAtLogOn(entry));
  EXPECT_EQ(readRun(kName), std::nullopt);
  EXPECT_FALSE(zorva::isRunAtLogOnRegistered(entry));
  // Removing what is not there is no failure.
  EXPECT_TRUE(zorva::unregisterRunAtLogOn(entry));
}

TEST(RunAtLogOnTest, ReadsTheBareFormOlderBuildsWroteAndNoOtherProgram) {
  RunValue keep;
  const zorva::RunAtLogOnEntry entry{kName, kExe};
  struct Case {
    std::wstring stored;
    bool registered;
  } cases[] = {
      {kExe, true},
      {L"\"" + kExe + L"\"", true},
      {L"\"C:\\Program Files\\Other\\Other.exe\"", false},
  };
  // The path counts as registered with or without quotes, while another program's path under the
  // same name does not.
  for (const Case& c : cases) {
    writeRun(kName, c.stored);
    EXPECT_EQ(zorva::isRunAtLogOnRegistered(entry), c.registered);
  }
  // A bare value is rewritten quoted by the next registration.
  writeRun(kName, kExe);
  ASSERT_TRUE(zorva::registerRunAtLogOn(entry));
  EXPECT_EQ(readRun(kName), L"\"" + kExe + L"\"");
  // An empty name is refused. In the registry it would address the key's default value.
  EXPECT_FALSE(zorva::registerRunAtLogOn({L"", kExe}));
}

}  // namespace
