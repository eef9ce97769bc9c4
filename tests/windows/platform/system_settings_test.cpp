// The settings opener hands the page to the shell. The prefix has no
// settings application, so the test registers a stand-in handler for the
// "ms-settings" scheme (removed afterwards) that writes the address it got.
#include <windows.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/system_settings.h"

namespace {

// Under the classes root, which the shell reads scheme handlers from.
const std::wstring kKey = L"ms-settings";

std::wstring markerPath() {
  wchar_t dir[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + L"zorva_settings_opened.txt";
}

void setDefault(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

class StandInHandler {
 public:
  StandInHandler() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kKey.c_str());
    DeleteFileW(markerPath().c_str());
    setDefault(kKey, nullptr, L"URL:ms-settings");
    setDefault(kKey, L"URL Protocol", L"");
    setDefault(kKey + L"\\shell\\open\\command", nullptr,
               L"C:\\windows\\system32\\cmd.exe /c echo %1>\"" + markerPath() + L"\"");
  }
  ~StandInHandler() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kKey.c_str());
    DeleteFileW(markerPath().c_str());
  }
  // What the handler wrote, waiting up to ten seconds for it.
  static std::string opened() {
    for (int i = 0; i < 100; ++i) {
      std::ifstream in{std::filesystem::path(markerPath())};
      std::stringstream text;
      text << in.rdbuf();
      if (!text.str().empty()) return text.str();
      Sleep(100);
    }
    return {};
  }
};

TEST(SystemSettingsOpenerTest, HandsTheVpnPageToTheShell) {
  StandInHandler handler;
  auto opener = zorva::platformSystemSettingsOpener();
  ASSERT_TRUE(opener->open(zorva::kVpnSettingsPage)) << GetLastError();
  EXPECT_THAT(StandInHandler::opened(), testing::HasSubstr("ms-settings:network-vpn"));
}

TEST(SystemSettingsOpenerTest, RefusesWhatIsNotASettingsPage) {
  StandInHandler handler;
  auto opener = zorva::platformSystemSettingsOpener();
  for (const wchar_t* page : {L"C:\\windows\\system32\\cmd.exe", L"ms-settings:network-vpn\" & calc", L""})
    EXPECT_FALSE(opener->open(page));
  Sleep(500);
  std::ifstream in{std::filesystem::path(markerPath())};
  EXPECT_FALSE(in.good()) << "nothing was started";
}

}  // namespace
