/*
 * Lets an event through when its revision is newer than the last one held for its kind, and
 * records that revision. take tests and updates in one step, so a refused part leaves its held
 * value alone. A snapshot carries three revisions and may be cut down to its fresh parts.
 */
#include "core/trelis/desktop_service_revision_filter.h"

namespace zorva::trelis {

// An empty held accepts any first revision; with 5 held, 5 is refused and 6 replaces it.
bool DesktopServiceRevisionFilter::take(std::optional<std::int64_t>& held, std::int64_t revision) {
  if (held && revision <= *held) return false;
  held = revision;
  return true;
}

std::vector<DesktopServiceEvent> DesktopServiceRevisionFilter::accept(const DesktopServiceEvent& event) {
  using E = DesktopServiceEvent;
  std::vector<E> out;
  const auto pass = [&](bool accepted) {
    if (accepted) out.push_back(event);
    return out;
  };
  switch (event.value.index()) {
    case 0:
      return pass(take(status_, std::get<0>(event.value).field0.statusRevision));
    case 1:
      return pass(take(stats_, std::get<1>(event.value).field0.sampleRevision));
    case 2:
      return pass(take(log_, std::get<2>(event.value).logRevision));
    case 3:
      return pass(take(log_, std::get<3>(event.value).field0.logRevision));
    default: {
      const DesktopServiceSnapshot& s = std::get<4>(event.value).field0;
      // All three are taken before the test, since a chain of && would stop at a stale one and
      // leave later revisions unrecorded. With 4, 9, 2 held, a snapshot of 5, 9, 3 yields
      // StatusChanged and LogsReset.
      const bool status = take(status_, s.status.statusRevision);
      const bool stats = take(stats_, s.stats.sampleRevision);
      const bool logs = take(log_, s.logs.logRevision);
      if (status && stats && logs) return pass(true);
      if (status) out.push_back(E{E::StatusChanged{s.status}});
      if (stats) out.push_back(E{E::StatsChanged{s.stats}});
      if (logs) out.push_back(E{E::LogsReset{s.logs}});
      return out;
    }
  }
}

}  // namespace zorva::trelis
