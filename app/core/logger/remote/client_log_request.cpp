/*
 * Renders one log record in two forms: readable text, where an absent optional shows as null, and
 * the ordered JSON object that goes to the backend.
 */
#include "core/logger/remote/client_log_request.h"

namespace zorva {
namespace {
QString optionalText(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
}  // namespace

QString ClientLogRequest::toString() const {
  // The multi-argument arg fills all markers in one pass, so a message that itself contains %1 is
  // not substituted again.
  return QStringLiteral(
             "ClientLogRequest(clientTimestampMs: %1, deviceIdentifier: %2, level: %3, logType: %4, message: "
             "%5, "
             "osInfo: %6, traceId: %7, userId: %8)")
      .arg(QString::number(clientTimestampMs), deviceIdentifier, enumText(level), enumText(logType), message,
           optionalText(osInfo), optionalText(traceId),
           userId ? QString::number(*userId) : QStringLiteral("null"));
}

nlohmann::ordered_json ClientLogRequest::toJson() const {
  nlohmann::ordered_json j;
  // The wire key ends in a capital MS, unlike the field name and the text form.
  j["clientTimestampMS"] = clientTimestampMs;
  j["deviceIdentifier"] = deviceIdentifier.toStdString();
  j["level"] = wireName(level).toStdString();
  j["logType"] = wireName(logType).toStdString();
  j["message"] = message.toStdString();
  if (osInfo) j["osInfo"] = osInfo->toStdString();
  if (traceId) j["traceId"] = traceId->toStdString();
  if (userId) j["userId"] = *userId;
  return j;
}

}  // namespace zorva
