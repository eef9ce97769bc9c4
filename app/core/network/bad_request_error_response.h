#pragma once

#include <QString>
#include <QVariantMap>

#include "core/model/error_code.h"

namespace zorva {

// The backend's error body: {"errorCode": <wire code>, "message": <text>}.
struct BadRequestErrorResponse {
  ErrorCode errorCode = ErrorCode::other;
  QString message;

  bool operator==(const BadRequestErrorResponse&) const = default;
  QString toString() const;
  QVariantMap toJson() const;
  // Throws std::invalid_argument for a missing or unknown code or a message that is not text.
  static BadRequestErrorResponse fromJson(const QVariantMap& json);
};

}  // namespace zorva
