/*
 * Turns parsed JSON values into typed status, traffic and log records, and renders such records as
 * one-line text. A record reader gives read_members an ordered key list and a callback that
 * switches on the key's position, stores the value and returns false when it does not fit. The
 * resulting mask goes to has_all with the bits of the required keys, bit 0 standing for the first
 * key. Key order, case numbers and mask therefore have to change together. Log snapshots and
 * appended logs share read_entries, which calls read_log_entry for each array element.
 */
#include "service_records.h"

#include <cstdio>

#include "debug_text.h"
#include "member_reader.h"
#include "typed_reader.h"

namespace leaf::api {

using json::JsonValue;

// The position of the matching name is cast straight to the enum, so this list must keep the
// declaration order of ServiceState: "running" is at index 2 and becomes ServiceState::Running. An
// unlisted name fails the read.
std::optional<ServiceState> read_service_state(const JsonValue& v) {
  auto i = json::read_enum(v, {"stopped", "starting", "running", "reloading", "stopping", "failed"});
  if (!i) return std::nullopt;
  return static_cast<ServiceState>(*i);
}

namespace {

// Joins a reader's optional result to the callback's bool: on nullopt the field keeps its old
// value and false reports the mismatch.
template <class T, class R>
bool assign(T& field, std::optional<R> value) {
  if (!value) return false;
  field = *value;
  return true;
}

// JSON null is a valid way to say "no value" and succeeds, while a value that `read` refuses still
// fails. The field is written only after a successful read.
template <class T, class F>
bool assign_optional(std::optional<T>& field, const JsonValue& v, F&& read) {
  if (v.is_null()) {
    field.reset();
    return true;
  }
  auto r = read(v);
  if (!r) return false;
  field = *r;
  return true;
}

// One bad element fails the whole list, and `out` may then hold the entries read before it. An
// empty array succeeds and gives an empty vector.
bool read_entries(std::vector<LogEntry>& out, const JsonValue& v, bool held) {
  const json::JsonArray* a = v.as_array();
  if (a == nullptr) return false;
  // The list is replaced, not extended, when the vector already holds entries.
  out.clear();
  out.reserve(a->size());
  for (const JsonValue& e : *a) {
    auto entry = read_log_entry(e, held);
    if (!entry) return false;
    out.push_back(std::move(*entry));
  }
  return true;
}

// Diagnostic form of an optional number: 5 gives Some(5), an absent value gives None.
std::string opt_u64(const std::optional<std::uint64_t>& v) {
  return v ? "Some(" + std::to_string(*v) + ")" : "None";
}

}  // namespace

// The flag stays unnamed because no field of this record is read differently for held values.
std::optional<ServiceStatus> read_service_status(const JsonValue& v, bool) {
  ServiceStatus s;
  auto seen = read_members(v, {"status_revision", "state", "generation", "started_at", "last_error"},
                           [&](int i, const JsonValue& m) {
                             switch (i) {
                               case 0:
                                 return assign(s.status_revision, json::read_u64(m));
                               case 1:
                                 return assign(s.state, read_service_state(m));
                               case 2:
                                 return assign(s.generation, json::read_u64(m));
                               case 3:
                                 return assign_optional(s.started_at, m, json::read_u64);
                               // The last key, index 4, is handled by the default branch; a key
                               // added to the list needs its own case before it.
                               default:
                                 return assign_optional(s.last_error, m, json::read_text);
                             }
                           });
  // 0b111 demands status_revision, state and generation. Bits 3 and 4 are not asked for, so
  // started_at and last_error may be missing and then stay nullopt, the same result as an explicit
  // null.
  if (!seen || !has_all(*seen, 0b111)) return std::nullopt;
  return s;
}

// Follows the same pattern as the status reader, with counts of connections read as 32-bit and
// traffic figures as 64-bit values.
std::optional<TrafficStats> read_traffic_stats(const JsonValue& v, bool) {
  TrafficStats s;
  auto seen = read_members(v,
                           {"sample_revision", "runtime_epoch", "traffic_available", "connections_in",
                            "connections_out", "uplink", "downlink", "uplink_total", "downlink_total"},
                           [&](int i, const JsonValue& m) {
                             switch (i) {
                               case 0:
                                 return assign(s.sample_revision, json::read_u64(m));
                               case 1:
                                 return assign_optional(s.runtime_epoch, m, json::read_u64);
                               case 2:
                                 return assign(s.traffic_available, json::read_bool(m));
                               case 3:
                                 return assign(s.connections_in, json::read_u32(m));
                               case 4:
                                 return assign(s.connections_out, json::read_u32(m));
                               case 5:
                                 return assign(s.uplink, json::read_u64(m));
                               case 6:
                                 return assign(s.downlink, json::read_u64(m));
                               case 7:
                                 return assign(s.uplink_total, json::read_u64(m));
                               default:
                                 return assign(s.downlink_total, json::read_u64(m));
                             }
                           });
  // Bit 1 is the only clear one of the nine: runtime_epoch may be left out, the other eight keys
  // must be there.
  if (!seen || !has_all(*seen, 0b111111101)) return std::nullopt;
  return s;
}

// `held` matters for the level alone, whose integer read takes it; the list readers only pass the
// flag down to here.
std::optional<LogEntry> read_log_entry(const JsonValue& v, bool held) {
  LogEntry e;
  auto seen = read_members(v, {"sequence", "level", "message"}, [&](int i, const JsonValue& m) {
    switch (i) {
      case 0:
        return assign(e.sequence, json::read_u64(m));
      case 1:
        return assign(e.level, json::read_i32(m, held));
      default:
        return assign(e.message, json::read_text(m));
    }
  });
  if (!seen || !has_all(*seen, 0b111)) return std::nullopt;
  return e;
}

// `reset` and `cursor` are required here, unlike in the appended-logs record, and a bad entry
// rejects the snapshot.
std::optional<LogSnapshot> read_log_snapshot(const JsonValue& v, bool held) {
  LogSnapshot s;
  auto seen = read_members(v, {"log_revision", "reset", "cursor", "entries"}, [&](int i, const JsonValue& m) {
    switch (i) {
      case 0:
        return assign(s.log_revision, json::read_u64(m));
      case 1:
        return assign(s.reset, json::read_bool(m));
      case 2:
        return assign(s.cursor, json::read_u64(m));
      default:
        return read_entries(s.entries, m, held);
    }
  });
  if (!seen || !has_all(*seen, 0b1111)) return std::nullopt;
  return s;
}

std::optional<LogsAppended> read_logs_appended(const JsonValue& v, bool held) {
  LogsAppended s;
  auto seen = read_members(v, {"log_revision", "entries"}, [&](int i, const JsonValue& m) {
    // With two keys, any index other than 0 is the entry list.
    if (i == 0) return assign(s.log_revision, json::read_u64(m));
    return read_entries(s.entries, m, held);
  });
  if (!seen || !has_all(*seen, 0b11)) return std::nullopt;
  return s;
}

// Keeps the text on one line by escaping quotes, backslashes and control characters. Bytes from
// 0x80 up pass through unchanged, so UTF-8 text stays readable.
std::string quote_text(const std::string& s) {
  std::string out = "\"";
  // Iterating as unsigned char matters: where char is signed, a byte such as 0xC3 would be
  // negative and pass the `c < 0x20` test below.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Indexed by the enum's numeric value, so a state added to or moved in ServiceState needs the same
// change here.
std::string to_string(ServiceState s) {
  static const char* names[] = {"Stopped", "Starting", "Running", "Reloading", "Stopping", "Failed"};
  return names[static_cast<int>(s)];
}

// Some(...) keeps an empty error apart from a missing one: an empty last_error prints as Some(""),
// an absent one as None.
std::string to_string(const ServiceStatus& s) {
  return "ServiceStatus { status_revision: " + std::to_string(s.status_revision) +
         ", state: " + to_string(s.state) + ", generation: " + std::to_string(s.generation) +
         ", started_at: " + opt_u64(s.started_at) +
         ", last_error: " + (s.last_error ? "Some(" + quote_text(*s.last_error) + ")" : std::string("None")) +
         " }";
}

std::string to_string(const TrafficStats& s) {
  return "TrafficStats { sample_revision: " + std::to_string(s.sample_revision) +
         ", runtime_epoch: " + opt_u64(s.runtime_epoch) +
         ", traffic_available: " + yes_no(s.traffic_available) +
         ", connections_in: " + std::to_string(s.connections_in) +
         ", connections_out: " + std::to_string(s.connections_out) + ", uplink: " + std::to_string(s.uplink) +
         ", downlink: " + std::to_string(s.downlink) + ", uplink_total: " + std::to_string(s.uplink_total) +
         ", downlink_total: " + std::to_string(s.downlink_total) + " }";
}

std::string to_string(const LogEntry& e) {
  return "LogEntry { sequence: " + std::to_string(e.sequence) + ", level: " + std::to_string(e.level) +
         ", message: " + quote_text(e.message) + " }";
}

std::string to_string(const LogSnapshot& s) {
  std::string entries = "[";
  for (std::size_t i = 0; i < s.entries.size(); ++i) {
    // The separator goes before every entry but the first, so an empty list prints as [].
    if (i > 0) entries += ", ";
    entries += to_string(s.entries[i]);
  }
  entries += "]";
  return "LogSnapshot { log_revision: " + std::to_string(s.log_revision) + ", reset: " + yes_no(s.reset) +
         ", cursor: " + std::to_string(s.cursor) + ", entries: " + entries + " }";
}

}  // namespace leaf::api
