/*
 * Carries the service's byte stream over a Unix domain socket and records the process in the
 * registry. The listener binds the path derived from the pipe name, and each accepted descriptor
 * passes to a PipeConnection, which closes it on destruction. Reads and writes loop until the
 * whole buffer has moved, since a stream socket may transfer less per call.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "fake_pipe.h"
#include "pipe_transport.h"
#include "service_registry.h"

namespace registry = leaf::client::registry;

PipeConnection::PipeConnection(std::intptr_t handle) : handle_(handle) {}

PipeConnection::~PipeConnection() { ::close(static_cast<int>(handle_)); }

bool PipeConnection::write_all(const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE, which by
    // default ends the process.
    ssize_t w = ::send(static_cast<int>(handle_), p, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool PipeConnection::read_all(void* data, std::size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t r = ::recv(static_cast<int>(handle_), p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

void PipeConnection::shut_down() {
  // Wakes a thread blocked in recv, while the descriptor stays reserved until the destructor
  // closes it.
  if (!shut_) ::shutdown(static_cast<int>(handle_), SHUT_RDWR);
  shut_ = true;
}

void PipeConnection::disconnect() { shut_down(); }

PipeListener::~PipeListener() {
  if (pending_ >= 0) ::close(static_cast<int>(pending_));
}

bool PipeListener::listen(const std::string& pipe_name) {
  where_ = registry::pipe_socket_path(pipe_name);
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must also hold the terminating zero, so a path of exactly its size is refused.
  if (where_.size() >= sizeof addr.sun_path) {
    std::fprintf(stderr, "socket path too long: %s\n", where_.c_str());
    return false;
  }
  std::strcpy(addr.sun_path, where_.c_str());
  ::unlink(where_.c_str());
  // A socket file left by an earlier run would make bind fail, hence the unlink just before.
  if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 16) != 0) {
    std::perror("listen");
    return false;
  }
  pending_ = listener;
  return true;
}

std::unique_ptr<PipeConnection> PipeListener::accept() {
  int fd = ::accept(static_cast<int>(pending_), nullptr, nullptr);
  if (fd < 0) return nullptr;
  return std::make_unique<PipeConnection>(fd);
}

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

bool register_fake_service(const std::string& r, std::uint32_t pid) {
  const char* name = leaf::client::kServiceName;
  bool registered = true;
  if (r == "running") registered = registry::register_service(name, registry::kStateRunning, pid);
  if (r == "stopped") registry::register_service(name, registry::kStateStopped, pid);
  // Claims to run under another process's number: pid 4321 is registered as 104321.
  if (r == "wrong-pid") registry::register_service(name, registry::kStateRunning, pid + 100000);
  if (r == "bad-state") registry::register_service(name, 9, pid);
  if (r == "none") registry::unregister_service(name);
  if (!registered) {
    std::fprintf(stderr, "could not register in %s (it must be a folder only this user can write)\n",
                 registry::registry_dir().c_str());
  }
  return registered;
}
