// Reading and writing length-prefixed frames on the pipe.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include <asio/awaitable.hpp>

#include "frame_buffer.h"
#include "frame_error.h"
#include "pipe_transport.h"

namespace leaf::client {

struct EndOfStream {};
using FrameRead = std::variant<api::FrameBuffer, EndOfStream, api::FrameError>;

// Limits above the protocol's frame limit are cut to it.
asio::awaitable<FrameRead> read_frame(PipeStream& pipe, std::uint64_t limit);
// Header and body as two writes; the caller is the pipe's only writer.
asio::awaitable<std::optional<api::FrameError>> write_frame(PipeStream& pipe, const api::FrameBuffer& body);

}  // namespace leaf::client
