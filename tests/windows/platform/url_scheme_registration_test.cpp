// The link scheme's keys in the prefix's registry, removed afterwards.
#include <windows.h>

#include <gmock/gmock.h>

#include <optional>
#include <string>

#include "platform/os/url_scheme_registration.h"
#include "platform_test_files.h"

namespace {

// A scheme of its own, so that a real registration of the application is not touched.
constexpr const wchar_t* kScheme = L"zorvavpn-test";

// Without a name it reads the key's default value. A missing key or value gives nullopt, which
// differs from a value that is empty.
std::optional<std::wstring> readDefault(const std::wstring& path, const wchar_t* name = nullptr) {
  wchar_t buffer[512] = {};
  DWORD bytes = sizeof buffer;
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buffer);
}

// Removes the keys at both ends: before the test because an aborted run may have left some, and
// afterwards to clean up. Nothing is saved or restored, as the scheme belongs to these tests.
class SchemeKeys {
 public:
  SchemeKeys() { remove(); }
  ~SchemeKeys() { remove(); }
  static void remove() { RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\Classes\\") + kScheme).c_str()); }
};

TEST(UrlSchemeRegistrationTest, WritesTheProtocolKeysWithAQuotedOpenCommand) {
  SchemeKeys keys;
  ASSERT_TRUE(zorva::registerUrlScheme({kScheme, L"URL:ZorvaVPN", kExe}));
  const std::wstring base = std::wstring(L"Software\\Classes\\") + kScheme;
  EXPECT_EQ(readDefault(base), L"URL:ZorvaVPN");
  // Windows takes a class for a link scheme when this value exists, even though it is empty. A
  // missing value would read as nullopt and fail here.
  EXPECT_EQ(readDefault(base, L"URL Protocol"), L"");
  // The icon index stands outside the quotes, after the path.
  EXPECT_EQ(readDefault(base + L"\\DefaultIcon"), L"\"" + kExe + L"\",0");
  // The shell puts the link in place of %1, and the quotes around it keep a link with spaces a
  // single argument.
  EXPECT_EQ(readDefault(base + L"\\shell\\open\\command"), L"\"" + kExe + L"\" --url \"%1\"");
  // Registering again overwrites in place.
  ASSERT_TRUE(zorva::registerUrlScheme({kScheme, L"URL:ZorvaVPN", kExe}));
  EXPECT_EQ(readDefault(base + L"\\shell\\open\\command"), L"\"" + kExe + L"\" --url \"%1\"");
}

TEST(UrlSchemeRegistrationTest, AnOlderCommandIsRewritten) {
  SchemeKeys keys;
  const std::wstring command = std::wstring(L"Software\\Classes\\") + kScheme + L"\\shell\\open\\command";
  // The earlier form passes the link without "--url" before it.
  const std::wstring old = L"\"" + kExe + L"\" \"%1\"";
  // This call creates the missing subkeys on the way, so the old command can be set without a
  // registration first.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, command.c_str(), nullptr, REG_SZ, old.c_str(),
                            static_cast<DWORD>((old.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  ASSERT_TRUE(zorva::registerUrlScheme({kScheme, L"URL:ZorvaVPN", kExe}));
  EXPECT_EQ(readDefault(command), L"\"" + kExe + L"\" --url \"%1\"");
}

TEST(UrlSchemeRegistrationTest, RefusesABadSchemeOrNoProgramAndWritesNothing) {
  SchemeKeys keys;
  // An upper-case letter, a space, a backslash and an empty name are each refused.
  for (const std::wstring scheme : {L"Zorva", L"zorva vpn", L"zorva\\x", L""}) {
    EXPECT_FALSE(zorva::registerUrlScheme({scheme, L"URL:ZorvaVPN", kExe}));
  }
  EXPECT_FALSE(zorva::registerUrlScheme({kScheme, L"URL:ZorvaVPN", L""}));
  // The call just before used a valid scheme without a program, so a key written ahead of that
  // check would show up here.
  EXPECT_EQ(readDefault(std::wstring(L"Software\\Classes\\") + kScheme), std::nullopt);
}

}  // namespace
