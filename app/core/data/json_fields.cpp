#include "core/data/json_fields.h"

#include <cmath>

namespace zorva::json {

void fail(const char* key, const std::string& why) {
  throw std::invalid_argument(std::string("\"") + key + "\": " + why);
}

const Json& requireObject(const Json& value, const char* what) {
  if (!value.is_object()) fail(what, "not a JSON object");
  return value;
}

const Json& required(const Json& object, const char* key) {
  if (!object.is_object()) fail(key, "the record is not a JSON object");
  auto it = object.find(key);
  if (it == object.end()) fail(key, "required key is missing");
  if (it->is_null()) fail(key, "required key is null");
  return *it;
}

const Json* optional(const Json& object, const char* key) {
  if (!object.is_object()) fail(key, "the record is not a JSON object");
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

QString requireString(const Json& object, const char* key) {
  const auto& v = required(object, key);
  if (!v.is_string()) fail(key, "not a text");
  return QString::fromStdString(v.get<std::string>());
}

std::optional<QString> optString(const Json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requireString(object, key);
}

bool requireBool(const Json& object, const char* key) {
  const auto& v = required(object, key);
  if (!v.is_boolean()) fail(key, "not a boolean");
  return v.get<bool>();
}

std::int64_t requireTruncatedInt(const Json& object, const char* key) {
  const auto& v = required(object, key);
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (!v.is_number_float()) fail(key, "not a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) fail(key, "number out of range");
  return static_cast<std::int64_t>(std::trunc(d));
}

std::optional<std::int64_t> optTruncatedInt(const Json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requireTruncatedInt(object, key);
}

std::int64_t requireStrictInt(const Json& object, const char* key) {
  const auto& v = required(object, key);
  if (!v.is_number_integer()) fail(key, "not an integer number");
  return v.get<std::int64_t>();
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
  QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  if (!t.isValid()) return std::nullopt;
  if (t.timeSpec() == Qt::LocalTime) return t;
  return t.toUTC();
}

QDateTime requireDateTime(const Json& object, const char* key) {
  const QString text = requireString(object, key);
  auto t = parseIsoDateTime(text);
  if (!t) fail(key, "not an ISO-8601 date-time: " + text.toStdString());
  return *t;
}

std::optional<QDateTime> optDateTime(const Json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requireDateTime(object, key);
}

QString isoString(const QDateTime& t) {
  if (t.timeSpec() == Qt::LocalTime) return t.toString("yyyy-MM-ddTHH:mm:ss.zzz");
  return t.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z";
}

}  // namespace zorva::json
