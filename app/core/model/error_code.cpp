/*
 * Reads an error code from a QVariant, refusing non-string values before toString() could convert
 * them.
 */
#include "core/model/error_code.h"

namespace zorva {

std::optional<ErrorCode> parseBackendErrorCode(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return tryFromWire<ErrorCode>(value.toString());
}

}  // namespace zorva
