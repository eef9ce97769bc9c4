/*
 * Reduces accepted links to one form, so that the caller need only tell hosts such as open and
 * invite apart. Web links are translated, and other input gives none.
 */
#include "core/router/deep_link_uri.h"

namespace zorva {

std::optional<QUrl> normalizeDeepLinkUri(const QUrl& link) {
  if (!link.isValid()) return std::nullopt;
  const QString scheme = link.scheme().toLower();
  // Returned as it is: host and path are not checked here, so the caller must do it.
  if (scheme == kDeepLinkScheme) return link;
  if (scheme != "https" || link.host().toLower() != kDeepLinkWebHost) return std::nullopt;
  const QString path = link.path();
  if (path == "/open") return QUrl(kDeepLinkScheme + "://open");
  // Empty segments count: in /i//X the second segment is empty, not "X".
  const QStringList segments = (path.startsWith('/') ? path.mid(1) : path).split('/');
  if (segments.size() >= 2 && segments[0] == "i") {
    const QString code = segments[1].trimmed();
    if (code.isEmpty()) return std::nullopt;
    QUrl out;
    out.setScheme(kDeepLinkScheme);
    out.setHost("invite");
    // Encoding keeps a separator inside the code from splitting the query: A&B becomes code=A%26B.
    out.setQuery("code=" + QString::fromLatin1(QUrl::toPercentEncoding(code)));
    return out;
  }
  return std::nullopt;
}

std::optional<QUrl> normalizeDeepLinkUri(const QString& link) {
  // A plain location ("/Home") has no scheme and is never a link.
  if (!link.contains(':')) return std::nullopt;
  return normalizeDeepLinkUri(QUrl(link));
}

const QStringList& deepLinkOpenPaths() {
  static const QStringList paths{"/Home",        "/Profile",          "/DeviceManagement", "/NotificationCenter",
                                 "/InviteFriends", "/MembershipCenter", "/UserCenter",       "/LanguageSettings",
                                 "/Appearance",  "/About"};
  return paths;
}

}  // namespace zorva
