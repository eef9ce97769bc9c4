#pragma once

namespace zorva::runner {

// What a native message of the top-level window asks of it.
enum class NativeWindowEvent { None, Activate, ThemeChanged };

// The id of the registered message "ZorvaVPN.ActivateWindow" (registered
// during static initialisation); 0 where there are no window messages.
unsigned activateWindowMessage();

// Reads a native message (a MSG on Windows).
NativeWindowEvent classifyNativeMessage(const void* message);

// Makes `window` (an HWND) the foreground window, above the others.
void bringToForeground(void* window);

// Gives the window frame the user's light or dark app theme.
void applyWindowFrameTheme(void* window);

// Gives `window` (an HWND, not shown yet) the program file's default icon
// group, so that its title bar and task bar button never show a generic
// icon before the toolkit sets its own.
void applyProgramIcon(void* window);

}  // namespace zorva::runner
