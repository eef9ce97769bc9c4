/*
 * Does the string work of a registration: the open command quotes both program path and link, so
 * spaces do not split them.
 */
#include "url_scheme_registration.h"

namespace zorva {

std::wstring urlSchemeOpenCommand(const std::wstring& executablePath) {
  return L"\"" + executablePath + L"\" --url \"%1\"";
}

bool isValidUrlScheme(const std::wstring& scheme) {
  // The first character has to be a letter: "a1" passes, "1a" does not.
  if (scheme.empty() || !(scheme[0] >= L'a' && scheme[0] <= L'z')) return false;
  for (wchar_t c : scheme) {
    const bool ok = (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace zorva
