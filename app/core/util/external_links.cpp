/*
 * Builds the addresses of the site, help centre, downloads and app stores from one set of
 * settings. The defaults below come in through buildSettings, and the constructor derives two
 * bases without a trailing slash, to which the page methods append the language segment and path.
 * Values that go into a query pass through withQuery, which encodes them.
 */
#include "core/util/external_links.h"

#include <QUrlQuery>

#ifndef ZORVA_SITE_BASE
// Each default gives way to a definition set by the build, which must be a string literal too.
#define ZORVA_SITE_BASE "https://zorvavpn.com"
#endif
#ifndef ZORVA_HELP_CENTER
#define ZORVA_HELP_CENTER "https://help.zorvavpn.com"
#endif
#ifndef ZORVA_DOWNLOAD_BASE
#define ZORVA_DOWNLOAD_BASE "https://static.zorvavpn.com/static/app"
#endif
#ifndef ZORVA_APP_STORE_ID
#define ZORVA_APP_STORE_ID "0000000000"
#endif
#ifndef ZORVA_ANDROID_APP_ID
#define ZORVA_ANDROID_APP_ID "com.zorvavpn.app"
#endif
#ifndef ZORVA_TRUSTPILOT_REVIEW
#define ZORVA_TRUSTPILOT_REVIEW "https://www.trustpilot.com/evaluate/zorvavpn.com"
#endif

namespace zorva {
namespace {
QString withoutTrailingSlash(QString s) {
  // Takes off one slash, so that the paths appended later, which start with their own, do not
  // produce a double one.
  if (s.endsWith('/')) s.chop(1);
  return s;
}
QUrl withQuery(const QString& address, const QString& key, const QString& value) {
  QUrl url(address);
  QUrlQuery q;
  // QUrlQuery expects encoded text, so characters with a meaning in a query are escaped first:
  // "a&b" becomes "a%26b" and stays one value. The key is added as it is.
  q.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
  url.setQuery(q);
  return url;
}
}  // namespace

ExternalLinks::Settings ExternalLinks::buildSettings() {
  // Values are matched to the fields by position, so this order must follow the declaration of
  // Settings.
  return {ZORVA_SITE_BASE,    ZORVA_HELP_CENTER,    ZORVA_DOWNLOAD_BASE,
          ZORVA_APP_STORE_ID, ZORVA_ANDROID_APP_ID, ZORVA_TRUSTPILOT_REVIEW};
}

// The bases are read from settings_, as s has been moved from. Members are initialised in
// declaration order, so settings_ has to be declared before both.
ExternalLinks::ExternalLinks(Settings s)
    : settings_(std::move(s)),
      baseUrl_(withoutTrailingSlash(settings_.siteBase)),
      downloadBaseUrl_(withoutTrailingSlash(settings_.downloadBase)) {}

QString ExternalLinks::languageSegment(AppLocale locale) {
  switch (locale) {
    case AppLocale::zhHans:
      return "zh-hans";
    case AppLocale::en:
      return "en";
    case AppLocale::ru:
      return "ru";
    case AppLocale::zhHant:
      return "zh-hant";
  }
  // Reached for a value outside the listed locales. With no default case above, compilers can warn
  // when a new locale is left out.
  return "en";
}

// Uses the site base as configured, with any trailing slash kept.
QUrl ExternalLinks::index() const { return QUrl(settings_.siteBase); }
QUrl ExternalLinks::downloads(AppLocale l) const {
  return QUrl(baseUrl_ + "/" + languageSegment(l) + "/downloads");
}
QUrl ExternalLinks::transferCodeLanding(AppLocale l, const QString& code) const {
  return withQuery(baseUrl_ + "/" + languageSegment(l) + "/auth/transfer-code", "transfer-code", code);
}
QUrl ExternalLinks::transferCodeMembership(AppLocale l, const QString& code) const {
  return withQuery(baseUrl_ + "/" + languageSegment(l) + "/me/auth/transfer-code", "transfer-code", code);
}
QUrl ExternalLinks::membership(AppLocale l, std::optional<qint64> userId) const {
  const QString address = baseUrl_ + "/" + languageSegment(l) + "/me/memberships";
  // Without a user id the address carries no query at all, rather than an empty one.
  if (!userId) return QUrl(address);
  return withQuery(address, "user-id", QString::number(*userId));
}
QUrl ExternalLinks::mapThemeDownload(const QString& name) const {
  // The name comes without its extension: "dark" leads to /maps/dark.zip under the download base.
  return QUrl(downloadBaseUrl_ + "/maps/" + name + ".zip");
}
QUrl ExternalLinks::helpCenter() const { return QUrl(settings_.helpCenter); }
QUrl ExternalLinks::appStore() const { return QUrl("https://apps.apple.com/app/id" + settings_.appStoreId); }
QUrl ExternalLinks::appStoreReview() const {
  QUrl u = appStore();
  // Sets the whole query; the store address it starts from has none.
  u.setQuery("action=write-review");
  return u;
}
QUrl ExternalLinks::testFlight() const {
  return QUrl("https://testflight.apple.com/v1/app/" + settings_.appStoreId);
}
QUrl ExternalLinks::googlePlayStore() const {
  return withQuery("https://play.google.com/store/apps/details", "id", settings_.androidApplicationId);
}
QUrl ExternalLinks::googlePlay() const {
  // The market scheme is handled by the store app on the device, while googlePlayStore gives the
  // web page for the same id.
  return withQuery("market://details", "id", settings_.androidApplicationId);
}
QUrl ExternalLinks::trustpilotReview() const { return QUrl(settings_.trustpilotReview); }

}  // namespace zorva
