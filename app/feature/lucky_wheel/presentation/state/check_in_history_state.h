#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

#include "core/model/enums.h"

namespace zorva {

// The stored check-in days (at most 20), the most recent first.
struct CheckInHistoryState {
  std::vector<QDateTime> checkInDays;

  bool operator==(const CheckInHistoryState&) const = default;
  QString toString() const;

  // The day the current streak of n days began: n - 1 calendar days before
  // the most recent check-in day (calendar days, so a daylight-saving change
  // inside the streak does not move it). Needs a non-empty checkInDays.
  QDate consecutiveStartDate(int streakDays) const;
  // The first rule that applies: the 7th and 30th streak days, a check-in
  // day, a day before registration, a past day, else today or later.
  CalendarDayStatus getDayStatus(int streakDays, const QDateTime& day, const QDateTime& now,
                                 const QDateTime& registeredAt) const;
  bool hadCheckInToday(const QDate& today) const;
};

}  // namespace zorva
