#include <windows.h>

#include <cstdio>

#include "fake_pipe.h"

namespace {

HANDLE as_handle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

std::wstring widen(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// One overlapped transfer, waited for: a handle opened for overlapped I/O
// lets a write run while another thread's read waits.
bool transfer(HANDLE h, HANDLE event, bool write, void* data, DWORD n, DWORD& done) {
  OVERLAPPED o{};
  o.hEvent = event;
  BOOL ok = write ? WriteFile(h, data, n, nullptr, &o) : ReadFile(h, data, n, nullptr, &o);
  if (!ok && GetLastError() != ERROR_IO_PENDING) return false;
  return GetOverlappedResult(h, &o, &done, TRUE) && done > 0;
}

}  // namespace

PipeConnection::PipeConnection(std::intptr_t handle)
    : handle_(handle),
      read_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      write_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

PipeConnection::~PipeConnection() {
  shut_down();
  CloseHandle(read_event_);
  CloseHandle(write_event_);
}

bool PipeConnection::write_all(const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0 && !shut_) {
    DWORD chunk = n > 65536 ? 65536 : static_cast<DWORD>(n);
    DWORD done = 0;
    if (!transfer(as_handle(handle_), write_event_, true, const_cast<char*>(p), chunk, done)) return false;
    p += done;
    n -= done;
  }
  return n == 0;
}

bool PipeConnection::read_all(void* data, std::size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0 && !shut_) {
    DWORD chunk = n > 65536 ? 65536 : static_cast<DWORD>(n);
    DWORD done = 0;
    if (!transfer(as_handle(handle_), read_event_, false, p, chunk, done)) return false;
    p += done;
    n -= done;
  }
  return n == 0;
}

// Closing our end (not DisconnectNamedPipe, which drops what the client has
// not read yet) gives the client ERROR_BROKEN_PIPE, its end of stream.
void PipeConnection::shut_down() {
  if (shut_) return;
  shut_ = true;
  CancelIoEx(as_handle(handle_), nullptr);
  CloseHandle(as_handle(handle_));
}

void PipeConnection::disconnect() {
  if (shut_) return;
  DisconnectNamedPipe(as_handle(handle_));
  shut_down();
}

PipeListener::~PipeListener() {
  if (pending_ != -1) CloseHandle(as_handle(pending_));
  if (connect_event_ != nullptr) CloseHandle(connect_event_);
}

namespace {
HANDLE new_instance(const std::wstring& name, bool first) {
  DWORD open_mode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
  return CreateNamedPipeW(name.c_str(), open_mode,
                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                          PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0, nullptr);
}
}  // namespace

bool PipeListener::listen(const std::string& pipe_name) {
  where_ = pipe_name;
  name_ = widen(pipe_name);
  // The first instance exists before the service reports itself running, so
  // a client never finds the pipe missing once it may connect.
  HANDLE h = new_instance(name_, true);
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "CreateNamedPipe %s failed: %lu\n", pipe_name.c_str(), GetLastError());
    return false;
  }
  pending_ = reinterpret_cast<std::intptr_t>(h);
  connect_event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return true;
}

std::unique_ptr<PipeConnection> PipeListener::accept() {
  HANDLE h = as_handle(pending_);
  OVERLAPPED o{};
  o.hEvent = connect_event_;
  BOOL connected = ConnectNamedPipe(h, &o);
  DWORD error = connected ? ERROR_SUCCESS : GetLastError();
  if (error == ERROR_IO_PENDING) {
    DWORD unused = 0;
    error = GetOverlappedResult(h, &o, &unused, TRUE) ? ERROR_SUCCESS : GetLastError();
  }
  if (error != ERROR_SUCCESS && error != ERROR_PIPE_CONNECTED) {
    DisconnectNamedPipe(h);
    Sleep(10);
    return nullptr;
  }
  // The next instance before handing this one over, so that the pipe stays
  // present for the next client.
  HANDLE next = new_instance(name_, false);
  if (next == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "CreateNamedPipe failed: %lu\n", GetLastError());
    DisconnectNamedPipe(h);
    return nullptr;
  }
  pending_ = reinterpret_cast<std::intptr_t>(next);
  return std::make_unique<PipeConnection>(reinterpret_cast<std::intptr_t>(h));
}

std::uint32_t current_process_id() { return GetCurrentProcessId(); }

bool register_fake_service(const std::string&, std::uint32_t) { return true; }
