/*
 * Classifies calendar days from the list of check-in days, using the newest entry as the anchor
 * from which the streak's start is counted back. Comparisons use calendar dates or local
 * midnights, so the hour of a check-in does not matter.
 */
#include "feature/lucky_wheel/presentation/state/check_in_history_state.h"

#include <QStringList>

#include "core/data/json_fields.h"

namespace zorva {
namespace {

// Local midnight of the date-time's own day.
QDateTime stripTime(const QDateTime& t) { return QDateTime(t.date(), QTime(0, 0)); }

}  // namespace

QString CheckInHistoryState::toString() const {
  QStringList days;
  for (const auto& d : checkInDays) days << json::isoString(d);
  return "CheckInHistoryState(checkInDays: [" + days.join(", ") + "])";
}

// With 10 May as the newest day, a streak of 3 starts on 8 May and a streak of 1 on 10 May itself.
QDate CheckInHistoryState::consecutiveStartDate(int streakDays) const {
  // Calendar days: a step of exactly 24 hours lands on the day before across
  // a daylight-saving change.
  return checkInDays.front().date().addDays(-(static_cast<qint64>(streakDays) - 1));
}

CalendarDayStatus CheckInHistoryState::getDayStatus(int streakDays, const QDateTime& day,
                                                    const QDateTime& now,
                                                    const QDateTime& registeredAt) const {
  const QDate d = day.date();
  // Guards consecutiveStartDate, which reads the first entry. A streak starting on 8 May has its
  // reward days on 14 May and 6 June, and these win over `checked`.
  if (!checkInDays.empty()) {
    const QDate start = consecutiveStartDate(streakDays);
    if (d == start.addDays(6)) return CalendarDayStatus::seventhDayReward;
    if (d == start.addDays(29)) return CalendarDayStatus::thirtiethDayReward;
  }
  for (const auto& c : checkInDays) {
    if (c.date() == d) return CalendarDayStatus::checked;
  }
  // Cutting both limits to midnight keeps the registration day itself out of `beforeRegister` and
  // today out of `missed`.
  if (day < stripTime(registeredAt)) return CalendarDayStatus::beforeRegister;
  if (day < stripTime(now)) return CalendarDayStatus::missed;
  return CalendarDayStatus::upcoming;
}

bool CheckInHistoryState::hadCheckInToday(const QDate& today) const {
  for (const auto& c : checkInDays) {
    if (c.date() == today) return true;
  }
  return false;
}

}  // namespace zorva
