/*
 * Holds check-in days between the backend's list and a database column: fromCheckIn splits the
 * stored comma text into dates, and storedText joins them again. Storing keeps the day alone, so a
 * time of day is gone after a round trip.
 */
#include "feature/lucky_wheel/data/models/check_in_history_model.h"

#include <QStringList>

namespace zorva {

QString CheckInHistoryModel::toString() const {
  QStringList days;
  for (const auto& d : checkInDates) days << json::isoString(d);
  return "CheckInHistoryModel(checkInDates: [" + days.join(", ") + "])";
}

json::OrderedJson CheckInHistoryModel::toJson() const {
  json::OrderedJson days = json::OrderedJson::array();
  for (const auto& d : checkInDates) days.push_back(json::str(json::isoString(d)));
  json::OrderedJson o = json::OrderedJson::object();
  o["checkInDates"] = days;
  return o;
}

CheckInHistoryModel CheckInHistoryModel::fromCheckIn(const db::CheckIn& row) {
  CheckInHistoryModel m;
  if (!row.checkInDates) return m;
  // The split gives a list that owns its pieces and lives for the whole loop.
  // "2025-01-02,,2025-01-03" yields two dates.
  for (const QString& piece : QString::fromStdString(*row.checkInDates).split(',', Qt::SkipEmptyParts)) {
    auto date = DateStringListConverter::parse(piece);
    // One bad piece rejects the whole row; the days already read are dropped with m.
    if (!date) throw std::invalid_argument("check_in_dates: \"" + piece.toStdString() + "\" is not a date");
    m.checkInDates.push_back(*date);
  }
  return m;
}

QString CheckInHistoryModel::storedText() const {
  QStringList days;
  for (const auto& d : checkInDates) days << DateStringListConverter::dayText(d);
  return days.join(',');
}

}  // namespace zorva
