/*
 * Builds and compares the strings that start the program at log-on, without touching the system:
 * the quoted Run command, the match of a stored one, and the Exec value of a desktop entry. The
 * platform code stores these strings and checks what it reads back against them.
 */
#include "run_at_log_on.h"

namespace zorva {
namespace {

wchar_t asciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool samePath(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

}  // namespace

std::wstring runAtLogOnCommand(const std::wstring& executablePath) { return L"\"" + executablePath + L"\""; }

bool runAtLogOnCommandMatches(const std::wstring& stored, const std::wstring& executablePath) {
  // Without this, an empty stored value would match an empty path.
  if (executablePath.empty()) return false;
  return samePath(stored, runAtLogOnCommand(executablePath)) || samePath(stored, executablePath);
}

std::wstring desktopEntryExec(const std::wstring& executablePath) {
  static const std::wstring reserved = L" \t\n\"'\\><~|&;$*?#()`";
  static const std::wstring escapedInQuotes = L"\"`$\\";
  std::wstring argument;
  if (executablePath.find_first_of(reserved) == std::wstring::npos) {
    argument = executablePath;
  } else {
    argument = L"\"";
    for (wchar_t c : executablePath) {
      if (escapedInQuotes.find(c) != std::wstring::npos) argument += L'\\';
      argument += c;
    }
    argument += L"\"";
  }
  // Field codes start with "%"; then the string escape of the key file, which
  // is undone before the quoting is read.
  std::wstring value;
  // The order of the two passes matters: /opt/my $app is first quoted as "/opt/my \$app", then its
  // backslash is doubled, giving "/opt/my \\$app". A path such as /opt/50% needs no quotes and
  // becomes /opt/50%%.
  for (wchar_t c : argument) {
    if (c == L'%')
      value += L"%%";
    else if (c == L'\\')
      value += L"\\\\";
    else
      value += c;
  }
  return value;
}

}  // namespace zorva
