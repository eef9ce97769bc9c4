/*
 * Converts the backend's error body to and from a JSON map, and is strict on reading: bad input
 * throws instead of falling back to the default code.
 */
#include "core/network/bad_request_error_response.h"

#include <stdexcept>

namespace zorva {

QString BadRequestErrorResponse::toString() const {
  return QStringLiteral("BadRequestErrorResponse(errorCode: %1, message: %2)")
      .arg(enumText(errorCode), message);
}

QVariantMap BadRequestErrorResponse::toJson() const {
  return {{"errorCode", wireName(errorCode)}, {"message", message}};
}

BadRequestErrorResponse BadRequestErrorResponse::fromJson(const QVariantMap& json) {
  const QString supported = enumMeta<ErrorCode>().wireNames().join(", ");
  const QVariant code = json.value("errorCode");
  if (!code.isValid() || code.isNull()) {
    throw std::invalid_argument(("A value must be provided. Supported values: " + supported).toStdString());
  }
  // Missing and null codes were rejected above, so an empty result here means a value that is
  // present but unknown.
  const auto parsed = parseBackendErrorCode(code);
  if (!parsed) {
    throw std::invalid_argument(
        ("`" + code.toString() + "` is not one of the supported values: " + supported).toStdString());
  }
  const QVariant message = json.value("message");
  // An absent message is an invalid QVariant and fails this test too.
  if (message.typeId() != QMetaType::QString) throw std::invalid_argument("message must be a text");
  return {*parsed, message.toString()};
}

}  // namespace zorva
