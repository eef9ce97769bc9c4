#pragma once
// Makes the operating system hand links of a URL scheme to this program. On
// Windows: HKCU\Software\Classes\<scheme> with "URL Protocol" and an open
// command that passes the link behind "--url", so the program never takes
// any part of a link for an option of its own or of the toolkit. Each start
// writes the command again, which replaces an older registration. No Qt here, so the
// Windows file is checked with the cross compiler.
#include <string>

namespace zorva {

struct UrlSchemeRegistration {
  std::wstring scheme;          // "zorvavpn"
  std::wstring description;     // "URL:ZorvaVPN"
  std::wstring executablePath;  // absolute path of the program
};

// The command stored for the scheme: "<exe>" --url "%1".
std::wstring urlSchemeOpenCommand(const std::wstring& executablePath);

// True when the registration is in place afterwards. A scheme that is not
// lower-case letters, digits, "+", "-" or "." is refused.
bool registerUrlScheme(const UrlSchemeRegistration& registration);

bool isValidUrlScheme(const std::wstring& scheme);

}  // namespace zorva
