#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "model/enums.h"

namespace zorva {

// What a local notification carries to the code that handles its click.
struct NotificationPayload {
  NotificationSource source = NotificationSource::defaultSource;
  std::optional<QString> destinationRoute;
  std::optional<QString> ticketId;
  std::optional<QString> filePath;
  std::optional<std::int64_t> updateVersionCode;

  bool operator==(const NotificationPayload&) const = default;
  // "source" always, every other key only when set.
  QString toJsonString() const;
};

}  // namespace zorva
