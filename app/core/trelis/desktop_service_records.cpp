/*
 * Renders the service records as text and computes hashes that agree with their equality. Both
 * work from the parts upwards: a snapshot uses the results for its status, stats and logs, and an
 * event picks its payload through when(). Hash fields are folded in a fixed order by all() and
 * combine(). A new record field joins the defaulted equality by itself but has to be added to the
 * text and the hash here by hand.
 */
#include "core/trelis/desktop_service_records.h"

#include <QStringList>
#include <functional>

namespace zorva::trelis {

namespace {

template <typename T>
QString opt(const std::optional<T>& v) {
  if (!v) return QStringLiteral("null");
  // Decided at compile time, because QString::number has no overload for a QString and that branch
  // would not compile for one.
  if constexpr (std::is_same_v<T, QString>) {
    return *v;
  } else {
    return QString::number(*v);
  }
}

QString list(const std::vector<DesktopLogEntry>& entries) {
  QStringList parts;
  for (const auto& e : entries) parts << toString(e);
  return "[" + parts.join(", ") + "]";
}

// The shifted seed makes the result depend on the order of the fields, and the constant makes even
// a zero hash count: with 64-bit sizes, seed 0 and h 5 give 0x9e3779b97f4a7c1a.
void combine(std::size_t& seed, std::size_t h) {
  seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T>
std::size_t h(const T& v) {
  return std::hash<T>{}(v);
}

std::size_t h(const QString& v) { return qHash(v); }

// An absent value has a fixed hash of its own, so a missing startedAt and a startedAt of 0
// normally hash apart.
template <typename T>
std::size_t h(const std::optional<T>& v) {
  return v ? h(*v) : 0x51ed27u;
}

template <typename... Ts>
std::size_t all(const Ts&... vs) {
  std::size_t seed = 0;
  (combine(seed, h(vs)), ...);
  return seed;
}

}  // namespace

QString toString(DesktopServiceState s) {
  // In the numeric order of the enum. A value outside 0 to 5, such as 6, prints as
  // DesktopServiceState.unknown instead of reading past the table.
  static const char* names[] = {"stopped", "starting", "running", "reloading", "stopping", "failed"};
  const auto i = static_cast<int>(s);
  return QStringLiteral("DesktopServiceState.") + (i >= 0 && i < 6 ? names[i] : "unknown");
}

QString toString(const DesktopServiceStatus& s) {
  return QStringLiteral(
             "DesktopServiceStatus(statusRevision: %1, state: %2, generation: %3, startedAt: %4, "
             "lastError: %5)")
      .arg(s.statusRevision)
      .arg(toString(s.state))
      .arg(s.generation)
      .arg(opt(s.startedAt), opt(s.lastError));
}

QString toString(const DesktopTrafficStats& s) {
  return QStringLiteral(
             "DesktopTrafficStats(sampleRevision: %1, runtimeEpoch: %2, trafficAvailable: %3, "
             "connectionsIn: %4, connectionsOut: %5, uplink: %6, downlink: %7, uplinkTotal: %8, "
             "downlinkTotal: %9)")
      .arg(s.sampleRevision)
      .arg(opt(s.runtimeEpoch))
      .arg(s.trafficAvailable ? "true" : "false")
      .arg(s.connectionsIn)
      .arg(s.connectionsOut)
      .arg(s.uplink)
      .arg(s.downlink)
      .arg(s.uplinkTotal)
      .arg(s.downlinkTotal);
}

QString toString(const DesktopLogEntry& e) {
  // The message is filled in last, so a "%1" inside it stays as it is instead of being replaced by
  // a later arg call.
  return QStringLiteral("DesktopLogEntry(sequence: %1, level: %2, message: %3)")
      .arg(e.sequence)
      .arg(e.level)
      .arg(e.message);
}

QString toString(const DesktopLogSnapshot& s) {
  return QStringLiteral("DesktopLogSnapshot(logRevision: %1, reset: %2, cursor: %3, entries: %4)")
      .arg(s.logRevision)
      .arg(s.reset ? "true" : "false")
      .arg(s.cursor)
      .arg(list(*s.entries));
}

QString toString(const DesktopServiceSnapshot& s) {
  // All three texts go in with a single arg call. Chained calls would treat a "%2" inside
  // lastError as a placeholder and put the stats there.
  return QStringLiteral("DesktopServiceSnapshot(status: %1, stats: %2, logs: %3)")
      .arg(toString(s.status), toString(s.stats), toString(s.logs));
}

QString toString(const DesktopServiceEvent& e) {
  // Handlers follow the parameter order of when(), which is not the tag order. Their parameter
  // types differ, so two swapped ones do not compile.
  return e.when(
      [](std::int64_t revision, const std::vector<DesktopLogEntry>& entries) {
        return QStringLiteral("DesktopServiceEvent.logsAppended(logRevision: %1, entries: %2)")
            .arg(revision)
            .arg(list(entries));
      },
      [](const DesktopLogSnapshot& s) {
        return "DesktopServiceEvent.logsReset(field0: " + toString(s) + ")";
      },
      [](const DesktopServiceSnapshot& s) {
        return "DesktopServiceEvent.snapshot(field0: " + toString(s) + ")";
      },
      [](const DesktopTrafficStats& s) {
        return "DesktopServiceEvent.statsChanged(field0: " + toString(s) + ")";
      },
      [](const DesktopServiceStatus& s) {
        return "DesktopServiceEvent.statusChanged(field0: " + toString(s) + ")";
      });
}

std::size_t hashValue(const DesktopServiceStatus& s) {
  return all(s.statusRevision, static_cast<int>(s.state), s.generation, s.startedAt, s.lastError);
}

std::size_t hashValue(const DesktopTrafficStats& s) {
  return all(s.sampleRevision, s.runtimeEpoch, s.trafficAvailable, s.connectionsIn, s.connectionsOut,
             s.uplink, s.downlink, s.uplinkTotal, s.downlinkTotal);
}

std::size_t hashValue(const DesktopLogEntry& e) { return all(e.sequence, e.level, e.message); }

std::size_t hashValue(const DesktopLogSnapshot& s) {
  // The list counts by identity, as in equality.
  return all(s.logRevision, s.reset, s.cursor, s.entries.get());
}

std::size_t hashValue(const DesktopServiceSnapshot& s) {
  // List identity carries over from the logs: snapshots with equal lines in separate lists are
  // unequal and normally hash apart.
  return all(hashValue(s.status), hashValue(s.stats), hashValue(s.logs));
}

std::size_t hashValue(const DesktopServiceEvent& e) {
  std::size_t payload = e.when(
      [](std::int64_t revision, const std::vector<DesktopLogEntry>& entries) {
        std::size_t seed = std::hash<std::int64_t>{}(revision);
        // Goes through the entries because LogsAppended compares by content; hashing the pointer
        // would give equal events different hashes.
        for (const auto& entry : entries) combine(seed, hashValue(entry));
        return seed;
      },
      [](const DesktopLogSnapshot& s) { return hashValue(s); },
      [](const DesktopServiceSnapshot& s) { return hashValue(s); },
      [](const DesktopTrafficStats& s) { return hashValue(s); },
      [](const DesktopServiceStatus& s) { return hashValue(s); });
  // The tag is mixed in so that different kinds of event with the same payload hash normally still
  // differ.
  return all(e.tag(), payload);
}

}  // namespace zorva::trelis
