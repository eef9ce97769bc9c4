#pragma once

#include <QString>
#include <cstdint>

#include "core/data/json_fields.h"

namespace zorva {

// Body of the token refresh (PATCH of the sessions endpoint). osType travels
// as the lower-case text "windows", as in the logout body.
struct RefreshTokenRequest {
  std::int64_t appVersionCode = 0;
  QString appVersionName;
  QString deviceModel;
  QString osType = QStringLiteral("windows");
  QString osVersion;
  QString refreshToken;
  QString tzid;
  QString deviceIdentifier;

  bool operator==(const RefreshTokenRequest&) const = default;
  // The refresh token is left out: the text form ends up in logs.
  QString toString() const;
  json::OrderedJson toJson() const;
};

}  // namespace zorva
