/*
 * Opens the service's pipe, trying again while it is missing or busy, and turns the last failure
 * into a client error.
 */
#include "pipe_transport.h"

#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>

namespace leaf::client {

asio::awaitable<std::variant<PipeStream, LeafServiceClientError>> open_pipe_with_retry(
    asio::any_io_executor ex, std::string pipe_name, std::chrono::steady_clock::duration limit) {
  using K = PipeOpenError::Kind;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    PipeOpenResult r = open_pipe_client(ex, pipe_name);
    if (auto* pipe = std::get_if<PipeStream>(&r)) co_return std::move(*pipe);
    PipeOpenError err = std::get<PipeOpenError>(std::move(r));
    bool retry = err.kind == K::NotFound || err.kind == K::Busy;
    // The deadline is checked after the attempt, so even a zero limit gets one try. The pause is
    // not shortened to fit: with a limit of 120 ms, tries come at about 0, 50, 100 and 150 ms.
    if (retry && std::chrono::steady_clock::now() < deadline) {
      asio::steady_timer pause(ex, std::chrono::milliseconds(50));
      co_await pause.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
      continue;
    }
    switch (err.kind) {
      case K::NotFound:
        co_return LeafServiceClientError::of(LeafServiceClientError::Kind::Unavailable);
      case K::AccessDenied:
        co_return LeafServiceClientError::of(LeafServiceClientError::Kind::AccessDenied);
      // A pipe still busy at the deadline ends up here too, with the system's text.
      default:
        co_return LeafServiceClientError::with(LeafServiceClientError::Kind::Connect, err.text);
    }
  }
}

}  // namespace leaf::client
