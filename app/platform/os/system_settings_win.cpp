#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "system_settings.h"

namespace zorva {

namespace {
class ShellSystemSettingsOpener : public SystemSettingsOpener {
 public:
  bool open(const std::wstring& page) override {
    if (!isSystemSettingsPage(page)) return false;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No error box from the shell: the caller decides what to tell the user.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = page.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
  }
};
}  // namespace

std::shared_ptr<SystemSettingsOpener> platformSystemSettingsOpener() {
  return std::make_shared<ShellSystemSettingsOpener>();
}

}  // namespace zorva
