#include <windows.h>

#include <string>

#include "instance_lock.h"
#include "runner_names.h"
#include "window_messages.h"

namespace zorva::runner {

InstanceLock::Result InstanceLock::acquire() {
  release();
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kSingleInstanceMutexW);
  if (mutex == nullptr) return Result::Failed;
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

void wakeRunningInstanceWindow() {
  HWND window = FindWindowW(nullptr, kWindowTitleW);
  if (window == nullptr) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != 0) AllowSetForegroundWindow(pid);
  PostMessageW(window, activateWindowMessage(), 0, 0);
}

}  // namespace zorva::runner
