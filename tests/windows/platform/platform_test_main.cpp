/*
 * Runs the tests, or plays the second process they need when the command line carries "--child".
 * runChild() starts this same executable with a mode and collects its output and exit code, and
 * main() lets childMain() look at the arguments before the test framework does. The exit codes are
 * the agreement between the two sides: 0, 10 and 11 for the lock's results, 12 for an unknown
 * mode, and 999 when no child could be started.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <gmock/gmock.h>

#include <cstdio>
#include <cstring>

#include "instance_lock.h"
#include "platform_child.h"
#include "process_setup.h"

ChildRun runChild(const std::wstring& mode, const std::wstring& arguments) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The path is quoted because it may contain spaces. The line is a writable string since
  // CreateProcessW may modify its buffer.
  std::wstring line = L"\"" + std::wstring(self) + L"\" --child " + mode;
  if (!arguments.empty()) line += L" " + arguments;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  CreatePipe(&read_end, &write_end, &inherit, 0);
  // Both pipe ends were created inheritable, and the child needs only the one it writes to.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  ChildRun run;
  run.exit_code = 999;
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    // While the parent keeps its own write end open, the read loop would never see the end of the
    // pipe.
    CloseHandle(write_end);
    write_end = nullptr;
    char buffer[512];
    DWORD n = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &n, nullptr) && n > 0) run.output.append(buffer, n);
    // The output is drained before this wait, so a child with much to say does not block on a full
    // pipe.
    WaitForSingleObject(pi.hProcess, 20000);
    GetExitCodeProcess(pi.hProcess, &run.exit_code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  if (write_end != nullptr) CloseHandle(write_end);
  CloseHandle(read_end);
  return run;
}

int childMain(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--child") != 0) return -1;
  const std::string mode = argv[2];
  if (mode == "try-lock") {
    zorva::runner::InstanceLock lock;
    switch (lock.acquire()) {
      case zorva::runner::InstanceLock::Result::Acquired:
        return 0;
      case zorva::runner::InstanceLock::Result::AlreadyRunning:
        return 10;
      case zorva::runner::InstanceLock::Result::Failed:
        return 11;
    }
  }
  if (mode == "arguments") {
    // One argument a line, as the application would receive them.
    _setmode(_fileno(stdout), _O_BINARY);
    for (const std::string& a : zorva::runner::processArguments(argc, argv)) {
      std::fwrite(a.data(), 1, a.size(), stdout);
      std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    return 0;
  }
  return 12;
}

int main(int argc, char** argv) {
  int child = childMain(argc, argv);
  if (child >= 0) return child;
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
