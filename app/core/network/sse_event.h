#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace zorva {

// One server push. The JSON member "event" selects the kind; the tag it was
// read with travels along but takes no part in equality.
struct SseEvent {
  enum class Kind { notification, ticket, membershipChanged, unknown };

  Kind kind = Kind::unknown;
  int64_t ticketId = 0;            // ticket only
  std::optional<QString> rawData;  // unknown only
  QString tag = QStringLiteral("unknown");

  static SseEvent notification(QString tag = QStringLiteral("NOTIFICATION"));
  static SseEvent ticket(int64_t ticketId, QString tag = QStringLiteral("TICKET"));
  static SseEvent membershipChanged(QString tag = QStringLiteral("MEMBERSHIP_CHANGED"));
  static SseEvent unknown(std::optional<QString> rawData, QString tag = QStringLiteral("unknown"));

  bool operator==(const SseEvent& o) const;
  QString toString() const;
  QVariantMap toJson() const;
  // Throws std::invalid_argument for a missing or non-numeric "ticketId" or a
  // non-text "event" or "rawData".
  static SseEvent fromJson(const QJsonObject& json);
};

size_t qHash(const SseEvent& e, size_t seed = 0);

}  // namespace zorva
