#pragma once

#include <optional>

#include "core/database/app_database.h"
#include "feature/lucky_wheel/data/models/check_in_history_model.h"
#include "feature/lucky_wheel/data/models/check_in_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The one `check_ins` row (id 1): the summary columns and the check-in days.
class CheckInDao {
 public:
  explicit CheckInDao(db::AppDatabase& database) : db_(database) {}

  // Upsert of the summary columns; the stored days stay.
  void insertOrUpdateSummary(const CheckInModel& model);
  // The row's summary (none while there is no row), then after every change.
  Stream<std::optional<CheckInModel>> watchCheckInModel();
  std::optional<CheckInModel> getCheckInModel();
  // The row was last written on another local calendar date than today
  // (a later date counts too); false without a row.
  bool isCacheFromPreviousDay();
  // Writes only check_in_dates; on an empty table a placeholder row that
  // counts as from a previous day.
  void updateHistory(const CheckInHistoryModel& history);
  std::optional<CheckInHistoryModel> getCheckInHistoryModel();

 private:
  std::optional<db::CheckIn> getCheckIn();
  db::AppDatabase& db_;
};

}  // namespace zorva
