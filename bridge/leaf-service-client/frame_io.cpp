/*
 * Moves length-prefixed frames over the pipe: four little-endian length bytes, then the body.
 * read_frame yields a body, EndOfStream when the pipe ends between frames, or a FrameError;
 * write_frame yields an error or nullopt. Both need several pipe operations per frame, so a pipe
 * may have only one read and one write running at a time, or the bytes of different frames would
 * mix.
 */
#include "frame_io.h"

#include <array>

#include <asio/buffer.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/read.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "service_protocol.h"

namespace leaf::client {

namespace {
// Delivers the error code and byte count as a tuple, so I/O failures can be told apart without
// exceptions.
constexpr auto kNoThrow = asio::experimental::as_tuple(asio::use_awaitable);

bool is_end_of_stream(const std::error_code& ec) {
#if defined(_WIN32)
  // The service closed its end, or disconnected the pipe instance to reuse
  // it: both are the end of the stream, not a transport failure.
  if (ec.value() == 109 /* ERROR_BROKEN_PIPE */ || ec.value() == 233 /* ERROR_PIPE_NOT_CONNECTED */)
    return true;
#endif
  return ec == asio::error::eof;
}
}  // namespace

asio::awaitable<FrameRead> read_frame(PipeStream& pipe, std::uint64_t limit) {
  // A caller can lower the protocol's limit but not raise it.
  if (limit > api::kFrameLimit) limit = api::kFrameLimit;
  std::array<std::uint8_t, 4> header{};
  auto [ec, n] = co_await asio::async_read(pipe, asio::buffer(header), kNoThrow);
  if (ec) {
    if (is_end_of_stream(ec)) {
      // No header byte had arrived, so the stream ended on a frame boundary; one to three bytes
      // mean a frame was cut off.
      if (n == 0) co_return EndOfStream{};
      co_return api::FrameError::io("early eof");
    }
    co_return api::FrameError::io(ec.message());
  }
  // Bytes 00 01 00 00 give 256. The casts come before the shifts so that a high byte of 0x80 or
  // more is not shifted into the sign bit of an int.
  std::uint32_t length = static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
                         static_cast<std::uint32_t>(header[2]) << 16 |
                         static_cast<std::uint32_t>(header[3]) << 24;
  if (length == 0) co_return api::FrameError::zero_length();
  // Checked before allocating, so the header alone cannot request more memory than the limit.
  if (length > limit) co_return api::FrameError::too_large(length, limit);
  api::FrameBuffer body;
  if (!body.allocate_exact(length)) co_return api::FrameError::io("IPC frame allocation failed");
  auto [ec2, n2] = co_await asio::async_read(pipe, asio::buffer(body.data(), length), kNoThrow);
  (void)n2;
  if (ec2) {
    // The header has promised a body, so an end here is an error even before its first byte.
    if (is_end_of_stream(ec2)) co_return api::FrameError::io("early eof");
    co_return api::FrameError::io(ec2.message());
  }
  co_return body;
}

// `body` is held by reference across the suspension; the caller must keep it alive and unchanged
// until the write completes.
asio::awaitable<std::optional<api::FrameError>> write_frame(PipeStream& pipe, const api::FrameBuffer& body) {
  auto header = api::frame_header(static_cast<std::uint32_t>(body.size()));
  // Header and body in one gathered write: one system call for a small frame.
  std::array<asio::const_buffer, 2> parts = {asio::buffer(header), asio::buffer(body.data(), body.size())};
  auto [ec, n] = co_await asio::async_write(pipe, parts, kNoThrow);
  (void)n;
  if (ec) co_return api::FrameError::io(ec.message());
  co_return std::nullopt;
}

}  // namespace leaf::client
