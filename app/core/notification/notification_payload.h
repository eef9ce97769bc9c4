#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/model/enums.h"

namespace zorva {

// What a local notification carries for its click: where it came from and
// where to go.
struct NotificationPayload {
  NotificationSource source = NotificationSource::defaultSource;
  std::optional<QString> destinationRoute;
  std::optional<QString> ticketId;
  std::optional<QString> filePath;
  std::optional<std::int64_t> updateVersionCode;

  bool operator==(const NotificationPayload&) const = default;
  QString toString() const;

  // "source" first, then each other key only when set, in field order.
  nlohmann::ordered_json toJson() const;
  // The compact text of toJson.
  QString toJsonString() const;
  // Throws std::invalid_argument for a value of the wrong type or an unknown
  // source; a missing or null source is the default one.
  static NotificationPayload fromJson(const nlohmann::json& object);
  // Never fails: anything unreadable is the default payload.
  static NotificationPayload fromJsonString(const QString& text);
};

}  // namespace zorva
