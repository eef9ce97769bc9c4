// Started by the service manager with "--service" first: a real Win32
// service named ZorvaVpnLeafService whose start arguments are the fake's
// switches. Without it, a plain process serving the pipe (the "other
// process" of the identity check).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fake_service.h"

namespace {

SERVICE_STATUS_HANDLE g_status_handle = nullptr;
SERVICE_STATUS g_status{};
std::vector<std::string> g_fixed_args;  // from the registered command line

std::string narrow(const wchar_t* w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, out.data(), n, nullptr, nullptr);
  return out;
}

void report(DWORD state, DWORD exit_code = NO_ERROR) {
  g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  g_status.dwCurrentState = state;
  g_status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  g_status.dwWin32ExitCode = exit_code;
  g_status.dwWaitHint = state == SERVICE_START_PENDING ? 20000 : 0;
  SetServiceStatus(g_status_handle, &g_status);
}

DWORD WINAPI control_handler(DWORD control, DWORD, void*, void*) {
  switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      report(SERVICE_STOP_PENDING);
      // Nothing to save: the manager sees the service stopped, then the
      // process ends with the pipe and its clients.
      report(SERVICE_STOPPED);
      return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
      return NO_ERROR;
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

FakeOptions options_from(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return parse_options(static_cast<int>(args.size()), argv.data());
}

void WINAPI service_main(DWORD argc, LPWSTR* argv) {
  g_status_handle = RegisterServiceCtrlHandlerExW(L"ZorvaVpnLeafService", control_handler, nullptr);
  if (g_status_handle == nullptr) return;
  report(SERVICE_START_PENDING);
  // Switches of the registered command line, then the start arguments
  // (argv[0] is the service's name).
  std::vector<std::string> args = g_fixed_args;
  for (DWORD i = 1; i < argc; ++i) args.push_back(narrow(argv[i]));
  FakeOptions options = options_from(args);
  // The service reports running once its pipe exists; it serves on its
  // own thread while this one returns to the dispatcher.
  std::thread([options = std::move(options)]() mutable {
    FakeService service(std::move(options));
    int code = service.run([] { report(SERVICE_RUNNING); });
    report(SERVICE_STOPPED, code == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR);
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--service") == 0) {
    g_fixed_args.push_back(argv[0]);
    for (int i = 2; i < argc; ++i) g_fixed_args.push_back(argv[i]);
    wchar_t name[] = L"ZorvaVpnLeafService";
    SERVICE_TABLE_ENTRYW table[] = {{name, service_main}, {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherW(table)) {
      std::fprintf(stderr, "StartServiceCtrlDispatcher failed: %lu\n", GetLastError());
      return 1;
    }
    return 0;
  }
  FakeService service(parse_options(argc, argv));
  return service.run();
}
