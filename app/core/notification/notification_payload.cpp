#include "core/notification/notification_payload.h"

#include <nlohmann/json.hpp>

namespace zorva {

QString NotificationPayload::toJsonString() const {
  nlohmann::ordered_json j;
  j["source"] = wireName(source).toStdString();
  if (destinationRoute) j["destinationRoute"] = destinationRoute->toStdString();
  if (ticketId) j["ticketId"] = ticketId->toStdString();
  if (filePath) j["filePath"] = filePath->toStdString();
  if (updateVersionCode) j["updateVersionCode"] = *updateVersionCode;
  return QString::fromStdString(j.dump());
}

}  // namespace zorva
