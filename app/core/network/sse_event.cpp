/*
 * Builds, compares, hashes and converts server push events. The factories fill in the fields that
 * belong to their kind, and fromJson ends in one of them after checking the JSON, so a parsed
 * event has the same shape as one made in code. toJson writes the tag back as "event", the member
 * from which fromJson later picks the kind. Equality and qHash look at the same fields and must
 * change together.
 */
#include "core/network/sse_event.h"

#include <QHash>
#include <QJsonObject>
#include <cmath>
#include <stdexcept>

namespace zorva {

SseEvent SseEvent::notification(QString tag) { return {Kind::notification, 0, std::nullopt, std::move(tag)}; }
SseEvent SseEvent::ticket(int64_t ticketId, QString tag) {
  return {Kind::ticket, ticketId, std::nullopt, std::move(tag)};
}
SseEvent SseEvent::membershipChanged(QString tag) {
  return {Kind::membershipChanged, 0, std::nullopt, std::move(tag)};
}
SseEvent SseEvent::unknown(std::optional<QString> rawData, QString tag) {
  return {Kind::unknown, 0, std::move(rawData), std::move(tag)};
}

bool SseEvent::operator==(const SseEvent& o) const {
  if (kind != o.kind) return false;
  if (kind == Kind::ticket) return ticketId == o.ticketId;
  if (kind == Kind::unknown) return rawData == o.rawData;
  return true;
}

size_t qHash(const SseEvent& e, size_t seed) {
  size_t h = ::qHash(static_cast<int>(e.kind), seed);
  if (e.kind == SseEvent::Kind::ticket) h = ::qHash(static_cast<qint64>(e.ticketId), h);
  // Missing and empty raw data are unequal, yet both go in as an empty string; flipping the lowest
  // bit when data is present tells them apart.
  if (e.kind == SseEvent::Kind::unknown) h = ::qHash(e.rawData.value_or(QString()), h) ^ (e.rawData ? 1 : 0);
  return h;
}

QString SseEvent::toString() const {
  switch (kind) {
    case Kind::notification:
      return QStringLiteral("SseEvent.notification()");
    case Kind::ticket:
      return QStringLiteral("SseEvent.ticket(ticketId: %1)").arg(ticketId);
    case Kind::membershipChanged:
      return QStringLiteral("SseEvent.membershipChanged()");
    case Kind::unknown:
      break;
  }
  return QStringLiteral("SseEvent.unknown(rawData: %1)").arg(rawData.value_or(QStringLiteral("null")));
}

QVariantMap SseEvent::toJson() const {
  QVariantMap m{{"event", tag}};
  if (kind == Kind::ticket) m.insert("ticketId", static_cast<qint64>(ticketId));
  if (kind == Kind::unknown && rawData) m.insert("rawData", *rawData);
  return m;
}

SseEvent SseEvent::fromJson(const QJsonObject& json) {
  const auto event = json.value("event");
  if (!event.isUndefined() && !event.isNull() && !event.isString())
    throw std::invalid_argument("\"event\" must be a text");
  // A missing or null event gives an empty name, matches no known kind and ends as unknown with
  // the tag "unknown"; an unfamiliar text such as "PING" keeps its own tag.
  const QString name = event.toString();
  if (name == QLatin1String("NOTIFICATION")) return notification(name);
  if (name == QLatin1String("MEMBERSHIP_CHANGED")) return membershipChanged(name);
  if (name == QLatin1String("TICKET")) {
    const auto id = json.value("ticketId");
    if (!id.isDouble()) throw std::invalid_argument("\"ticketId\" must be a number");
    const double d = id.toDouble();
    // The bound lies just under 2^63, about 9.223e18, so the cast to qint64 below cannot overflow.
    // For 7.9, toInteger finds no whole number and returns the fallback 7.
    if (!std::isfinite(d) || std::abs(d) >= 9.2e18) throw std::invalid_argument("\"ticketId\" out of range");
    // Integers keep their full 64 bits; a fraction is cut off.
    const qint64 whole = id.toInteger(static_cast<qint64>(std::trunc(d)));
    return ticket(whole, name);
  }
  const auto raw = json.value("rawData");
  if (!raw.isUndefined() && !raw.isNull() && !raw.isString())
    throw std::invalid_argument("\"rawData\" must be a text");
  return unknown(raw.isString() ? std::optional(raw.toString()) : std::nullopt,
                 event.isString() ? name : QStringLiteral("unknown"));
}

}  // namespace zorva
