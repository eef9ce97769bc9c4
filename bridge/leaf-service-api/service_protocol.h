// Requests and server messages of the tunnel service's pipe protocol (v3).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "frame_buffer.h"
#include "frame_error.h"
#include "json_error.h"
#include "json_value.h"
#include "service_records.h"

namespace leaf::api {

inline constexpr std::uint32_t kProtocolVersion = 3;

enum class Method { Hello, Start, Stop, Reload, GetStatus, GetStats, GetLogs, ClearLogs };

const char* method_name(Method m);
bool is_command(Method m);

// One request; the configuration text is wiped when the request goes away.
struct ServiceRequest {
  std::uint64_t id = 0;
  Method method = Method::GetStatus;
  std::string config;          // start, reload
  std::string client_version;  // hello
  std::uint64_t after_sequence = 0;
  std::uint32_t limit = 0;

  static ServiceRequest hello(std::string client_version);
  static ServiceRequest start(std::string config);
  static ServiceRequest reload(std::string config);
  static ServiceRequest of(Method m);
  static ServiceRequest get_logs(std::uint64_t after_sequence, std::uint32_t limit);

  ServiceRequest() = default;
  ServiceRequest(ServiceRequest&&) noexcept = default;
  ServiceRequest& operator=(ServiceRequest&&) noexcept = default;
  ~ServiceRequest();
};

struct EncodeResult {
  std::variant<FrameBuffer, FrameError> outcome;
  bool ok() const { return std::holds_alternative<FrameBuffer>(outcome); }
};
// The compact JSON body of one request (no length header).
EncodeResult encode_request(const ServiceRequest& request);
// The 4-byte little-endian length header.
std::array<std::uint8_t, 4> frame_header(std::uint32_t length);

struct ServiceCapabilities {
  bool hot_reload = false;
  bool logs = false;
  bool stats = false;
  bool operator==(const ServiceCapabilities&) const = default;
};

struct HelloResult {
  std::uint32_t protocol_version = 0;
  std::string server_version;
  ServiceCapabilities capabilities;
  bool operator==(const HelloResult&) const = default;
};

struct AckResult {
  bool operator==(const AckResult&) const = default;
};

// Alternatives in the kind order: hello, ack, status, stats, logs.
using ResponseResult = std::variant<HelloResult, AckResult, ServiceStatus, TrafficStats, LogSnapshot>;
std::string to_string(const ResponseResult& r);

enum class ServiceErrorCode {
  IncompatibleVersion,
  HandshakeRequired,
  InvalidRequest,
  ConfigTooLarge,
  Busy,
  NotRunning,
  StartupFailed,
  RuntimeFailed,
  ReloadFailed,
  Internal
};
const char* code_name(ServiceErrorCode c);

struct ServiceError {
  ServiceErrorCode code = ServiceErrorCode::Internal;
  std::string message;
  bool operator==(const ServiceError&) const = default;
};

struct ServiceResponse {
  std::uint64_t id = 0;
  std::optional<ResponseResult> result;
  std::optional<ServiceError> error;
  bool operator==(const ServiceResponse&) const = default;
};

// Alternatives in the event order: status_changed, stats_changed,
// logs_appended, logs_reset.
using ServiceEvent = std::variant<ServiceStatus, TrafficStats, LogsAppended, LogSnapshot>;

using ServerMessage = std::variant<ServiceResponse, ServiceEvent>;

// Reads the root object of a parsed message.
std::optional<ServerMessage> decode_server_message(const json::JsonValue& root);

struct ParsedMessage {
  std::variant<ServerMessage, json::Error> outcome;
  bool ok() const { return std::holds_alternative<ServerMessage>(outcome); }
};
// UTF-8 check, bounded parse, root-object check, typed decode.
ParsedMessage parse_server_message(std::string_view body);

}  // namespace leaf::api
