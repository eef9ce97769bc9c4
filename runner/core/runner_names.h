#pragma once

#include <string_view>

// Names that bind every build of the program: a second start must find the
// first by them.
namespace zorva::runner {

inline constexpr char kWindowTitle[] = "ZorvaVPN";
inline constexpr wchar_t kWindowTitleW[] = L"ZorvaVPN";
inline constexpr wchar_t kSingleInstanceMutexW[] = L"Local\\ZorvaVPN.SingleInstance";
inline constexpr char kSingleInstanceName[] = "ZorvaVPN.SingleInstance";
inline constexpr wchar_t kActivateWindowMessageW[] = L"ZorvaVPN.ActivateWindow";
// The class family of the toolkit's top-level windows with an icon: "Qt",
// the toolkit's version digits (and build letters), "QWindowIcon". Only the
// family binds every build; a folder window titled like the program is no
// running instance.
inline constexpr wchar_t kWindowClassPrefixW[] = L"Qt";
inline constexpr wchar_t kWindowClassSuffixW[] = L"QWindowIcon";

inline bool isProgramWindowClass(std::wstring_view name) {
  const std::wstring_view prefix = kWindowClassPrefixW;
  const std::wstring_view suffix = kWindowClassSuffixW;
  return name.size() > prefix.size() + suffix.size() && name.substr(0, prefix.size()) == prefix &&
         name.substr(name.size() - suffix.size()) == suffix && name[prefix.size()] >= L'0' &&
         name[prefix.size()] <= L'9';
}
// The link scheme the system opens this program for.
inline constexpr char kUrlScheme[] = "zorvavpn";

// Window parameters in logical pixels (96 dpi); the toolkit scales them.
inline constexpr int kWindowX = 10;
inline constexpr int kWindowY = 10;
inline constexpr int kWindowWidth = 1024;
inline constexpr int kWindowHeight = 720;

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;

}  // namespace zorva::runner
