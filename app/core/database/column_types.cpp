/*
 * Holds the conversions too long for the header: printing a date-time in local time with
 * milliseconds, and reading integers and texts leniently across the two storage forms. NULL is
 * refused with NullValueError.
 */
#include "core/database/column_types.h"

namespace zorva::db {

std::string dateTimeText(const QDateTime& t) {
  return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

std::int64_t ColumnType<std::int64_t>::fromSql(const SqlValue& v, const std::string& column) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* s = std::get_if<std::string>(&v)) {
    try {
      std::size_t used = 0;
      const long long parsed = std::stoll(*s, &used);
      // The whole text must be a number: "42" reads as 42, but "12abc" stops after 2 of 5
      // characters and is refused, as is a number out of range.
      if (used == s->size()) return parsed;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument("column " + column + " holds a text where an integer belongs");
  }
  throw NullValueError("Null check operator used on a null value (column " + column + ")");
}

std::string ColumnType<std::string>::fromSql(const SqlValue& v, const std::string& column) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  throw NullValueError("Null check operator used on a null value (column " + column + ")");
}

}  // namespace zorva::db
