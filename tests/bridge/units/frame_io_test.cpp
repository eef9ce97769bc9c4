#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/local/connect_pair.hpp>
#include <asio/use_future.hpp>
#include <asio/write.hpp>

#include "frame_io.h"
#include "service_protocol.h"

namespace leaf::client {
namespace {

// The peer writes these bytes and closes its end; what does the reader see?
FrameRead readAfter(const std::vector<std::uint8_t>& sent) {
  asio::io_context io;
  PipeStream reader(io);
  PipeStream peer(io);
  asio::local::connect_pair(reader, peer);
  if (!sent.empty()) asio::write(peer, asio::buffer(sent));
  peer.close();
  auto result = asio::co_spawn(io, read_frame(reader, api::kFrameLimit), asio::use_future);
  io.run();
  return result.get();
}

std::string ioText(const FrameRead& read) {
  const auto* error = std::get_if<api::FrameError>(&read);
  if (!error || error->kind != api::FrameError::Kind::Io) return "not an I/O error";
  return error->io_text;
}

// Only an end before the first header byte is a clean close; a cut inside
// the 4-byte length or inside the body is the I/O error "early eof".
TEST(FrameIo, AStreamCutInsideAFrameIsAnEarlyEof) {
  EXPECT_TRUE(std::holds_alternative<EndOfStream>(readAfter({})));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  for (const Case& c :
       {Case{"one header byte", {5}}, Case{"three header bytes", {5, 0, 0}},
        Case{"the header alone", {5, 0, 0, 0}}, Case{"part of the body", {5, 0, 0, 0, 'a', 'b'}}}) {
    EXPECT_EQ(ioText(readAfter(c.bytes)), "early eof") << c.what;
  }
  const FrameRead whole = readAfter({2, 0, 0, 0, 'o', 'k'});
  ASSERT_TRUE(std::holds_alternative<api::FrameBuffer>(whole));
  EXPECT_EQ(std::get<api::FrameBuffer>(whole).size(), 2u);
}

}  // namespace
}  // namespace leaf::client
