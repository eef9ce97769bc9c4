// One connected session with the tunnel service: a reader routes responses
// by id and broadcasts events, a writer sends queued frames and the idle
// heartbeat, a supervisor ends everything when either stops. Every member of
// the core lives on the session's strand. A session never reconnects.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>

#include "async_primitives.h"
#include "client_error.h"
#include "pipe_transport.h"
#include "service_protocol.h"

namespace leaf::client {

using Strand = asio::strand<asio::io_context::executor_type>;
using Error = LeafServiceClientError;

inline constexpr std::uint64_t kHelloRequestId = 1;
inline constexpr std::uint64_t kFirstRequestId = 2;
inline constexpr std::size_t kConfigLimit = 8388608;
inline constexpr int kInFlightLimit = 32;
inline constexpr std::size_t kRequestQueueCapacity = 32;
inline constexpr std::size_t kEventChannelCapacity = 64;
inline constexpr const char* kPipeName = "\\\\.\\pipe\\zorvavpn-leaf-service-v3";

struct SessionOptions {
  Clock::duration heartbeat_interval = std::chrono::seconds(30);
  Clock::duration handshake_limit = std::chrono::seconds(30);
  Clock::duration heartbeat_write_limit = std::chrono::seconds(30);
};

template <class T>
using Outcome = std::variant<T, Error>;

struct Nothing {
  bool operator==(const Nothing&) const = default;
};

enum class WriteState : std::uint8_t { Queued = 0, Writing = 1, Abandoned = 2, Written = 3 };

using Reply = std::variant<api::ResponseResult, Error>;
using EventReceiver = BroadcastReceiver<api::ServiceEvent>;

struct SessionCore;

class LeafServiceSession {
 public:
  explicit LeafServiceSession(std::shared_ptr<SessionCore> core);
  ~LeafServiceSession();
  LeafServiceSession(const LeafServiceSession&) = delete;

  const Strand& strand() const;

  // These run on the session's strand.
  asio::awaitable<Outcome<api::ResponseResult>> send_request(api::ServiceRequest request,
                                                             Clock::duration limit);
  asio::awaitable<Outcome<Nothing>> send_command(api::ServiceRequest request, Clock::duration limit);
  asio::awaitable<Outcome<api::ServiceStatus>> request_status();
  asio::awaitable<Outcome<api::TrafficStats>> request_stats();
  asio::awaitable<Outcome<api::LogSnapshot>> request_logs(std::uint64_t after_sequence, std::uint32_t limit);
  EventReceiver subscribe_events();
  asio::awaitable<void> close_session();
  bool is_open() const;

 private:
  std::shared_ptr<SessionCore> core_;
};

// Opens the pipe, checks the server's identity and shakes hands. The
// session's tasks run on `strand`.
asio::awaitable<Outcome<std::shared_ptr<LeafServiceSession>>> connect_session(Strand strand,
                                                                              std::string pipe_name,
                                                                              Clock::duration open_limit,
                                                                              SessionOptions options = {});

}  // namespace leaf::client
