/*
 * Reads a token pair out of HTTP response headers and the expiry out of an access token. Header
 * values pass through normalizeToken, so a blank token counts as absent. Building a pair throws
 * when a half cannot be found, while the expiry functions answer none or false for a token they
 * cannot read.
 */
#include "core/network/token_headers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace zorva {
namespace {

std::optional<QString> normalizeToken(const std::optional<QString>& t) {
  if (!t) return std::nullopt;
  const QString s = t->trimmed();
  if (s.isEmpty()) return std::nullopt;
  return s;
}

std::optional<QString> accessTokenFromAuthorization(const std::optional<QString>& value) {
  if (!value) return std::nullopt;
  const QString v = value->trimmed();
  // The prefix is case-sensitive and includes its space, and mid(7) skips exactly these seven
  // characters. A bare "Bearer " loses its space in the trimming and so yields none.
  if (!v.startsWith(QLatin1String("Bearer "))) return std::nullopt;
  return normalizeToken(v.mid(7));
}

std::optional<QString> refreshTokenFromSetCookieHeaders(const QStringList& values) {
  // The name must open the header or follow a comma or semicolon, so "old_refresh_token=x" does
  // not match. In "refresh_token=abc; Path=/" the capture stops at the semicolon and gives "abc".
  static const QRegularExpression re(QStringLiteral("(?:^|[,;]\\s*)refresh_token=([^;,]+)"));
  for (const auto& v : values) {
    const auto m = re.match(v);
    if (!m.hasMatch()) continue;
    if (auto t = normalizeToken(m.captured(1))) return t;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> refreshTokenCookieHeaderValue(const std::optional<QString>& token) {
  auto t = normalizeToken(token);
  if (!t) return std::nullopt;
  return QStringLiteral("refresh_token=") + *t;
}

RefreshTokenResponse refreshTokenResponseFromHeaderValues(
    const std::optional<QString>& authorization, const QStringList& setCookies,
    const std::optional<QString>& fallbackRefreshToken) {
  const auto access = accessTokenFromAuthorization(authorization);
  if (!access) throw std::logic_error("Missing Authorization Bearer token in response headers");
  auto refresh = refreshTokenFromSetCookieHeaders(setCookies);
  // Only the refresh half has a fallback; an access token must come with the response.
  if (!refresh) refresh = normalizeToken(fallbackRefreshToken);
  if (!refresh) throw std::logic_error("Missing refresh_token cookie in response headers");
  return {*access, *refresh};
}

RefreshTokenResponse refreshTokenResponseFromHeaders(const rest::RestResponse& response,
                                                     const std::optional<QString>& fallbackRefreshToken) {
  return refreshTokenResponseFromHeaderValues(response.header("Authorization"),
                                              response.headerValues("Set-Cookie"), fallbackRefreshToken);
}

std::optional<QDateTime> accessTokenExpiresAt(const QString& token) {
  const auto parts = token.split('.');
  if (parts.size() < 2) return std::nullopt;
  // JWT segments come without Base64 padding: a payload of 10 characters gets two "=" to reach 12.
  QByteArray payload = parts[1].toLatin1();
  while (payload.size() % 4 != 0) payload.append('=');
  const auto decoded = QByteArray::fromBase64Encoding(
      payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  QJsonParseError err{};
  const auto doc = QJsonDocument::fromJson(*decoded, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const auto exp = doc.object().value("exp");
  if (!exp.isDouble()) return std::nullopt;
  const double v = exp.toDouble();
  // The limit keeps the cast to whole seconds well within 64 bits.
  if (!std::isfinite(v) || std::abs(v) > 1e12) return std::nullopt;
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::trunc(v)), Qt::UTC);
}

bool accessTokenNeedsRefresh(const QString& token, const QDateTime& now) {
  const auto at = accessTokenExpiresAt(token);
  if (!at) return false;
  // Exactly 30 s left already counts as due: at 12:00:00 an expiry of 12:00:30 is due, one of
  // 12:00:31 is not.
  return !(*at > now.toUTC().addSecs(30));
}

}  // namespace zorva
