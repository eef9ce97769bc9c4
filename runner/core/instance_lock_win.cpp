/*
 * Keeps the named mutex that marks a running instance, builds the per-session hand-off name and
 * wakes the window of the instance already there. A later start is recognised by the mutex
 * existing, not by waiting for its ownership, so the handle has to stay open while the lock is
 * held.
 */
#include <windows.h>

#include <string>
#include <string_view>

#include "instance_lock.h"
#include "runner_names.h"
#include "window_messages.h"

namespace zorva::runner {

InstanceLock::Result InstanceLock::acquire() {
  release();
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kSingleInstanceMutexW);
  if (mutex == nullptr) return Result::Failed;
  // CreateMutexW also returns a handle when the mutex exists, so the last error must be read
  // before another call changes it. That extra handle is closed, or it would keep the name alive
  // after the first instance ends.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return Result::AlreadyRunning;
  }
  handle_ = mutex;
  return Result::Acquired;
}

void InstanceLock::release() {
  if (handle_ != nullptr) {
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
  }
}

std::string handOffServerName() {
  // Pipe names are machine-wide; the session id keeps sessions apart like the
  // mutex's Local\ namespace does.
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), &session)) session = 0;
  return std::string(kSingleInstanceName) + "." + std::to_string(session);
}

namespace {

// A top-level window with the program's title and of the toolkit's window
// class family.
BOOL CALLBACK matchProgramWindow(HWND candidate, LPARAM found) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(candidate, name, 256);
  if (length <= 0 || !isProgramWindowClass(std::wstring_view(name, static_cast<size_t>(length)))) return TRUE;
  wchar_t title[64] = {};
  const int titleLength = GetWindowTextW(candidate, title, 64);
  if (titleLength < 0 || std::wstring_view(title, static_cast<size_t>(titleLength)) != kWindowTitleW)
    return TRUE;
  *reinterpret_cast<HWND*>(found) = candidate;
  return FALSE;
}

}  // namespace

void wakeRunningInstanceWindow() {
  HWND window = nullptr;
  EnumWindows(matchProgramWindow, reinterpret_cast<LPARAM>(&window));
  if (window == nullptr) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Granted before the message is posted, so the right is in place when the window handles it.
  if (pid != 0) AllowSetForegroundWindow(pid);
  PostMessageW(window, activateWindowMessage(), 0, 0);
}

}  // namespace zorva::runner
