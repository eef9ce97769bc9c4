/*
 * Converts service events into the application's event type and writes the records to the wire
 * field by field. Larger records are built from the encoders of smaller ones, and a variant is
 * written as its index followed by the chosen record. No field names or sizes of records are
 * written, so the order of the calls is the format, and the reader has to follow the same order.
 */
#include "desktop_records.h"

namespace trelis {

using namespace leaf::api;

// Each alternative keeps its index, which later becomes the wire tag. Index 4, the full snapshot,
// never comes from here; next_event builds it after a lag.
DesktopServiceEvent to_desktop_event(const ServiceEvent& e) {
  switch (e.index()) {
    case 0:
      return DesktopServiceEvent(std::in_place_index<0>, std::get<0>(e));
    case 1:
      return DesktopServiceEvent(std::in_place_index<1>, std::get<1>(e));
    case 2:
      return DesktopServiceEvent(std::in_place_index<2>, std::get<2>(e));
    default:
      return DesktopServiceEvent(std::in_place_index<3>, std::get<3>(e));
  }
}

void encode(WireEncoder& w, const ServiceStatus& s) {
  w.u64(s.status_revision);
  w.i32(static_cast<std::int32_t>(s.state));
  w.u64(s.generation);
  // An optional value is a presence flag, followed by the value only when the flag is true. An
  // absent one leaves no gap, so the next field follows at once.
  w.boolean(s.started_at.has_value());
  if (s.started_at) w.u64(*s.started_at);
  w.boolean(s.last_error.has_value());
  if (s.last_error) w.string(*s.last_error);
}

void encode(WireEncoder& w, const TrafficStats& s) {
  w.u64(s.sample_revision);
  w.boolean(s.runtime_epoch.has_value());
  if (s.runtime_epoch) w.u64(*s.runtime_epoch);
  w.boolean(s.traffic_available);
  w.u32(s.connections_in);
  w.u32(s.connections_out);
  w.u64(s.uplink);
  w.u64(s.downlink);
  w.u64(s.uplink_total);
  w.u64(s.downlink_total);
}

void encode(WireEncoder& w, const LogEntry& e) {
  w.u64(e.sequence);
  w.i32(e.level);
  w.string(e.message);
}

namespace {
void encode_entries(WireEncoder& w, const std::vector<LogEntry>& entries) {
  // The count comes first because the entries follow without separators; an empty list is just a
  // 0.
  w.i32(static_cast<std::int32_t>(entries.size()));
  for (const auto& e : entries) encode(w, e);
}
}  // namespace

void encode(WireEncoder& w, const LogSnapshot& s) {
  w.u64(s.log_revision);
  w.boolean(s.reset);
  w.u64(s.cursor);
  encode_entries(w, s.entries);
}

void encode(WireEncoder& w, const DesktopServiceSnapshot& s) {
  encode(w, s.status);
  encode(w, s.stats);
  encode(w, s.logs);
}

void encode(WireEncoder& w, const DesktopServiceEvent& e) {
  w.i32(static_cast<std::int32_t>(e.index()));
  switch (e.index()) {
    case 0:
      encode(w, std::get<0>(e));
      break;
    case 1:
      encode(w, std::get<1>(e));
      break;
    case 2:
      // Appended logs carry only the revision and the entries, without the reset flag and cursor
      // that a LogSnapshot writes.
      w.u64(std::get<2>(e).log_revision);
      encode_entries(w, std::get<2>(e).entries);
      break;
    case 3:
      encode(w, std::get<3>(e));
      break;
    default:
      encode(w, std::get<4>(e));
      break;
  }
}

LogSnapshot empty_log_snapshot() { return LogSnapshot{}; }
TrafficStats empty_traffic_stats() { return TrafficStats{}; }

}  // namespace trelis
