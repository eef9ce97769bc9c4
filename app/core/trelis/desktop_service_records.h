/*
 * Value records for the service's status, traffic figures and log, and an event type holding
 * exactly one change or a whole snapshot. The position in the event's variant is also its tag, and
 * when() hands the payload to the matching handler. Log lists are shared and read-only, so copying
 * a record does not copy its lines. Equality therefore has two meanings: the same list object
 * inside a log snapshot, but the same lines inside an appended batch, and hashValue keeps to that
 * split.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace zorva::trelis {

// Unsigned 64-bit values of the service are held in signed integers; values
// above the signed maximum read as the signed maximum.
enum class DesktopServiceState : std::int32_t {
  // The numbers index the name table in toString, so a new state needs a name and a wider range
  // check there.
  stopped = 0,
  starting = 1,
  running = 2,
  reloading = 3,
  stopping = 4,
  failed = 5,
};

struct DesktopServiceStatus {
  std::int64_t statusRevision = 0;
  DesktopServiceState state = DesktopServiceState::stopped;
  std::int64_t generation = 0;
  // Absent is not the same as 0: the two compare unequal, and absent prints as null.
  std::optional<std::int64_t> startedAt;
  std::optional<QString> lastError;
  bool operator==(const DesktopServiceStatus&) const = default;
};

struct DesktopTrafficStats {
  std::int64_t sampleRevision = 0;
  std::optional<std::int64_t> runtimeEpoch;
  bool trafficAvailable = false;
  std::uint32_t connectionsIn = 0;
  std::uint32_t connectionsOut = 0;
  std::int64_t uplink = 0;
  std::int64_t downlink = 0;
  std::int64_t uplinkTotal = 0;
  std::int64_t downlinkTotal = 0;
  bool operator==(const DesktopTrafficStats&) const = default;
};

struct DesktopLogEntry {
  std::int64_t sequence = 0;
  std::int32_t level = 0;
  QString message;
  bool operator==(const DesktopLogEntry&) const = default;
};

using DesktopLogEntries = std::shared_ptr<const std::vector<DesktopLogEntry>>;

struct DesktopLogSnapshot {
  std::int64_t logRevision = 0;
  bool reset = false;
  std::int64_t cursor = 0;
  // The list compares as the same list object.
  DesktopLogEntries entries = std::make_shared<const std::vector<DesktopLogEntry>>();
  // A copy shares the list and equals its source, but two snapshots built separately are unequal
  // even when both lists are empty.
  bool operator==(const DesktopLogSnapshot&) const = default;
};

struct DesktopServiceSnapshot {
  DesktopServiceStatus status;
  DesktopTrafficStats stats;
  DesktopLogSnapshot logs;
  bool operator==(const DesktopServiceSnapshot&) const = default;
};

// The service events, in wire-tag order.
struct DesktopServiceEvent {
  struct StatusChanged {
    DesktopServiceStatus field0;
    bool operator==(const StatusChanged&) const = default;
  };
  struct StatsChanged {
    DesktopTrafficStats field0;
    bool operator==(const StatsChanged&) const = default;
  };
  struct LogsAppended {
    std::int64_t logRevision = 0;
    // Read-only; compares element by element.
    DesktopLogEntries entries = std::make_shared<const std::vector<DesktopLogEntry>>();
    bool operator==(const LogsAppended& o) const {
      // Both pointers are dereferenced unchecked, so entries must not be set to null; a batch
      // without lines is an empty list, as in the default.
      return logRevision == o.logRevision && *entries == *o.entries;
    }
  };
  struct LogsReset {
    DesktopLogSnapshot field0;
    bool operator==(const LogsReset&) const = default;
  };
  struct Snapshot {
    DesktopServiceSnapshot field0;
    bool operator==(const Snapshot&) const = default;
  };

  // The order is fixed by tag() and by the indexes in when(): StatusChanged is 0 and Snapshot is
  // 4. A default-constructed event is a StatusChanged with default fields.
  std::variant<StatusChanged, StatsChanged, LogsAppended, LogsReset, Snapshot> value;

  bool operator==(const DesktopServiceEvent&) const = default;
  int tag() const { return static_cast<int>(value.index()); }

  // Calls exactly one handler, by variant, and returns its result.
  template <typename FAppended, typename FReset, typename FSnapshot, typename FStats, typename FStatus>
  auto when(FAppended logsAppended, FReset logsReset, FSnapshot snapshot, FStats statsChanged,
            FStatus statusChanged) const {
    // All handlers must return the same type, since one return type is deduced from every branch.
    // The default branch stands for index 4; a further alternative would land there too and make
    // std::get throw, so it needs its own case.
    switch (value.index()) {
      case 0:
        return statusChanged(std::get<0>(value).field0);
      case 1:
        return statsChanged(std::get<1>(value).field0);
      case 2:
        return logsAppended(std::get<2>(value).logRevision, *std::get<2>(value).entries);
      case 3:
        return logsReset(std::get<3>(value).field0);
      default:
        return snapshot(std::get<4>(value).field0);
    }
  }
};

QString toString(DesktopServiceState s);
QString toString(const DesktopServiceStatus& s);
QString toString(const DesktopTrafficStats& s);
QString toString(const DesktopLogEntry& e);
QString toString(const DesktopLogSnapshot& s);
QString toString(const DesktopServiceSnapshot& s);
QString toString(const DesktopServiceEvent& e);

// Records that compare equal give equal hashes, as a hashed container needs. Log snapshots count
// their list by address, so their hashes mean nothing beyond the running process.
std::size_t hashValue(const DesktopServiceStatus& s);
std::size_t hashValue(const DesktopTrafficStats& s);
std::size_t hashValue(const DesktopLogEntry& e);
std::size_t hashValue(const DesktopLogSnapshot& s);
std::size_t hashValue(const DesktopServiceSnapshot& s);
std::size_t hashValue(const DesktopServiceEvent& e);

}  // namespace zorva::trelis
