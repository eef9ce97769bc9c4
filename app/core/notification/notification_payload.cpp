/*
 * Converts a notification's click data to JSON text and back. Writing goes through toJson and
 * leaves unset fields out. Reading goes through fromJson, which throws on a value it cannot
 * accept, while fromJsonString catches that and returns the default payload.
 */
#include "core/notification/notification_payload.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zorva {
namespace {

// An unset field and one holding the text "null" look the same in toString.
QString optionalPayloadText(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }

// A missing key and an explicit null both mean unset; another type throws instead of being
// converted.
std::optional<QString> payloadText(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string(key) + " is not a text");
  return QString::fromStdString(it->get<std::string>());
}

std::optional<std::int64_t> payloadVersionCode(const nlohmann::json& object) {
  const auto it = object.find("updateVersionCode");
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_unsigned()) {
    const auto u = it->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw std::invalid_argument("updateVersionCode is out of range");
    return static_cast<std::int64_t>(u);
  }
  if (it->is_number_float()) {
    // Fractions are cut towards zero: 12.9 gives 12 and -12.9 gives -12. The range is tested
    // before the cast, because casting a double that does not fit is undefined behaviour. -2^63 is
    // allowed, as it fits exactly.
    const double d = std::trunc(it->get<double>());
    // 2^63 itself does not fit.
    if (!std::isfinite(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
      throw std::invalid_argument("updateVersionCode is out of range");
    return static_cast<std::int64_t>(d);
  }
  throw std::invalid_argument("updateVersionCode is not a number");
}

}  // namespace

QString NotificationPayload::toString() const {
  return "NotificationPayload(source: " + enumText(source) +
         ", destinationRoute: " + optionalPayloadText(destinationRoute) +
         ", ticketId: " + optionalPayloadText(ticketId) + ", filePath: " + optionalPayloadText(filePath) +
         ", updateVersionCode: " +
         (updateVersionCode ? QString::number(*updateVersionCode) : QStringLiteral("null")) + ")";
}

nlohmann::ordered_json NotificationPayload::toJson() const {
  // ordered_json keeps insertion order, where plain json would sort the keys. The source is
  // written even when it is the default.
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  o["source"] = wireName(source).toStdString();
  if (destinationRoute) o["destinationRoute"] = destinationRoute->toStdString();
  if (ticketId) o["ticketId"] = ticketId->toStdString();
  if (filePath) o["filePath"] = filePath->toStdString();
  if (updateVersionCode) o["updateVersionCode"] = *updateVersionCode;
  return o;
}

QString NotificationPayload::toJsonString() const { return QString::fromStdString(toJson().dump()); }

NotificationPayload NotificationPayload::fromJson(const nlohmann::json& object) {
  if (!object.is_object()) throw std::invalid_argument("a payload is a JSON object");
  NotificationPayload p;
  // Without a source, p keeps the default from its field initialiser. Keys not read here are
  // ignored.
  if (const auto source = payloadText(object, "source")) {
    const auto value = tryFromWire<NotificationSource>(*source);
    if (!value) throw std::invalid_argument("unknown source");
    p.source = *value;
  }
  p.destinationRoute = payloadText(object, "destinationRoute");
  p.ticketId = payloadText(object, "ticketId");
  p.filePath = payloadText(object, "filePath");
  p.updateVersionCode = payloadVersionCode(object);
  return p;
}

NotificationPayload NotificationPayload::fromJsonString(const QString& text) {
  try {
    return fromJson(nlohmann::json::parse(text.toStdString()));
  } catch (...) {
    // One bad field discards the whole payload: if ticketId is the number 7, a valid
    // destinationRoute beside it is lost too. The caller never sees a half-read payload.
    return {};
  }
}

}  // namespace zorva
