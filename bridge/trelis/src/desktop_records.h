// The records handed to the application: field-for-field copies of the
// service's records, and their wire encoding.
#pragma once

#include <variant>

#include "service_protocol.h"
#include "wire_encoder.h"

namespace trelis {

struct DesktopServiceSnapshot {
  leaf::api::ServiceStatus status;
  leaf::api::TrafficStats stats;
  leaf::api::LogSnapshot logs;
};

// Tags in order: StatusChanged, StatsChanged, LogsAppended, LogsReset, Snapshot.
using DesktopServiceEvent =
    std::variant<leaf::api::ServiceStatus, leaf::api::TrafficStats, leaf::api::LogsAppended,
                 leaf::api::LogSnapshot, DesktopServiceSnapshot>;

DesktopServiceEvent to_desktop_event(const leaf::api::ServiceEvent& e);

void encode(WireEncoder& w, const leaf::api::ServiceStatus& s);
void encode(WireEncoder& w, const leaf::api::TrafficStats& s);
void encode(WireEncoder& w, const leaf::api::LogEntry& e);
void encode(WireEncoder& w, const leaf::api::LogSnapshot& s);
void encode(WireEncoder& w, const DesktopServiceSnapshot& s);
void encode(WireEncoder& w, const DesktopServiceEvent& e);

leaf::api::LogSnapshot empty_log_snapshot();
leaf::api::TrafficStats empty_traffic_stats();

}  // namespace trelis
