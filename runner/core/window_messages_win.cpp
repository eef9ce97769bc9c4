/*
 * Turns raw window messages into the few events the window acts on, and applies activation, frame
 * theme and icon to a native window handle. The activation id is registered once and shared by
 * whoever sends the message and the classifier that recognises it. The theme is read afresh from
 * the registry at each call and not remembered, so it has to be applied again after a ThemeChanged
 * event. A null handle or message is ignored.
 */
#include <dwmapi.h>
#include <windows.h>

#include "runner_names.h"
#include "window_messages.h"

namespace zorva::runner {

namespace {

// Registered before main runs, so that the hand-off and the window read the
// same id.
const UINT gActivateWindowMessage = RegisterWindowMessageW(kActivateWindowMessageW);

constexpr DWORD kUseImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr WORD kDefaultIconGroup = 101;

}  // namespace

unsigned activateWindowMessage() { return gActivateWindowMessage; }

NativeWindowEvent classifyNativeMessage(const void* message) {
  const MSG* msg = static_cast<const MSG*>(message);
  if (msg == nullptr) return NativeWindowEvent::None;
  // Registration gives 0 on failure, and 0 is also WM_NULL; without the first test such a message
  // would count as an activation.
  if (gActivateWindowMessage != 0 && msg->message == gActivateWindowMessage) {
    return NativeWindowEvent::Activate;
  }
  // WM_SETTINGCHANGE is sent for many other settings too, so this event means the theme may have
  // changed.
  if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED || msg->message == WM_SETTINGCHANGE) {
    return NativeWindowEvent::ThemeChanged;
  }
  return NativeWindowEvent::None;
}

void bringToForeground(void* window) {
  HWND hwnd = static_cast<HWND>(window);
  if (hwnd == nullptr) return;
  // SW_RESTORE would also shrink a maximized window to its normal size, so it is kept for
  // minimized ones.
  ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
  BringWindowToTop(hwnd);
  SetForegroundWindow(hwnd);
}

void applyWindowFrameTheme(void* window) {
  HWND hwnd = static_cast<HWND>(window);
  if (hwnd == nullptr) return;
  DWORD light = 1;
  DWORD size = sizeof(light);
  LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  // Without a readable value the frame keeps its present look.
  if (status != ERROR_SUCCESS) return;
  BOOL dark = light == 0 ? TRUE : FALSE;
  DwmSetWindowAttribute(hwnd, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

void applyProgramIcon(void* window) {
  HWND hwnd = static_cast<HWND>(window);
  if (hwnd == nullptr) return;
  // Shared icons of the system's sizes: the system keeps and frees them.
  HINSTANCE program = GetModuleHandleW(nullptr);
  const auto load = [program](int size) {
    return static_cast<HICON>(
        LoadImageW(program, MAKEINTRESOURCEW(kDefaultIconGroup), IMAGE_ICON, size, size, LR_SHARED));
  };
  // A failed load sends nothing, since WM_SETICON with a null handle would remove the window's
  // icon.
  if (HICON bigIcon = load(GetSystemMetrics(SM_CXICON)))
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  if (HICON smallIcon = load(GetSystemMetrics(SM_CXSMICON)))
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

}  // namespace zorva::runner
