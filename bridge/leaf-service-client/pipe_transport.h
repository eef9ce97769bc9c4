// The client end of the tunnel service's pipe and the check that the
// process serving it is the registered service. On Windows a named pipe;
// elsewhere a Unix domain socket whose path is derived from the pipe name.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "client_error.h"

#if defined(_WIN32)
#include <asio/windows/stream_handle.hpp>
#else
#include <asio/local/stream_protocol.hpp>
#endif

namespace leaf::client {

#if defined(_WIN32)
using PipeStream = asio::windows::stream_handle;
#else
using PipeStream = asio::local::stream_protocol::socket;
#endif

inline constexpr const char* kServiceName = "ZorvaVpnLeafService";

// Failure of one open attempt, classified like the Windows error codes the
// retry rule looks at.
struct PipeOpenError {
  enum class Kind { NotFound, Busy, AccessDenied, Other } kind = Kind::Other;
  std::string text;  // the system's message and " (os error N)"
};

using PipeOpenResult = std::variant<PipeStream, PipeOpenError>;
PipeOpenResult open_pipe_client(const asio::any_io_executor& ex, const std::string& pipe_name);

// Retries every 50 ms while the pipe is missing or busy, until `limit`.
asio::awaitable<std::variant<PipeStream, LeafServiceClientError>> open_pipe_with_retry(
    asio::any_io_executor ex, std::string pipe_name, std::chrono::steady_clock::duration limit);

// Nothing is written to the pipe before this succeeds.
std::optional<LeafServiceClientError> verify_pipe_server_identity(PipeStream& pipe);

}  // namespace leaf::client
