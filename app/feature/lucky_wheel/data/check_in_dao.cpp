/*
 * Stores the check-in summary and the check-in days in a single database row and reads them back
 * as models. Summary and days are written by separate methods, so one can be refreshed without the
 * other. The row's updatedAt, set against the database's clock, tells whether the summary is from
 * another day.
 */
#include "feature/lucky_wheel/data/check_in_dao.h"

namespace zorva {
namespace {

std::optional<db::CheckIn> checkInRow(db::AppDatabase& database) {
  return database.selectSingleOrNull(db::checkInsTable(),
                                     db::SelectOptions::filtered({"\"id\" = ?", {std::int64_t{1}}}));
}

}  // namespace

void CheckInDao::insertOrUpdateSummary(const CheckInModel& model) {
  // The time comes from db_.now(), the same clock that isCacheFromPreviousDay compares with.
  db_.insertOnConflictUpdate(db::checkInsTable(), model.toCompanion(db_.now()));
}

Stream<std::optional<CheckInModel>> CheckInDao::watchCheckInModel() {
  db::AppDatabase* database = &db_;
  // The callback captures the database pointer, not this, so the stream may outlive the DAO but
  // not the database.
  return db_.watch<std::optional<CheckInModel>>({"check_ins"}, [database]() -> std::optional<CheckInModel> {
    auto row = checkInRow(*database);
    if (!row) return std::nullopt;
    return CheckInModel::fromCheckIn(*row);
  });
}

std::optional<db::CheckIn> CheckInDao::getCheckIn() { return checkInRow(db_); }

std::optional<CheckInModel> CheckInDao::getCheckInModel() {
  auto row = getCheckIn();
  if (!row) return std::nullopt;
  return CheckInModel::fromCheckIn(*row);
}

bool CheckInDao::isCacheFromPreviousDay() {
  auto row = getCheckIn();
  if (!row) return false;
  // Calendar dates are compared, not elapsed hours: a row written at 23:59 is from a previous day
  // two minutes later.
  return row->updatedAt.toLocalTime().date() != db_.now().toLocalTime().date();
}

void CheckInDao::updateHistory(const CheckInHistoryModel& history) {
  const std::string text = history.storedText().toStdString();
  // Update and fallback insert share one transaction, so the row cannot appear or vanish between
  // them.
  db_.transaction([&] {
    db::CheckInsCompanion days;
    days.checkInDates = std::optional<std::string>(text);
    // A count above 0 means the row existed. updatedAt is left alone, so new days do not make an
    // old summary look fresh.
    if (db_.update(db::checkInsTable(), days, db::Where{"\"id\" = ?", {std::int64_t{1}}}) > 0) return;
    // Zero balances and an epoch time, so the row counts as from a previous day.
    db::CheckInsCompanion placeholder;
    placeholder.id = std::int64_t{1};
    placeholder.beatPercent = std::string("0");
    placeholder.currentConsecutiveDays = std::int64_t{0};
    placeholder.latestCoinBalance = std::int64_t{0};
    placeholder.maxConsecutiveDays = std::int64_t{0};
    placeholder.tempLotteryBalance = std::int64_t{0};
    placeholder.balance = std::int64_t{0};
    placeholder.availableWatchOpportunities = std::int64_t{3};
    placeholder.checkInDates = std::optional<std::string>(text);
    placeholder.updatedAt = QDateTime::fromMSecsSinceEpoch(0).toLocalTime();
    db_.insert(db::checkInsTable(), placeholder);
  });
}

std::optional<CheckInHistoryModel> CheckInDao::getCheckInHistoryModel() {
  auto row = getCheckIn();
  if (!row) return std::nullopt;
  return CheckInHistoryModel::fromCheckIn(*row);
}

}  // namespace zorva
