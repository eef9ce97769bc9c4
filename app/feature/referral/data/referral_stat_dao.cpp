/*
 * Keeps the referral totals in one database row and reads them back as models. The reads, the
 * watch included, go through statRow(), so they agree on which row counts.
 */
#include "feature/referral/data/referral_stat_dao.h"

namespace zorva {
namespace {

std::optional<db::ReferralStat> statRow(db::AppDatabase& database) {
  return database.selectSingleOrNull(db::referralStatsTable(),
                                     db::SelectOptions::filtered({"\"id\" = ?", {std::int64_t{1}}}));
}

}  // namespace

void ReferralStatDao::saveStats(const ReferralStatModel& stats) {
  db_.insertOnConflictUpdate(db::referralStatsTable(), stats.toCompanion(db_.now()));
}

Stream<std::optional<ReferralStatModel>> ReferralStatDao::watchStats() {
  // The query captures the database and not this DAO, so the stream may outlive the DAO but not
  // the database.
  db::AppDatabase* database = &db_;
  return db_.watch<std::optional<ReferralStatModel>>({"referral_stats"}, [database] {
    auto row = statRow(*database);
    return row ? std::optional<ReferralStatModel>(ReferralStatModel::fromReferralStat(*row)) : std::nullopt;
  });
}

std::optional<ReferralStatModel> ReferralStatDao::getStats() {
  auto row = statRow(db_);
  if (!row) return std::nullopt;
  return ReferralStatModel::fromReferralStat(*row);
}

std::optional<std::chrono::milliseconds> ReferralStatDao::getCacheAge() {
  auto row = statRow(db_);
  if (!row) return std::nullopt;
  // Saved at 12:00:00 and read at 12:00:05 gives 5000 ms; a clock set back in between can give a
  // negative age.
  return std::chrono::milliseconds(row->updatedAt.msecsTo(db_.now()));
}

bool ReferralStatDao::hasCachedData() { return statRow(db_).has_value(); }

}  // namespace zorva
