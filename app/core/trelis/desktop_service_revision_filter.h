#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/trelis/desktop_service_records.h"

namespace zorva::trelis {

// Drops service data that is not newer than what already passed: each of
// the status, statistics and log revisions must grow strictly.
class DesktopServiceRevisionFilter {
 public:
  std::vector<DesktopServiceEvent> accept(const DesktopServiceEvent& event);

  const std::optional<std::int64_t>& lastStatusRevision() const { return status_; }
  const std::optional<std::int64_t>& lastStatsRevision() const { return stats_; }
  const std::optional<std::int64_t>& lastLogRevision() const { return log_; }

 private:
  static bool take(std::optional<std::int64_t>& held, std::int64_t revision);

  std::optional<std::int64_t> status_;
  std::optional<std::int64_t> stats_;
  std::optional<std::int64_t> log_;
};

}  // namespace zorva::trelis
