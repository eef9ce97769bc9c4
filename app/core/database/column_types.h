/*
 * Maps C++ field types to SQLite values, printed text and JSON through specialisations of one
 * template, chosen at compile time. Booleans, date-times and enumerations are all stored as
 * integers and read through the integer specialisation, so they share its checks and errors. The
 * optional wrapper adds NULL on top of the others by delegating to the inner type. A type without
 * a specialisation does not compile as a column.
 */
#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/database/sql_value.h"
#include "core/database/stored_enums.h"

namespace zorva::db {

enum class ColumnKind { integer, text, boolean, dateTime, enumeration };

// An enum whose EnumTraits has no typeName does not match, which leaves its ColumnType undefined
// and stops the build.
template <typename E>
concept StoredEnum = std::is_enum_v<E> && requires {
  EnumTraits<E>::typeName;
};

// Date-times are stored as whole Unix seconds; the fraction is dropped.
inline std::int64_t toUnixSeconds(const QDateTime& t) { return t.toMSecsSinceEpoch() / 1000; }
// Stored seconds read back as the local time at that second.
inline QDateTime fromUnixSeconds(std::int64_t s) {
  return QDateTime::fromMSecsSinceEpoch(s * 1000, Qt::LocalTime);
}

std::string dateTimeText(const QDateTime& t);

// How a field type is stored, read, printed and written to JSON. The reading
// side gets a non-NULL value; NULL is handled by the optional wrapper.
template <typename T>
struct ColumnType;

template <>
struct ColumnType<std::int64_t> {
  static constexpr ColumnKind kind = ColumnKind::integer;
  static SqlValue toSql(std::int64_t v) { return v; }
  static std::int64_t fromSql(const SqlValue& v, const std::string&);
  static std::string text(std::int64_t v) { return std::to_string(v); }
  static nlohmann::ordered_json json(std::int64_t v) { return v; }
};

template <>
struct ColumnType<bool> {
  static constexpr ColumnKind kind = ColumnKind::boolean;
  static SqlValue toSql(bool v) { return std::int64_t{v ? 1 : 0}; }
  static bool fromSql(const SqlValue& v, const std::string& column) {
    // Every non-zero integer reads as true, although only 0 and 1 are written.
    return ColumnType<std::int64_t>::fromSql(v, column) != 0;
  }
  static std::string text(bool v) { return v ? "true" : "false"; }
  static nlohmann::ordered_json json(bool v) { return v; }
};

template <>
struct ColumnType<std::string> {
  static constexpr ColumnKind kind = ColumnKind::text;
  static SqlValue toSql(const std::string& v) { return v; }
  static std::string fromSql(const SqlValue& v, const std::string&);
  static std::string text(const std::string& v) { return v; }
  static nlohmann::ordered_json json(const std::string& v) { return v; }
};

template <>
struct ColumnType<QDateTime> {
  static constexpr ColumnKind kind = ColumnKind::dateTime;
  // The value read back can differ from the one written: 1700000000750 ms is stored as 1700000000
  // and returns as 1700000000000 ms.
  static SqlValue toSql(const QDateTime& v) { return toUnixSeconds(v); }
  static QDateTime fromSql(const SqlValue& v, const std::string& column) {
    return fromUnixSeconds(ColumnType<std::int64_t>::fromSql(v, column));
  }
  static std::string text(const QDateTime& v) { return dateTimeText(v); }
  // JSON carries milliseconds, not the stored seconds.
  static nlohmann::ordered_json json(const QDateTime& v) {
    // A value not yet stored keeps its fraction here, while one read from the database ends in
    // 000.
    return static_cast<std::int64_t>(v.toMSecsSinceEpoch());
  }
};

// Enumerations by index in declaration order.
template <StoredEnum E>
struct ColumnType<E> {
  static constexpr ColumnKind kind = ColumnKind::enumeration;
  // The stored number is the enumerator's own value, so inserting or reordering enumerators
  // changes what existing rows mean; new ones belong at the end.
  static SqlValue toSql(E v) { return static_cast<std::int64_t>(v); }
  static E fromSql(const SqlValue& v, const std::string& column) {
    const std::int64_t index = ColumnType<std::int64_t>::fromSql(v, column);
    constexpr auto count = static_cast<std::int64_t>(enumCount<E>());
    // The range check comes before the cast, so a stored number without an enumerator is refused.
    // With three enumerators 0 to 2 pass and 3 throws. This relies on values that run from 0
    // without gaps.
    if (index < 0 || index >= count) {
      throw RangeError("RangeError (index): Invalid value: Not in inclusive range 0.." +
                       std::to_string(count - 1) + ": " + std::to_string(index) + " (column " + column +
                       ", " + std::string(EnumTraits<E>::typeName) + ")");
    }
    return static_cast<E>(index);
  }
  static std::string text(E v) {
    return std::string(EnumTraits<E>::typeName) + "." + std::string(db::enumName(v));
  }
  static nlohmann::ordered_json json(E v) { return static_cast<std::int64_t>(v); }
};

// Tells optional field types from plain ones at compile time. Inner exists only in the optional
// case, so naming it for a plain type does not compile.
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
  using Inner = T;
};

// Nullable columns: an empty value is NULL and NULL reads as empty.
template <typename T>
struct ColumnType<std::optional<T>> {
  // The kind is that of the inner type, so it does not show that the column may be NULL.
  static constexpr ColumnKind kind = ColumnType<T>::kind;
  static SqlValue toSql(const std::optional<T>& v) { return v ? ColumnType<T>::toSql(*v) : SqlValue{}; }
  static std::optional<T> fromSql(const SqlValue& v, const std::string& column) {
    // Only NULL reads as empty. A value that is present but malformed still throws from the inner
    // type, so bad data is not mistaken for a missing value.
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    return ColumnType<T>::fromSql(v, column);
  }
  static std::string text(const std::optional<T>& v) { return v ? ColumnType<T>::text(*v) : "null"; }
  static nlohmann::ordered_json json(const std::optional<T>& v) {
    // An absent value is written as an explicit JSON null. The constructor call gives both
    // branches the same type.
    return v ? ColumnType<T>::json(*v) : nlohmann::ordered_json(nullptr);
  }
};

}  // namespace zorva::db
