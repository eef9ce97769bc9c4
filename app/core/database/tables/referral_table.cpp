/*
 * Describes two tables, `referrals` for the individual records and `referral_stats` for totals,
 * and renders their rows and change sets through those descriptors. Each table has its own
 * accessor with its own lazily built static, so using one doesn't build the other. Nothing here
 * derives the totals from the individual records; they are stored as given.
 */
#include "core/database/tables/referral_table.h"

namespace zorva::db {

const TableDescriptor<Referral, ReferralsCompanion>& referralsTable() {
  using R = Referral;
  using C = ReferralsCompanion;
  static const TableDescriptor<R, ReferralsCompanion> table = [] {
    // `avatar_path` is the only nullable field in this row. Both timestamps fall back to the
    // current-time default when a change set omits them, and `id` is an autoincrement key.
    TableDescriptor<R, ReferralsCompanion> t(
        "referrals", "Referral", "ReferralsCompanion",
        {
            column("id", "id", &R::id, &C::id, autoIncrementKey()),
            column("referred_id", "referredId", &R::referredId, &C::referredId),
            column("referred_email", "referredEmail", &R::referredEmail, &C::referredEmail),
            column("referrer_id", "referrerId", &R::referrerId, &C::referrerId),
            column("total_reward_month", "totalRewardMonth", &R::totalRewardMonth, &C::totalRewardMonth),
            column("avatar_path", "avatarPath", &R::avatarPath, &C::avatarPath),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt, defaultTo(kCurrentTimeDefault)),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string Referral::toString() const { return referralsTable().toString(*this); }
nlohmann::ordered_json Referral::toJson() const { return referralsTable().toJson(*this); }
std::string ReferralsCompanion::toString() const { return referralsTable().toString(*this); }

const TableDescriptor<ReferralStat, ReferralStatsCompanion>& referralStatsTable() {
  using R = ReferralStat;
  using C = ReferralStatsCompanion;
  static const TableDescriptor<R, ReferralStatsCompanion> table = [] {
    // Unlike `referrals`, `id` is not an autoincrement key here but carries the default text "1".
    // The totals have no default, which is why `insert` demands them.
    TableDescriptor<R, ReferralStatsCompanion> t(
        "referral_stats", "ReferralStat", "ReferralStatsCompanion",
        {
            column("id", "id", &R::id, &C::id, defaultTo("1")),
            column("total_count", "totalCount", &R::totalCount, &C::totalCount),
            column("total_months", "totalMonths", &R::totalMonths, &C::totalMonths),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string ReferralStat::toString() const { return referralStatsTable().toString(*this); }
nlohmann::ordered_json ReferralStat::toJson() const { return referralStatsTable().toJson(*this); }
std::string ReferralStatsCompanion::toString() const { return referralStatsTable().toString(*this); }

// Takes the count first and the months second; both are 64-bit integers, so a swapped call
// compiles unnoticed. For example, `insert(3, 6)` yields `totalCount` 3 and `totalMonths` 6, with
// `id` and `updatedAt` absent.
ReferralStatsCompanion ReferralStatsCompanion::insert(std::int64_t totalCount, std::int64_t totalMonths,
                                                      Value<std::int64_t> id, Value<QDateTime> updatedAt) {
  ReferralStatsCompanion c;
  // Copied as a `Value` rather than a bare number, so leaving the argument out keeps the column
  // absent instead of writing 0.
  c.id = id;
  c.totalCount = totalCount;
  c.totalMonths = totalMonths;
  c.updatedAt = std::move(updatedAt);
  return c;
}

}  // namespace zorva::db
