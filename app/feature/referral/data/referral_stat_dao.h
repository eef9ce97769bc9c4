#pragma once

#include <chrono>
#include <optional>

#include "core/database/app_database.h"
#include "feature/referral/data/models/referral_stat_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The one row (id 1) of `referral_stats`.
class ReferralStatDao {
 public:
  explicit ReferralStatDao(db::AppDatabase& database) : db_(database) {}

  // Inserts or updates row 1 with the time of the save.
  void saveStats(const ReferralStatModel& stats);
  // The totals now (none while no row exists), then after every change.
  Stream<std::optional<ReferralStatModel>> watchStats();
  std::optional<ReferralStatModel> getStats();
  // Now minus the row's updated_at; none without a row.
  std::optional<std::chrono::milliseconds> getCacheAge();
  bool hasCachedData();

 private:
  db::AppDatabase& db_;
};

}  // namespace zorva
