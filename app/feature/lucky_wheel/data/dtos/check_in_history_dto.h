#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "core/data/json_fields.h"

namespace zorva {

// A JSON list of ISO-8601 texts and back; a bare date is local midnight of
// that day, and a date goes out as its own zero-padded YYYY-MM-DD.
struct DateStringListConverter {
  // Throws std::invalid_argument for a value that is no list of dates.
  static std::vector<QDateTime> fromJson(const json::Json& value);
  static json::OrderedJson toJson(const std::vector<QDateTime>& dates);
  // "2025-01-02": the day of the date-time's own fields.
  static QString dayText(const QDateTime& date);
  static std::optional<QDateTime> parse(const QString& text);
};

// One page of check-in days.
struct CheckInHistoryDto {
  std::vector<QDateTime> content;
  bool hasNext = false;
  bool hasPrevious = false;
  std::int64_t page = 0;
  std::int64_t size = 0;
  std::int64_t totalElements = 0;
  std::int64_t totalPages = 0;

  bool operator==(const CheckInHistoryDto&) const = default;
  QString toString() const;
  static CheckInHistoryDto fromJson(const json::Json& j);
  json::OrderedJson toJson() const;
};

}  // namespace zorva
