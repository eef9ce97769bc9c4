#pragma once
// Opens a page of the operating system's settings by its address. Windows
// hands "ms-settings:" addresses to the shell; other systems have no such
// pages, so there the opener only records what was asked (tests read it).
// No Qt here, so the Windows file runs in the Windows test program.
#include <memory>
#include <string>
#include <vector>

namespace zorva {

// The settings page of VPN connections.
inline constexpr const wchar_t* kVpnSettingsPage = L"ms-settings:network-vpn";

class SystemSettingsOpener {
 public:
  virtual ~SystemSettingsOpener() = default;
  // True when the system took the page; never shows a dialog of its own.
  virtual bool open(const std::wstring& page) = 0;
};

// Remembers every page asked for and answers `answer`.
class RecordingSystemSettingsOpener : public SystemSettingsOpener {
 public:
  bool open(const std::wstring& page) override {
    opened.push_back(page);
    return answer;
  }
  std::vector<std::wstring> opened;
  bool answer = true;
};

// Only "ms-settings:" addresses without blanks or quotes are handed on.
bool isSystemSettingsPage(const std::wstring& page);

std::shared_ptr<SystemSettingsOpener> platformSystemSettingsOpener();

}  // namespace zorva
