#include <objbase.h>
#include <windows.h>

#include <io.h>
#include <cstdio>
#include <iostream>

#include "command_line.h"
#include "process_setup.h"

namespace zorva::runner {

std::vector<std::string> processArguments(int, char**) {
  const wchar_t* line = GetCommandLineW();
  if (line == nullptr) return {};
  std::u16string text(reinterpret_cast<const char16_t*>(line));
  return entryArguments(splitCommandLine(text));
}

void attachConsole() {
  if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent()) return;
  if (!AllocConsole()) return;
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
}

// The Windows heap has no per-thread arenas to cap.
void limitAllocatorArenas() {}

ComApartment::ComApartment() {
  // The result is not needed: a thread already in an apartment keeps it.
  (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

ComApartment::~ComApartment() { CoUninitialize(); }

}  // namespace zorva::runner
