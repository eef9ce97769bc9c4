/*
 * Pins the exact text of encoded service requests, the server messages the decoder takes or
 * refuses, and the wording of diagnostic and error texts. encode_request yields either a frame
 * body or a frame error, and parse_server_message either a decoded message or a JSON error.
 * body_of and decode reduce these outcomes to a string and an optional for tests that only need
 * the success side. Where the reason for a refusal matters, the test reads the error from the
 * outcome itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "client_error.h"
#include "json_reader.h"
#include "service_protocol.h"

using namespace leaf::api;

namespace {

// Uses EXPECT because ASSERT needs a function returning void. A failed encoding gives an empty
// string, so the caller's comparison fails as well instead of reading a frame that is not there.
std::string body_of(const ServiceRequest& r) {
  EncodeResult e = encode_request(r);
  EXPECT_TRUE(e.ok());
  return e.ok() ? std::string(std::get<FrameBuffer>(e.outcome).view()) : "";
}

// The request factories take no id, so it is set on a copy here, and a request can be built and
// numbered in one expression.
ServiceRequest with_id(ServiceRequest r, std::uint64_t id) {
  r.id = id;
  return r;
}

TEST(EncodeRequest, WritesCompactMembersInOrder) {
  struct Case {
    ServiceRequest request;
    std::string body;
  };
  Case cases[] = {
      {with_id(ServiceRequest::of(Method::Stop), 12), R"({"id":12,"method":"stop"})"},
      {with_id(ServiceRequest::of(Method::GetStatus), 2), R"({"id":2,"method":"get_status"})"},
      {with_id(ServiceRequest::of(Method::ClearLogs), 3), R"({"id":3,"method":"clear_logs"})"},
      {with_id(ServiceRequest::get_logs(5, 1000), 4),
       R"({"id":4,"method":"get_logs","params":{"after_sequence":5,"limit":1000}})"},
      {with_id(ServiceRequest::hello("v"), 1),
       R"({"id":1,"method":"hello","params":{"protocol_version":3,"client_version":"v"}})"},
      {with_id(ServiceRequest::start("a\"b\\c\nd\x01/\xC3\xA9"), 7),
       "{\"id\":7,\"method\":\"start\",\"params\":{\"config\":\"a\\\"b\\\\c\\nd\\u0001/\xC3\xA9\"}}"},
      {with_id(ServiceRequest::reload("\b\t\f\r\x1f"), 8),
       R"({"id":8,"method":"reload","params":{"config":"\b\t\f\r\u001f"}})"},
  };
  for (Case& c : cases) EXPECT_EQ(body_of(c.request), c.body);
}

TEST(EncodeRequest, BodyLimitIsExact) {
  const std::string head = R"({"id":2,"method":"start","params":{"config":")";
  const std::string tail = R"("}})";
  // head and tail must match the encoder's output byte for byte, including the one-digit id 2.
  // They take 45 and 3 bytes, which leaves 16842752 - 48 = 16842704 for the config.
  std::size_t fill = kFrameLimit - head.size() - tail.size();
  EXPECT_EQ(body_of(with_id(ServiceRequest::start(std::string(fill, 'a')), 2)).size(), kFrameLimit);

  EncodeResult over = encode_request(with_id(ServiceRequest::start(std::string(fill + 1, 'a')), 2));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(std::get<FrameError>(over.outcome).text(), "IPC frame size 16842753 exceeds limit 16842752");

  EncodeResult escaped = encode_request(with_id(ServiceRequest::start(std::string(8388608, '\x01')), 2));
  ASSERT_FALSE(escaped.ok());
  EXPECT_EQ(std::get<FrameError>(escaped.outcome).kind, FrameError::Kind::TooLarge);
}

TEST(FrameHeader, IsLittleEndian) {
  // 300 is 0x012C, so the low byte 0x2C comes first and 0x01 second.
  EXPECT_EQ(frame_header(300), (std::array<std::uint8_t, 4>{0x2C, 0x01, 0x00, 0x00}));
}

// Drops the reason for a failure, so it suits only checks of whether a text is accepted. The
// message is copied out because the parse outcome ends with this function.
std::optional<ServerMessage> decode(const std::string& text) {
  ParsedMessage p = parse_server_message(text);
  if (!p.ok()) return std::nullopt;
  return std::get<ServerMessage>(p.outcome);
}

// Has no last_error, which the record test expects to read back as None. It is spliced into larger
// messages as their "data".
const std::string kStatus = R"({"status_revision":4,"state":"running","generation":1,"started_at":12})";

TEST(DecodeServerMessage, AcceptsTheseForms) {
  // Member order is free, unknown members such as "version" are skipped, and a null data, result
  // or error is accepted. A tag may be a plain string or an object with the name as its one key
  // and null as value, for "type" and "state" alike. The id reaches up to 2^64 - 1.
  const std::string accepted[] = {
      R"({"type":"response","payload":{"id":2,"result":{"kind":"ack"}}})",
      R"({"payload":{"id":2,"result":{"kind":"ack","data":null}},"type":"response","version":9})",
      R"({"type":{"response":null},"payload":{"id":2,"result":{"kind":"ack"}}})",
      R"({"type":"response","payload":{"id":18446744073709551615,"result":null,"error":null}})",
      R"({"type":"response","payload":{"id":2,"error":{"code":"config_too_large","message":""}}})",
      R"({"type":"response","payload":{"id":2,"result":{"data":)" + kStatus + R"(,"kind":"status"}}})",
      R"({"type":"event","payload":{"event":"logs_appended","data":{"log_revision":1,"entries":[],"cursor":3,"reset":true}}})",
      R"({"type":"event","payload":{"event":"status_changed","data":{"state":{"running":null},"status_revision":1,"generation":0}}})",
  };
  for (const auto& text : accepted) EXPECT_TRUE(decode(text)) << text;
}

TEST(DecodeServerMessage, RefusesTheseForms) {
  // All of these are well-formed JSON with the wrong shape. Tags and codes are case-sensitive, and
  // a repeated known member is refused even when both values agree. An id must be plain digits
  // within 64 bits, so 1.0 and 1e2 fail although they are whole numbers.
  const std::string refused[] = {
      R"({"payload":{"id":2}})",
      R"({"type":"response"})",
      R"({"type":"response","type":"response","payload":{"id":2}})",
      R"({"type":"Response","payload":{"id":2}})",
      R"({"type":"notice","payload":{"id":2}})",
      R"({"type":{"response":true},"payload":{"id":2}})",
      R"({"type":"response","payload":{"id":2,"result":{"kind":"ack","data":{}}}})",
      R"({"type":"response","payload":{"id":2,"result":{"kind":"status"}}})",
      R"({"type":"response","payload":{"id":18446744073709551616}})",
      R"({"type":"response","payload":{"id":-1}})",
      R"({"type":"response","payload":{"id":1.0}})",
      R"({"type":"response","payload":{"id":1e2}})",
      R"({"type":"response","payload":{"id":"1"}})",
      R"({"type":"response","payload":{"id":1,"id":1}})",
      R"({"type":"response","payload":{"id":2,"error":{"code":"CONFIG_TOO_LARGE","message":""}}})",
      R"({"type":"response","payload":{"id":2,"error":{"code":3,"message":""}}})",
      R"({"type":"response","payload":{"id":2,"error":{"code":"busy"}}})",
      R"({"type":"event","payload":{"event":"logs_reset"}})",
      R"({"type":"event","payload":{"event":"status_change","data":{}}})",
      R"({"type":"event","payload":{"event":"status_changed","data":{"status_revision":1,"state":"Running","generation":0}}})",
      R"({"type":"event","payload":{"event":"status_changed","data":{"status_revision":1,"state":"running"}}})",
      R"({"type":"event","payload":{"event":"status_changed","data":{"status_revision":1,"status_revision":1,"state":"running","generation":0}}})",
      R"({"payload":{"event":"stats_changed","data":{"x":1e400}},"type":"event"})",
      R"([1])",
      R"("x")",
      R"(3)",
  };
  for (const auto& text : refused) {
    ParsedMessage p = parse_server_message(text);
    ASSERT_FALSE(p.ok()) << text;
    // Comparing the text shows that the refusal came from the schema check and not from the syntax
    // or a limit, whose texts differ.
    EXPECT_EQ(std::get<leaf::json::Error>(p.outcome).display(), "JSON value does not match target schema")
        << text;
  }
}

TEST(DecodeServerMessage, HeldPayloadSkipsHugeNumbersOnlyWhenNotHeld) {
  // The same unknown number is skipped unread when its tag came first.
  EXPECT_TRUE(decode(R"({"type":"response","payload":{"id":2,"x":1e400,"result":{"kind":"ack"}}})"));
  // Here the payload comes before its type, so it has to be held until the tag is known. Holding
  // it means reading its numbers too, and 1e400 is beyond the range of a double.
  EXPECT_FALSE(decode(R"({"payload":{"id":2,"x":1e400,"result":{"kind":"ack"}},"type":"response"})"));
}

TEST(DecodeServerMessage, InvalidUtf8IsASyntaxErrorAtItsByte) {
  // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte. The error points at the
  // opening byte, offset 6, not at the 0x28 after it.
  ParsedMessage p = parse_server_message("{\"ab\":\xC3\x28}");
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(FrameError::decoding(std::get<leaf::json::Error>(p.outcome)).text(),
            "decode IPC JSON failed: invalid JSON syntax at byte 6");
}

TEST(Records, ReadAndDiagnosticTexts) {
  // The three closing braces end the result, the payload and the message.
  auto msg =
      decode(R"({"type":"response","payload":{"id":3,"result":{"kind":"status","data":)" + kStatus + "}}}");
  ASSERT_TRUE(msg);
  const auto& r = std::get<ServiceResponse>(*msg);
  EXPECT_EQ(to_string(*r.result),
            "Status(ServiceStatus { status_revision: 4, state: Running, generation: 1, started_at: Some(12), "
            "last_error: None })");
  LogSnapshot logs{9, false, 0, {}};
  EXPECT_EQ(to_string(logs), "LogSnapshot { log_revision: 9, reset: false, cursor: 0, entries: [] }");
  // Filled by position, with a different number in nearly every field, so that two swapped
  // counters would show in the text.
  TrafficStats stats{2, std::nullopt, true, 1, 3, 10, 20, 100, 200};
  EXPECT_EQ(
      to_string(stats),
      "TrafficStats { sample_revision: 2, runtime_epoch: None, traffic_available: true, connections_in: 1, "
      "connections_out: 3, uplink: 10, downlink: 20, uplink_total: 100, downlink_total: 200 }");
  EXPECT_EQ(to_string(ResponseResult{AckResult{}}), "Ack");
}

TEST(Records, LogEntriesAndTheValueLimit) {
  // Each entry costs four values: the object and its three members, names not counted. The message
  // around them has eleven, so 16381 entries make 65535 values and pass, while 16382 make 65539
  // and exceed the limit of 65536.
  auto logs_response = [](int entries) {
    std::string s =
        R"({"type":"response","payload":{"id":2,"result":{"kind":"logs","data":{"log_revision":1,"reset":false,"cursor":0,"entries":[)";
    for (int i = 0; i < entries; ++i) {
      s += i ? "," : "";
      s += R"({"sequence":1,"level":-1,"message":"m"})";
    }
    return s + "]}}}}";
  };
  EXPECT_TRUE(decode(logs_response(16381)));
  ParsedMessage over = parse_server_message(logs_response(16382));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(std::get<leaf::json::Error>(over.outcome).kind, leaf::json::ErrorKind::ValueLimit);

  EXPECT_FALSE(decode(
      R"({"type":"event","payload":{"event":"logs_appended","data":{"log_revision":1,"entries":[{"Sequence":1,"level":1,"message":"m"}]}}})"));
  EXPECT_FALSE(decode(R"({"type":"event","payload":{"event":"logs_appended","data":{"entries":[]}}})"));
  EXPECT_FALSE(decode(
      R"({"type":"event","payload":{"event":"logs_appended","data":{"log_revision":1,"entries":null}}})"));
}

TEST(ClientError, DisplayTexts) {
  using leaf::client::LeafServiceClientError;
  using K = LeafServiceClientError::Kind;
  EXPECT_EQ(LeafServiceClientError::rejected({ServiceErrorCode::ConfigTooLarge, "M"}).display(),
            "leaf-service rejected the request (ConfigTooLarge): M");
  // The separator is written even when the service sends no message, so the text ends in a colon
  // and a space.
  EXPECT_EQ(LeafServiceClientError::rejected({ServiceErrorCode::Busy, ""}).display(),
            "leaf-service rejected the request (Busy): ");
  EXPECT_EQ(LeafServiceClientError::identity("open Windows Service Manager failed: IO error in winapi call")
                .display(),
            "the Windows leaf-service named-pipe server identity is invalid: open Windows Service Manager "
            "failed: IO "
            "error in winapi call");
  // A kind made with of() shows a fixed sentence, while with() puts its detail after the colon.
  EXPECT_EQ(LeafServiceClientError::of(K::NotSupported).display(),
            "leaf-service IPC is not supported on this platform");
  EXPECT_EQ(LeafServiceClientError::with(K::Connect, "x").display(), "connect to leaf-service failed: x");
}

}  // namespace
