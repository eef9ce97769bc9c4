/*
 * Keeps the start at log-on as a string value in the current user's Run key, which needs no
 * administrator rights. Registering writes the quoted command; the query also accepts a bare path,
 * and registering again replaces that with the quoted form.
 */
#include <windows.h>

#include "run_at_log_on.h"

namespace zorva {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// An empty name would address the key's default value instead of one of our own.
bool validEntry(const RunAtLogOnEntry& entry) {
  return !entry.name.empty() && entry.name.find(L'\\') == std::wstring::npos && !entry.executablePath.empty();
}

bool readRunValue(const std::wstring& name, std::wstring& value) {
  // The first call asks only for the size, in bytes: 20 bytes give a buffer of 11 characters, one
  // to spare. If the value outgrows that before the second call, the read fails.
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return false;
  std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes) !=
      ERROR_SUCCESS)
    return false;
  // Cuts off the terminator and the spare character, which would otherwise make the length
  // comparison in the match fail.
  buffer.resize(wcsnlen(buffer.c_str(), buffer.size()));
  value = buffer;
  return true;
}

}  // namespace

bool isRunAtLogOnRegistered(const RunAtLogOnEntry& entry) {
  if (!validEntry(entry)) return false;
  std::wstring stored;
  return readRunValue(entry.name, stored) && runAtLogOnCommandMatches(stored, entry.executablePath);
}

bool registerRunAtLogOn(const RunAtLogOnEntry& entry) {
  if (!validEntry(entry)) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const std::wstring command = runAtLogOnCommand(entry.executablePath);
  // The size counts bytes and includes the terminator: a command of 10 characters is stored as 22
  // bytes.
  const LONG status =
      RegSetValueExW(key, entry.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool unregisterRunAtLogOn(const RunAtLogOnEntry& entry) {
  if (!validEntry(entry)) return false;
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
  // Without the key there is no value either, so the wanted state already holds.
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  const LONG status = RegDeleteValueW(key, entry.name.c_str());
  RegCloseKey(key);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace zorva
