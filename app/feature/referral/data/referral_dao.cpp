/*
 * Stores the referral list as a whole and reads it back ordered by id. The one-off read and the
 * watched stream share one query, so both give the same order.
 */
#include "feature/referral/data/referral_dao.h"

namespace zorva {
namespace {

std::vector<ReferralModel> readReferrals(db::AppDatabase& database) {
  auto rows = database.select(db::referralsTable(), db::SelectOptions().orderedBy("\"id\" ASC"));
  std::vector<ReferralModel> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(ReferralModel::fromReferral(r));
  return out;
}

}  // namespace

void ReferralDao::saveReferrals(const std::vector<ReferralModel>& referrals) {
  std::vector<db::ReferralsCompanion> rows;
  rows.reserve(referrals.size());
  const QDateTime now = db_.now();
  // Rows are converted before the transaction opens, and all of them carry the same update time.
  for (const auto& r : referrals) rows.push_back(r.toCompanion(now));
  db_.transaction([&] {
    // Old rows go first, so an empty list leaves an empty table.
    db_.deleteWhere(db::referralsTable());
    for (const auto& row : rows) db_.insert(db::referralsTable(), row);
  });
}

void ReferralDao::deleteAll() { db_.deleteWhere(db::referralsTable()); }

Stream<std::vector<ReferralModel>> ReferralDao::watchReferrals() {
  // The query captures the database, not this object, so the stream depends only on the database
  // staying alive.
  db::AppDatabase* database = &db_;
  return db_.watch<std::vector<ReferralModel>>({"referrals"},
                                               [database] { return readReferrals(*database); });
}

std::vector<ReferralModel> ReferralDao::getReferralsModel() { return readReferrals(db_); }

bool ReferralDao::hasCachedData() {
  SQLite::Statement count(db_.connection(), "SELECT COUNT(\"id\") FROM \"referrals\"");
  return count.executeStep() && count.getColumn(0).getInt64() > 0;
}

}  // namespace zorva
