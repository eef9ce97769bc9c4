/*
 * Implements the pipe client over Unix domain sockets. One function makes a single connection
 * attempt and sorts its error into the kinds the retry loop understands; the other compares the
 * process at the far end with the registered service. A failed identity check closes the pipe, so
 * the caller is left with nothing to write to.
 */
#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#include "pipe_transport.h"
#include "service_registry.h"

namespace leaf::client {

namespace {
std::string os_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}
}  // namespace

PipeOpenResult open_pipe_client(const asio::any_io_executor& ex, const std::string& pipe_name) {
  using K = PipeOpenError::Kind;
  PipeStream socket(ex);
  std::error_code ec;
  std::string path = registry::pipe_socket_path(pipe_name);
  socket.open(asio::local::stream_protocol(), ec);
  if (!ec) socket.connect(asio::local::stream_protocol::endpoint(path), ec);
  if (!ec) return socket;
  int code = ec.value();
  // The kind decides what happens next: NotFound and Busy are tried again by open_pipe_with_retry,
  // while the others end the attempt at once.
  K kind = K::Other;
  if (code == ENOENT || code == ECONNREFUSED) {
    kind = K::NotFound;  // no socket, or no server behind it yet
  } else if (code == EAGAIN) {
    kind = K::Busy;
  } else if (code == EACCES || code == EPERM) {
    kind = K::AccessDenied;
  }
  return PipeOpenError{kind, os_text(code)};
}

std::optional<LeafServiceClientError> verify_pipe_server_identity(PipeStream& pipe) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  // The kernel supplies the peer's process ID here, so it does not depend on anything the server
  // sends.
  if (::getsockopt(pipe.native_handle(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
    // Saved first, because closing the pipe may overwrite errno.
    int code = errno;
    std::error_code ignored;
    pipe.close(ignored);
    return LeafServiceClientError::identity("read server process ID failed: " + os_text(code));
  }
  auto server_pid = static_cast<std::uint32_t>(cred.pid);
  // The failures below all go through this, so none of them returns with the pipe still open.
  auto fail = [&](std::string text) {
    std::error_code ignored;
    pipe.close(ignored);
    return LeafServiceClientError::identity(std::move(text));
  };
  auto status = registry::query_service(kServiceName);
  if (auto* f = std::get_if<registry::Failure>(&status)) {
    switch (*f) {
      case registry::Failure::OpenManager:
        return fail(std::string("open Windows Service Manager failed: ") + registry::kWinapiError);
      case registry::Failure::OpenService:
        return fail(std::string("open registered Windows service failed: ") + registry::kWinapiError);
      case registry::Failure::QueryStatus:
        return fail(std::string("query registered Windows service failed: ") + registry::kWinapiError);
      case registry::Failure::InvalidState:
        return fail("query registered Windows service failed: invalid service status value");
    }
  }
  auto s = std::get<registry::ServiceStatusProcess>(status);
  if (s.current_state == registry::kStateRunning) {
    // A zero ID is refused even if both sides are zero, since it names no real process to compare.
    if (s.process_id != 0 && s.process_id == server_pid) return std::nullopt;
    return fail("pipe process ID " + std::to_string(server_pid) +
                " does not match registered service process ID " + std::to_string(s.process_id));
  }
  return fail("pipe process ID " + std::to_string(server_pid) +
              " is present while the registered service is stopped");
}

}  // namespace leaf::client
