/*
 * Writes a URL scheme's registration below the current user's classes key. registerUrlScheme
 * checks its input, then writes the scheme key, the icon and, last, the open command. It returns
 * false at the first step that fails, and values written before that stay.
 */
#include "url_scheme_registration.h"

#include <windows.h>

namespace zorva {

namespace {

// Owns one key handle and may hold null, which is how a failed createKey reaches the caller. A
// copy would close the same handle twice.
class RegistryKey {
 public:
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

HKEY createKey(HKEY parent, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

bool setString(HKEY key, const wchar_t* name, const std::wstring& value) {
  // REG_SZ data is measured in bytes with the closing null: "abc" takes (3 + 1) * 2 = 8.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
         ERROR_SUCCESS;
}

}  // namespace

bool registerUrlScheme(const UrlSchemeRegistration& r) {
  // The scheme becomes part of the key path; the check keeps out a backslash, which would name a
  // different key.
  if (!isValidUrlScheme(r.scheme) || r.executablePath.empty()) return false;
  const std::wstring base = L"Software\\Classes\\" + r.scheme;
  RegistryKey root(createKey(HKEY_CURRENT_USER, base));
  if (!root.get()) return false;
  // A null name addresses the key's default value.
  if (!setString(root.get(), nullptr, r.description)) return false;
  if (!setString(root.get(), L"URL Protocol", L"")) return false;
  RegistryKey icon(createKey(HKEY_CURRENT_USER, base + L"\\DefaultIcon"));
  if (!icon.get() || !setString(icon.get(), nullptr, L"\"" + r.executablePath + L"\",0")) return false;
  RegistryKey command(createKey(HKEY_CURRENT_USER, base + L"\\shell\\open\\command"));
  if (!command.get()) return false;
  return setString(command.get(), nullptr, urlSchemeOpenCommand(r.executablePath));
}

}  // namespace zorva
