/*
 * Accepts an address only if it starts with the lower-case scheme and at least one permitted
 * character follows: "ms-settings:network-vpn" passes, while "ms-settings:" alone or anything
 * containing "?" or "/" is refused.
 */
#include "system_settings.h"

namespace zorva {

bool isSystemSettingsPage(const std::wstring& page) {
  static const std::wstring scheme = L"ms-settings:";
  if (page.size() <= scheme.size() || page.compare(0, scheme.size(), scheme) != 0) return false;
  for (wchar_t c : page.substr(scheme.size())) {
    const bool allowed = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                         c == L'-' || c == L'_' || c == L'.';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace zorva
