#pragma once

// Strict readers and writers of transfer-record fields. A reader throws
// std::invalid_argument naming the key, so one bad field fails the whole
// record and no partial record is ever built.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/enum/enum_meta.h"

namespace zorva::json {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

[[noreturn]] void fail(const char* key, const std::string& why);
// An outside text as a refusal names it: its start only when it is long.
std::string quotedForError(const QString& text);

// The object itself; throws unless it is a JSON object.
const Json& requireObject(const Json& value, const char* what);
// Present and not null.
const Json& required(const Json& object, const char* key);
// Present and not null, else none.
const Json* optional(const Json& object, const char* key);

QString requireString(const Json& object, const char* key);
std::optional<QString> optString(const Json& object, const char* key);

// Identifiers and links are never cut (a part of one names something else):
// one longer than its bound refuses the record. Ids that are JSON numbers
// are read as numbers.
inline constexpr std::size_t kIdByteLimit = 1024;
inline constexpr std::size_t kLinkByteLimit = 8192;
QString requireId(const Json& object, const char* key);
std::optional<QString> optId(const Json& object, const char* key);
QString requireLink(const Json& object, const char* key);
std::optional<QString> optLink(const Json& object, const char* key);
// A text value (an element of a list, say) of at most maxBytes UTF-8 bytes;
// `key` names it in the refusal.
QString boundedText(const Json& value, const char* key, std::size_t maxBytes);

// Texts that are shown (names, titles, messages) are cut when a record is
// read, so that no answer makes a view lay out megabytes: a text shown on
// one line keeps its first kLineTextLimit UTF-16 units, a body of several
// lines kBodyTextLimit. Never for identifiers, links, codes or digests.
inline constexpr qsizetype kLineTextLimit = 4096;
inline constexpr qsizetype kBodyTextLimit = 16384;
// A one-line text also goes through asOneLine.
QString requireLineText(const Json& object, const char* key);
std::optional<QString> optLineText(const Json& object, const char* key);
QString requireBodyText(const Json& object, const char* key, qsizetype limit = kBodyTextLimit);
// The first `limit` units, never half of a surrogate pair.
QString cutText(QString text, qsizetype limit);
// Without the bidi embedding, override and isolate controls (U+202A-U+202E,
// U+2066-U+2069), so that an outside name cannot show reversed or turn the
// text around it, and with every line break as a blank.
QString asOneLine(QString text);
bool requireBool(const Json& object, const char* key);
// Any JSON number, truncated toward zero.
std::int64_t requireTruncatedInt(const Json& object, const char* key);
std::optional<std::int64_t> optTruncatedInt(const Json& object, const char* key);
// Only an integer number: 3.0 is refused.
std::int64_t requireStrictInt(const Json& object, const char* key);

// ISO-8601: with "Z" or an offset a UTC instant, without one a local time.
std::optional<QDateTime> parseIsoDateTime(const QString& text);
QDateTime requireDateTime(const Json& object, const char* key);
std::optional<QDateTime> optDateTime(const Json& object, const char* key);
// "2024-05-01T08:30:00.000Z" for UTC, no suffix for a local time.
QString isoString(const QDateTime& t);

template <typename E>
E requireEnum(const Json& object, const char* key) {
  const auto& v = required(object, key);
  if (!v.is_string()) fail(key, "not a text");
  const QString wire = QString::fromStdString(v.get<std::string>());
  if (auto e = tryFromWire<E>(wire)) return *e;
  fail(key, "\"" + quotedForError(wire) + "\" is not a value of " + enumMeta<E>().typeName().toStdString() +
                ": " + enumMeta<E>().wireNames().join(", ").toStdString());
}

template <typename E>
std::optional<E> optEnum(const Json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requireEnum<E>(object, key);
}

inline std::string str(const QString& s) { return s.toStdString(); }

// Writes the key only when the value is present.
template <typename T, typename F>
void putOptional(OrderedJson& out, const char* key, const std::optional<T>& value, F convert) {
  if (value) out[key] = convert(*value);
}

}  // namespace zorva::json
