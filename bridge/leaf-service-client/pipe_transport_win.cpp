/*
 * Connects to a named pipe on Windows and checks which process serves it. open_pipe_client
 * converts the name to UTF-16, opens the handle for overlapped I/O and gives it to an asio stream,
 * or reports the reason it could not. verify_pipe_server_identity then compares the pipe's server
 * process id with the one the service manager holds for the registered service. An open pipe alone
 * says nothing about who is serving it, and each failed check closes the stream.
 */
#include <windows.h>

#include <string>

#include "pipe_transport.h"

namespace leaf::client {

namespace {

// The service manager wrapper's text for any failed call; the code is not
// part of it.
constexpr const char* kWinapiError = "IO error in winapi call";

// FormatMessageA allocates the text itself, so it has to be released with LocalFree. System texts
// end in a line break, which is trimmed so the code can follow on the same line: on an English
// system, code 5 gives "Access is denied. (os error 5)".
std::string os_text(DWORD code) {
  char* buffer = nullptr;
  DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string message = n > 0 && buffer != nullptr ? std::string(buffer, n) : "unknown error";
  if (buffer != nullptr) LocalFree(buffer);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message + " (os error " + std::to_string(code) + ")";
}

// The first call only counts UTF-16 units and the second fills a string of that size. Passing the
// byte length keeps a terminator out of the count; empty input returns early because the API
// rejects a length of 0.
std::wstring to_wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The text is built before this runs, so a GetLastError value in it is read before the close can
// overwrite it. A failed close is dropped in favour of the identity error.
LeafServiceClientError close_with(PipeStream& pipe, std::string text) {
  std::error_code ignored;
  pipe.close(ignored);
  return LeafServiceClientError::identity(std::move(text));
}

struct ServiceHandle {
  SC_HANDLE h = nullptr;
  ~ServiceHandle() {
    if (h != nullptr) CloseServiceHandle(h);
  }
};

}  // namespace

PipeOpenResult open_pipe_client(const asio::any_io_executor& ex, const std::string& pipe_name) {
  using K = PipeOpenError::Kind;
  std::wstring name = to_wide(pipe_name);
  constexpr DWORD kAccess = 0x00100003;  // FILE_READ_DATA | FILE_WRITE_DATA | SYNCHRONIZE
  // Identification level only: a server that is not the service cannot act
  // as this user before the identity check has run.
  HANDLE h = CreateFileW(name.c_str(), kAccess, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    K kind = code == ERROR_FILE_NOT_FOUND  ? K::NotFound
             : code == ERROR_PIPE_BUSY     ? K::Busy
             : code == ERROR_ACCESS_DENIED ? K::AccessDenied
                                           : K::Other;
    return PipeOpenError{kind, os_text(code)};
  }
  PipeStream pipe(ex);
  std::error_code ec;
  // Until assign succeeds the stream does not own h, so the failure branch must close it;
  // afterwards the stream does, and closing h here as well would close it twice.
  pipe.assign(h, ec);
  if (ec) {
    CloseHandle(h);
    return PipeOpenError{K::Other, ec.message()};
  }
  return pipe;
}

std::optional<LeafServiceClientError> verify_pipe_server_identity(PipeStream& pipe) {
  ULONG server_pid = 0;
  if (!GetNamedPipeServerProcessId(pipe.native_handle(), &server_pid)) {
    return close_with(pipe, "read server process ID failed: " + os_text(GetLastError()));
  }
  ServiceHandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)};
  if (manager.h == nullptr) {
    return close_with(pipe, std::string("open Windows Service Manager failed: ") + kWinapiError);
  }
  ServiceHandle service{OpenServiceW(manager.h, L"ZorvaVpnLeafService", SERVICE_QUERY_STATUS)};
  if (service.h == nullptr) {
    return close_with(pipe, std::string("open registered Windows service failed: ") + kWinapiError);
  }
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!QueryServiceStatusEx(service.h, SC_STATUS_PROCESS_INFO, reinterpret_cast<LPBYTE>(&status),
                            sizeof status, &needed)) {
    return close_with(pipe, std::string("query registered Windows service failed: ") + kWinapiError);
  }
  if (status.dwCurrentState < 1 || status.dwCurrentState > 7) {
    return close_with(pipe, "query registered Windows service failed: invalid service status value");
  }
  if (status.dwCurrentState == SERVICE_RUNNING) {
    // Process id 0 means no process and is never accepted as a match. With 4120 on both sides the
    // pipe stays open; 4120 against 3988 closes it.
    if (status.dwProcessId != 0 && status.dwProcessId == server_pid) return std::nullopt;
    return close_with(pipe, "pipe process ID " + std::to_string(server_pid) +
                                " does not match registered service process ID " +
                                std::to_string(status.dwProcessId));
  }
  // Every valid state other than running ends here, so start pending (2) is refused just like
  // stopped (1).
  return close_with(pipe, "pipe process ID " + std::to_string(server_pid) +
                              " is present while the registered service is stopped");
}

}  // namespace leaf::client
