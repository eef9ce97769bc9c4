#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/data/json_fields.h"
#include "platform/enum/enum_meta.h"

// Strict readers of the transfer records' JSON. "Required" means present,
// not null and of the expected type; "optional" reads absent or null as none
// but still refuses another type. Every refusal throws JsonFormatError.
namespace zorva::json_reading {

class JsonFormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

void requireObject(const nlohmann::json& json, const char* record);

// The member, or null when absent.
const nlohmann::json& member(const nlohmann::json& object, const char* key);
bool isAbsent(const nlohmann::json& object, const char* key);

QString requiredText(const nlohmann::json& object, const char* key);
std::optional<QString> optionalText(const nlohmann::json& object, const char* key);

// Identifiers in the wide sense: ids, keys, secrets, ciphers, codes, hosts and
// addresses. They go into the stored rows and the tunnel configuration and are
// never cut (a part of one names something else): one longer than
// kIdByteLimit UTF-8 bytes refuses the record. A host name is at most 253
// characters, so the same bound leaves room for any real one.
inline constexpr std::size_t kIdByteLimit = json::kIdByteLimit;
QString requiredId(const nlohmann::json& object, const char* key);
std::optional<QString> optionalId(const nlohmann::json& object, const char* key);
// Every element bounded; `key` names the list in the refusal.
QStringList requiredIdList(const nlohmann::json& object, const char* key);
std::optional<QStringList> optionalIdList(const nlohmann::json& object, const char* key);

// Any number, a fraction truncated toward zero.
std::int64_t requiredInt(const nlohmann::json& object, const char* key);
std::optional<std::int64_t> optionalInt(const nlohmann::json& object, const char* key);
// A number without a fraction part.
std::int64_t requiredWholeInt(const nlohmann::json& object, const char* key);

std::optional<double> optionalReal(const nlohmann::json& object, const char* key);
bool requiredBool(const nlohmann::json& object, const char* key);

QStringList requiredTextList(const nlohmann::json& object, const char* key);
std::optional<QStringList> optionalTextList(const nlohmann::json& object, const char* key);

// Numbers of the wire as integers; throws JsonFormatError when out of range.
std::int64_t toInt(const nlohmann::json& value, const char* key);

template <typename E>
E enumFromText(const QString& text, const char* key) {
  if (auto v = tryFromWire<E>(text)) return *v;
  throw JsonFormatError(std::string("\"") + key + "\": \"" + json::quotedForError(text) +
                        "\" is not one of the supported values of " + enumMeta<E>().typeName().toStdString() +
                        ": " + enumMeta<E>().wireNames().join(", ").toStdString());
}

template <typename E>
E requiredEnum(const nlohmann::json& object, const char* key) {
  return enumFromText<E>(requiredText(object, key), key);
}

template <typename E>
std::optional<E> optionalEnum(const nlohmann::json& object, const char* key) {
  auto text = optionalText(object, key);
  if (!text) return std::nullopt;
  return enumFromText<E>(*text, key);
}

}  // namespace zorva::json_reading
