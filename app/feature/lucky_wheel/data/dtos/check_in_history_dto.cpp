/*
 * Turns the check-in history answer from JSON into a CheckInHistoryDto and back. Reading checks
 * the object first, then runs the day list through DateStringListConverter, then takes the paging
 * fields; the first failure ends the whole read, so no half-filled page comes back. Writing sends
 * the days through dayText, so a time of day that came with the answer does not survive toJson.
 */
#include "feature/lucky_wheel/data/dtos/check_in_history_dto.h"

namespace zorva {

std::optional<QDateTime> DateStringListConverter::parse(const QString& text) {
  // A date alone is local midnight of that day; the standard parser reads it as such.
  const QDate day = QDate::fromString(text, Qt::ISODate);
  // The length check is needed because the ISO date parser also accepts a text with a time after
  // the date: "2025-01-02T10:30:00" gives a valid day, and without the check its 10:30 would be
  // lost.
  if (day.isValid() && text.size() == 10) return QDateTime(day, QTime(0, 0));
  return json::parseIsoDateTime(text);
}

std::vector<QDateTime> DateStringListConverter::fromJson(const json::Json& value) {
  if (!value.is_array()) json::fail("content", "not a list");
  // Elements keep their list order, duplicates included; an empty list gives an empty vector.
  std::vector<QDateTime> out;
  for (const auto& v : value) {
    if (!v.is_string()) json::fail("content", "an element is not a text");
    auto date = parse(QString::fromStdString(v.get<std::string>()));
    if (!date) json::fail("content", "\"" + v.get<std::string>() + "\" is not an ISO-8601 date");
    out.push_back(*date);
  }
  return out;
}

// No time zone conversion takes place: 2025-01-02 23:30 UTC stays the 2nd even where local time is
// already the 3rd.
QString DateStringListConverter::dayText(const QDateTime& date) {
  const QDate d = date.date();
  return QStringLiteral("%1-%2-%3")
      .arg(d.year(), 4, 10, QChar('0'))
      .arg(d.month(), 2, 10, QChar('0'))
      .arg(d.day(), 2, 10, QChar('0'));
}

json::OrderedJson DateStringListConverter::toJson(const std::vector<QDateTime>& dates) {
  json::OrderedJson out = json::OrderedJson::array();
  for (const auto& d : dates) out.push_back(json::str(dayText(d)));
  return out;
}

QString CheckInHistoryDto::toString() const {
  QStringList days;
  for (const auto& d : content) days << json::isoString(d);
  auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  return "CheckInHistoryDto(content: [" + days.join(", ") + "], hasNext: " + b(hasNext) +
         ", hasPrevious: " + b(hasPrevious) + ", page: " + QString::number(page) +
         ", size: " + QString::number(size) + ", totalElements: " + QString::number(totalElements) +
         ", totalPages: " + QString::number(totalPages) + ")";
}

CheckInHistoryDto CheckInHistoryDto::fromJson(const json::Json& j) {
  json::requireObject(j, "check-in history");
  CheckInHistoryDto d;
  d.content = DateStringListConverter::fromJson(json::required(j, "content"));
  d.hasNext = json::requireBool(j, "hasNext");
  d.hasPrevious = json::requireBool(j, "hasPrevious");
  d.page = json::requireTruncatedInt(j, "page");
  d.size = json::requireTruncatedInt(j, "size");
  d.totalElements = json::requireTruncatedInt(j, "totalElements");
  d.totalPages = json::requireTruncatedInt(j, "totalPages");
  return d;
}

json::OrderedJson CheckInHistoryDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["content"] = DateStringListConverter::toJson(content);
  o["hasNext"] = hasNext;
  o["hasPrevious"] = hasPrevious;
  o["page"] = page;
  o["size"] = size;
  o["totalElements"] = totalElements;
  o["totalPages"] = totalPages;
  return o;
}

}  // namespace zorva
