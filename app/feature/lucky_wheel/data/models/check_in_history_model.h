#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "core/database/tables/check_in_table.h"
#include "feature/lucky_wheel/data/dtos/check_in_history_dto.h"

namespace zorva {

// The days on which the user checked in, in the backend's order.
struct CheckInHistoryModel {
  std::vector<QDateTime> checkInDates;

  bool operator==(const CheckInHistoryModel&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;

  static CheckInHistoryModel fromDto(const CheckInHistoryDto& dto) { return {dto.content}; }
  // check_in_dates: NULL, "" and "," are no days; empty pieces are skipped.
  // Throws std::invalid_argument for a piece that is not a date.
  static CheckInHistoryModel fromCheckIn(const db::CheckIn& row);
  // The stored form: zero-padded YYYY-MM-DD joined by ",".
  QString storedText() const;
};

}  // namespace zorva
