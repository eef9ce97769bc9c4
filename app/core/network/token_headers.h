#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/rest/rest_response.h"

namespace zorva {

// The pair the backend issues (also read from sign-in and warm-up answers).
struct RefreshTokenResponse {
  QString accessToken;
  QString refreshToken;
  bool operator==(const RefreshTokenResponse&) const = default;
};

// "refresh_token=<token>", or none for an empty token.
std::optional<QString> refreshTokenCookieHeaderValue(const std::optional<QString>& token);

// The pair from "Authorization: Bearer ..." and a "Set-Cookie" refresh_token.
// Throws std::logic_error when either is missing (and no fallback is given).
RefreshTokenResponse refreshTokenResponseFromHeaders(const rest::RestResponse& response,
                                                     const std::optional<QString>& fallbackRefreshToken);
RefreshTokenResponse refreshTokenResponseFromHeaderValues(const std::optional<QString>& authorization,
                                                          const QStringList& setCookies,
                                                          const std::optional<QString>& fallbackRefreshToken);

// The "exp" claim of a JWT (signature not checked), or none.
std::optional<QDateTime> accessTokenExpiresAt(const QString& token);
// True when the token expires within 30 s of `now`; a token without a readable expiry never counts as due.
bool accessTokenNeedsRefresh(const QString& token, const QDateTime& now);

}  // namespace zorva
