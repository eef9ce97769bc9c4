/*
 * Defines the check_ins table as one list that ties each column to a member of the row and of the
 * change set, and forwards the records' text and JSON forms to it. The list order fixes the order
 * of the SQL columns, printed fields and JSON keys.
 */
#include "core/database/tables/check_in_table.h"

namespace zorva::db {

const TableDescriptor<CheckIn, CheckInsCompanion>& checkInsTable() {
  using R = CheckIn;
  using C = CheckInsCompanion;
  // C++ runs this initialiser once, on the first call, even if several threads arrive together.
  // Later calls return the same object, so callers may keep the reference.
  static const TableDescriptor<R, CheckInsCompanion> table = [] {
    // Both pointers of an entry must name the same field: the compiler compares only types, and
    // balance and latestCoinBalance are both std::int64_t. Defaults act on insert alone, so an
    // update must set updated_at itself.
    TableDescriptor<R, CheckInsCompanion> t(
        "check_ins", "CheckIn", "CheckInsCompanion",
        {
            column("id", "id", &R::id, &C::id),
            column("beat_percent", "beatPercent", &R::beatPercent, &C::beatPercent),
            column("current_consecutive_days", "currentConsecutiveDays", &R::currentConsecutiveDays,
                   &C::currentConsecutiveDays),
            column("latest_coin_balance", "latestCoinBalance", &R::latestCoinBalance, &C::latestCoinBalance),
            column("max_consecutive_days", "maxConsecutiveDays", &R::maxConsecutiveDays,
                   &C::maxConsecutiveDays),
            column("temp_lottery_balance", "tempLotteryBalance", &R::tempLotteryBalance,
                   &C::tempLotteryBalance),
            column("balance", "balance", &R::balance, &C::balance),
            column("available_watch_opportunities", "availableWatchOpportunities",
                   &R::availableWatchOpportunities, &C::availableWatchOpportunities, defaultTo("3")),
            column("next_recovery_at", "nextRecoveryAt", &R::nextRecoveryAt, &C::nextRecoveryAt),
            column("check_in_dates", "checkInDates", &R::checkInDates, &C::checkInDates),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt, defaultTo(kCurrentTimeDefault)),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string CheckIn::toString() const { return checkInsTable().toString(*this); }
nlohmann::ordered_json CheckIn::toJson() const { return checkInsTable().toJson(*this); }
std::string CheckInsCompanion::toString() const { return checkInsTable().toString(*this); }

}  // namespace zorva::db
