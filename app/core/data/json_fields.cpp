/*
 * Reads typed fields out of JSON records and refuses bad ones with an exception naming the key.
 * The require functions go through required(), which rejects missing and null, and then check the
 * type. The opt functions return nothing for missing or null and otherwise call their require
 * twin, so a present value of the wrong type still throws. Ids and links that are too long are
 * refused, while texts for display are cut to length.
 */
#include "core/data/json_fields.h"

#include <algorithm>
#include <cmath>

namespace zorva::json {

// A text of 100 units shows its first 64, followed by "... (100 characters)".
std::string quotedForError(const QString& text) {
  // An answer's text in a refusal is logged: a megabyte of it would be too.
  constexpr qsizetype kShown = 64;
  if (text.size() <= kShown) return text.toStdString();
  return cutText(text, kShown).toStdString() + "... (" + std::to_string(text.size()) + " characters)";
}

// Callers rely on this not returning: required(), for one, dereferences its iterator right after
// the checks.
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

// The pointer leads into the object, so it is valid only while that object lives unchanged.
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

// The limit counts UTF-8 bytes, not characters, and a text of exactly maxBytes passes. The text is
// refused instead of cut, since a shortened id or link would no longer name the same thing.
// get_ref avoids copying it before its length is known.
QString boundedText(const Json& value, const char* key, std::size_t maxBytes) {
  if (!value.is_string()) fail(key, "not a text");
  const auto& bytes = value.get_ref<const std::string&>();
  if (bytes.size() > maxBytes)
    fail(key, "longer than " + std::to_string(maxBytes) + " bytes (" + std::to_string(bytes.size()) + ")");
  return QString::fromStdString(bytes);
}

QString requireId(const Json& object, const char* key) {
  return boundedText(required(object, key), key, kIdByteLimit);
}

std::optional<QString> optId(const Json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requireId(object, key);
}

QString requireLink(const Json& object, const char* key) {
  return boundedText(required(object, key), key, kLinkByteLimit);
}

std::optional<QString> optLink(const Json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requireLink(object, key);
}

QString cutText(QString text, qsizetype limit) {
  if (text.size() <= limit) return text;
  qsizetype end = limit;
  // Keeps a surrogate pair whole: with limit 64 and a pair at indexes 63 and 64, index 63 holds
  // the high half, so the cut falls at 63.
  if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
  text.truncate(end);
  return text;
}

namespace {

// Cuts the UTF-8 bytes before converting, so that a huge text is never
// converted whole: a UTF-16 unit takes at least one byte.
QString cutString(const Json& object, const char* key, qsizetype limit) {
  const auto& v = required(object, key);
  if (!v.is_string()) fail(key, "not a text");
  const auto& bytes = v.get_ref<const std::string&>();
  // A UTF-16 unit needs at most three UTF-8 bytes, so for a limit of 100 the first 300 bytes are
  // enough, and the exact cut follows after conversion.
  const std::size_t prefix = std::min(bytes.size(), static_cast<std::size_t>(limit) * 3);
  return cutText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(prefix)), limit);
}

}  // namespace

// Works in place: out never passes i, so no character is overwritten before it has been read.
QString asOneLine(QString text) {
  qsizetype out = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    // Drops the Unicode embedding, override and isolate controls, which could otherwise change the
    // display order of the text around them.
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) continue;
    // Skipping the first half of a CR LF pair makes it one space, so "a\r\nb" becomes "a b".
    if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) continue;
    const bool lineBreak =
        c == '\n' || c == '\r' || c == 0x0085 || c == 0x2028 || c == 0x2029 || c == 0x000B || c == 0x000C;
    text[out++] = lineBreak ? QChar(' ') : QChar(c);
  }
  text.truncate(out);
  return text;
}

QString requireLineText(const Json& object, const char* key) {
  // Cutting first is enough, because asOneLine() only removes or replaces characters and cannot
  // make the text longer.
  return asOneLine(cutString(object, key, kLineTextLimit));
}

std::optional<QString> optLineText(const Json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requireLineText(object, key);
}

// Unlike requireLineText() this keeps line breaks and leaves the limit to the caller.
QString requireBodyText(const Json& object, const char* key, qsizetype limit) {
  return cutString(object, key, limit);
}

bool requireBool(const Json& object, const char* key) {
  const auto& v = required(object, key);
  if (!v.is_boolean()) fail(key, "not a boolean");
  return v.get<bool>();
}

std::int64_t requireTruncatedInt(const Json& object, const char* key) {
  const auto& v = required(object, key);
  // Integers skip the detour through double, which cannot hold each whole number above 2^53.
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (!v.is_number_float()) fail(key, "not a number");
  const double d = v.get<double>();
  // 9.2e18 lies just below 2^63, about 9.223e18, so the conversion below stays defined. 2.9 gives
  // 2 and -2.9 gives -2.
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) fail(key, "number out of range");
  return static_cast<std::int64_t>(std::trunc(d));
}

std::optional<std::int64_t> optTruncatedInt(const Json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requireTruncatedInt(object, key);
}

// Even 2.0 is refused here, because JSON with a decimal point is stored as a float.
std::int64_t requireStrictInt(const Json& object, const char* key) {
  const auto& v = required(object, key);
  if (!v.is_number_integer()) fail(key, "not an integer number");
  return v.get<std::int64_t>();
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
  QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  if (!t.isValid()) return std::nullopt;
  // A text without a zone stays local time. With Z or an offset it becomes UTC: 12:00 at +02:00
  // turns into 10:00.
  if (t.timeSpec() == Qt::LocalTime) return t;
  return t.toUTC();
}

QDateTime requireDateTime(const Json& object, const char* key) {
  const QString text = requireString(object, key);
  auto t = parseIsoDateTime(text);
  if (!t) fail(key, "not an ISO-8601 date-time: " + quotedForError(text));
  return *t;
}

std::optional<QDateTime> optDateTime(const Json& object, const char* key) {
  if (!optional(object, key)) return std::nullopt;
  return requireDateTime(object, key);
}

// Mirrors parseIsoDateTime(): local time is written without a suffix and is read back as local,
// anything else is written in UTC with a Z.
QString isoString(const QDateTime& t) {
  if (t.timeSpec() == Qt::LocalTime) return t.toString("yyyy-MM-ddTHH:mm:ss.zzz");
  return t.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z";
}

}  // namespace zorva::json
