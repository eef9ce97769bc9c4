#pragma once

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace zorva::rest {

// A cookie jar that keeps nothing and offers nothing. The backend's
// Set-Cookie (the refresh token) must not ride on later requests: the only
// Cookie headers sent are the ones a caller sets for that request.
class NullCookieJar : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
  bool insertCookie(const QNetworkCookie&) override { return false; }
  bool updateCookie(const QNetworkCookie&) override { return false; }
};

}  // namespace zorva::rest
