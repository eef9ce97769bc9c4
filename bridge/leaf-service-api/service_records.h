// Records the tunnel service reports inside results and events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json_value.h"

namespace leaf::api {

// The order is part of the contract: read_service_state casts a list position to this type and
// to_string uses the value as an array index. Change all three together.
enum class ServiceState { Stopped, Starting, Running, Reloading, Stopping, Failed };

// The zeros are only starting values: read_service_status returns a record only if the three
// non-optional fields were present.
struct ServiceStatus {
  std::uint64_t status_revision = 0;
  ServiceState state = ServiceState::Stopped;
  std::uint64_t generation = 0;
  // Empty when the message had null or no such key; the two cases cannot be told apart afterwards.
  std::optional<std::uint64_t> started_at;
  std::optional<std::string> last_error;
  bool operator==(const ServiceStatus&) const = default;
};

struct TrafficStats {
  std::uint64_t sample_revision = 0;
  // The one field of this record that a message may omit or set to null.
  std::optional<std::uint64_t> runtime_epoch;
  bool traffic_available = false;
  std::uint32_t connections_in = 0;
  std::uint32_t connections_out = 0;
  std::uint64_t uplink = 0;
  std::uint64_t downlink = 0;
  std::uint64_t uplink_total = 0;
  std::uint64_t downlink_total = 0;
  bool operator==(const TrafficStats&) const = default;
};

// The reader requires all three members, so a decoded entry never carries a default in place of a
// missing one.
struct LogEntry {
  std::uint64_t sequence = 0;
  std::int32_t level = 0;
  std::string message;
  bool operator==(const LogEntry&) const = default;
};

// Unlike LogsAppended, it carries a reset flag and a cursor besides the entries.
struct LogSnapshot {
  std::uint64_t log_revision = 0;
  bool reset = false;
  std::uint64_t cursor = 0;
  std::vector<LogEntry> entries;
  bool operator==(const LogSnapshot&) const = default;
};

// The data of the appended-logs event.
struct LogsAppended {
  std::uint64_t log_revision = 0;
  std::vector<LogEntry> entries;
  bool operator==(const LogsAppended&) const = default;
};

// Readers return nullopt for any schema violation. `held` is set for values
// that were kept before their tag was known.
std::optional<ServiceState> read_service_state(const json::JsonValue& v);
// Ignores `held`, as read_traffic_stats does.
std::optional<ServiceStatus> read_service_status(const json::JsonValue& v, bool held);
std::optional<TrafficStats> read_traffic_stats(const json::JsonValue& v, bool held);
std::optional<LogEntry> read_log_entry(const json::JsonValue& v, bool held);
// Passes `held` on to each entry, where it affects the reading of the level.
std::optional<LogSnapshot> read_log_snapshot(const json::JsonValue& v, bool held);
std::optional<LogsAppended> read_logs_appended(const json::JsonValue& v, bool held);

// One-line diagnostic forms.
std::string quote_text(const std::string& s);
std::string to_string(ServiceState s);
std::string to_string(const ServiceStatus& s);
std::string to_string(const TrafficStats& s);
std::string to_string(const LogEntry& e);
std::string to_string(const LogSnapshot& s);

}  // namespace leaf::api
