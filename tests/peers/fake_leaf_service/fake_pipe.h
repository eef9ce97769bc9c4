// The service's end of the pipe: a Unix domain socket at the path derived
// from the pipe name here, the named pipe itself on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// One client. Reads come from one thread; writes are serialised by the
// caller, and may run while a read waits.
class PipeConnection {
 public:
  explicit PipeConnection(std::intptr_t handle);
  ~PipeConnection();
  PipeConnection(const PipeConnection&) = delete;
  PipeConnection& operator=(const PipeConnection&) = delete;

  bool write_all(const void* data, std::size_t n);
  bool read_all(void* data, std::size_t n);
  // The client sees the end of the stream; later reads and writes fail.
  void shut_down();
  // As a service ends a client to reuse the pipe instance: on Windows
  // DisconnectNamedPipe, whose end the client reads as ERROR_PIPE_NOT_CONNECTED.
  void disconnect();

 private:
  std::intptr_t handle_;
  bool shut_ = false;
#if defined(_WIN32)
  void* read_event_ = nullptr;
  void* write_event_ = nullptr;
#endif
};

class PipeListener {
 public:
  PipeListener() = default;
  ~PipeListener();
  PipeListener(const PipeListener&) = delete;
  PipeListener& operator=(const PipeListener&) = delete;

  // Makes the pipe exist; prints the reason and returns false otherwise.
  bool listen(const std::string& pipe_name);
  // The next client, or null after a failed attempt.
  std::unique_ptr<PipeConnection> accept();
  // Where clients find the pipe, for the ready line.
  const std::string& where() const { return where_; }

 private:
  std::string where_;
  std::intptr_t pending_ = -1;  // listening socket, or the next pipe instance
#if defined(_WIN32)
  std::wstring name_;
  void* connect_event_ = nullptr;
#endif
};

std::uint32_t current_process_id();

// Puts the process where the identity check looks for the service
// (running, stopped, none, wrong-pid, bad-state). On Windows the service
// manager knows the service itself, and this does nothing.
bool register_fake_service(const std::string& registration, std::uint32_t pid);
