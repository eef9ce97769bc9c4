/*
 * Looks up single values in a JSON object, checks their type and converts them for the record
 * readers. Both the required and the optional readers find their value through member(), which
 * makes an absent key and an explicit null the same thing. The value then goes to a converter such
 * as textOf, idOf or toInt, which names the key when it refuses. Records call requireObject first,
 * because a lookup in anything but an object finds nothing and every key would seem absent.
 */
#include "feature/node/data/dtos/json_reading.h"

#include <cmath>
#include <limits>

namespace zorva::json_reading {

namespace {

// One lasting null value, so that member() can return a reference even when the key is absent.
const nlohmann::json& nullJson() {
  static const nlohmann::json value;
  return value;
}

// Puts the key in quotes before the problem, as in "lineId": number out of range.
[[noreturn]] void fail(const char* key, const std::string& problem) {
  throw JsonFormatError(std::string("\"") + key + "\": " + problem);
}

const nlohmann::json& required(const nlohmann::json& object, const char* key) {
  const nlohmann::json& v = member(object, key);
  if (v.is_null()) fail(key, "required value is missing or null");
  return v;
}

QString textOf(const nlohmann::json& v, const char* key) {
  if (!v.is_string()) fail(key, std::string("expected a text, got ") + v.type_name());
  return QString::fromStdString(v.get<std::string>());
}

QString idOf(const nlohmann::json& v, const char* key) {
  if (!v.is_string()) fail(key, std::string("expected a text, got ") + v.type_name());
  // The records' own bound, refused under this reader's error type.
  try {
    return json::boundedText(v, key, kIdByteLimit);
  } catch (const std::invalid_argument& e) {
    // Keeps the message and changes only the type, so callers can catch JsonFormatError for an
    // overlong id as for any other refusal.
    throw JsonFormatError(e.what());
  }
}

// The element reader decides whether entries are bounded (idOf) or not (textOf). One bad entry
// refuses the whole list, while an empty array gives an empty list.
QStringList textListOf(const nlohmann::json& v, const char* key,
                       QString (*element)(const nlohmann::json&, const char*)) {
  if (!v.is_array()) fail(key, std::string("expected a list of texts, got ") + v.type_name());
  QStringList out;
  for (const auto& e : v) out << element(e, key);
  return out;
}

// What `read` makes of the key's value; nothing where it is absent or null.
template <typename Read>
auto optionalOf(const nlohmann::json& object, const char* key, Read read)
    -> std::optional<decltype(read(object, key))> {
  const nlohmann::json& v = member(object, key);
  if (v.is_null()) return std::nullopt;
  return read(v, key);
}

}  // namespace

void requireObject(const nlohmann::json& json, const char* record) {
  if (!json.is_object())
    throw JsonFormatError(std::string(record) + ": expected a JSON object, got " + json.type_name());
}

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  // The reference points into the object itself, so it is valid only as long as that object lives
  // unchanged.
  return it == object.end() ? nullJson() : *it;
}

bool isAbsent(const nlohmann::json& object, const char* key) { return member(object, key).is_null(); }

QString requiredText(const nlohmann::json& object, const char* key) {
  return textOf(required(object, key), key);
}

std::optional<QString> optionalText(const nlohmann::json& object, const char* key) {
  return optionalOf(object, key, textOf);
}

QString requiredId(const nlohmann::json& object, const char* key) { return idOf(required(object, key), key); }

std::optional<QString> optionalId(const nlohmann::json& object, const char* key) {
  return optionalOf(object, key, idOf);
}

QStringList requiredIdList(const nlohmann::json& object, const char* key) {
  return textListOf(required(object, key), key, idOf);
}

std::optional<QStringList> optionalIdList(const nlohmann::json& object, const char* key) {
  // The lambda fixes the element reader, because optionalOf calls its reader with just the value
  // and the key.
  return optionalOf(object, key, [](const nlohmann::json& v, const char* k) { return textListOf(v, k, idOf); });
}

std::int64_t toInt(const nlohmann::json& v, const char* key) {
  if (v.is_number_integer()) {
    // An unsigned value above INT64_MAX would turn negative in the conversion: 9223372036854775808
    // would come out as -9223372036854775808.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      fail(key, "number out of range");
    return v.get<std::int64_t>();
  }
  if (v.is_number_float()) {
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double d = std::trunc(v.get<double>());
    // Casting a double outside the integer's range is undefined, so the limits sit a little inside
    // it (about 9.223e18). A float of 9.21e18 is therefore refused, though the same number written
    // as an integer passes.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) fail(key, "number out of range");
    return static_cast<std::int64_t>(d);
  }
  fail(key, std::string("expected a number, got ") + v.type_name());
}

std::int64_t requiredInt(const nlohmann::json& object, const char* key) {
  return toInt(required(object, key), key);
}

std::optional<std::int64_t> optionalInt(const nlohmann::json& object, const char* key) {
  return optionalOf(object, key, toInt);
}

std::int64_t requiredWholeInt(const nlohmann::json& object, const char* key) {
  const nlohmann::json& v = required(object, key);
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // 3.0 passes and 3.5 is refused; without this check toInt would quietly cut 3.5 to 3.
    if (std::trunc(d) != d) fail(key, "expected a whole number");
  }
  return toInt(v, key);
}

std::optional<double> optionalReal(const nlohmann::json& object, const char* key) {
  const nlohmann::json& v = member(object, key);
  if (v.is_null()) return std::nullopt;
  // Integers count as numbers here too, so a latitude of 52 reads as 52.0.
  if (!v.is_number()) fail(key, std::string("expected a number, got ") + v.type_name());
  return v.get<double>();
}

bool requiredBool(const nlohmann::json& object, const char* key) {
  const nlohmann::json& v = required(object, key);
  if (!v.is_boolean()) fail(key, std::string("expected a boolean, got ") + v.type_name());
  return v.get<bool>();
}

QStringList requiredTextList(const nlohmann::json& object, const char* key) {
  return textListOf(required(object, key), key, textOf);
}

std::optional<QStringList> optionalTextList(const nlohmann::json& object, const char* key) {
  return optionalOf(object, key, [](const nlohmann::json& v, const char* k) { return textListOf(v, k, textOf); });
}

}  // namespace zorva::json_reading
