#pragma once

// Names that bind every build of the program: a second start must find the
// first by them.
namespace zorva::runner {

inline constexpr char kWindowTitle[] = "ZorvaVPN";
inline constexpr wchar_t kWindowTitleW[] = L"ZorvaVPN";
inline constexpr wchar_t kSingleInstanceMutexW[] = L"Local\\ZorvaVPN.SingleInstance";
inline constexpr char kSingleInstanceName[] = "ZorvaVPN.SingleInstance";
inline constexpr wchar_t kActivateWindowMessageW[] = L"ZorvaVPN.ActivateWindow";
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
