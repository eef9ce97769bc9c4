// The client object behind a handle: the shared session and this client's
// subscription to its events. Operations run on the session's strand and
// return the encoded reply (action byte and payload).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "leaf_service_session.h"

namespace trelis {

using Reply = std::vector<std::uint8_t>;

inline constexpr auto kPipeOpenLimit = std::chrono::seconds(5);
inline constexpr auto kCommandLimit = std::chrono::seconds(30);

class DesktopServiceClient {
 public:
  DesktopServiceClient(std::shared_ptr<leaf::client::LeafServiceSession> session,
                       leaf::client::EventReceiver events)
      : session_(std::move(session)), events_(std::move(events)) {}

  const leaf::client::Strand& strand() const { return session_->strand(); }

  asio::awaitable<Reply> start(std::string config);
  asio::awaitable<Reply> stop();
  asio::awaitable<Reply> reload(std::string config);
  asio::awaitable<Reply> clear_logs();
  asio::awaitable<Reply> status();
  asio::awaitable<Reply> stats();
  asio::awaitable<Reply> logs(std::uint64_t after_sequence, std::uint32_t limit);
  asio::awaitable<Reply> snapshot();
  asio::awaitable<Reply> next_event();
  asio::awaitable<Reply> close();

 private:
  asio::awaitable<Reply> command_then_status(leaf::api::ServiceRequest request);
  std::shared_ptr<leaf::client::LeafServiceSession> session_;
  leaf::client::EventReceiver events_;
  bool event_waiter_ = false;  // the event mutex, taken without waiting
};

// Reply encoding helpers.
Reply error_reply(const std::string& text);
Reply empty_success();

}  // namespace trelis
