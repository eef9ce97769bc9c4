#pragma once
// What counts as a link to the application: the product's scheme, or a web
// link on the product's link host, translated into the scheme form.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zorva {

inline const QString kDeepLinkScheme = QStringLiteral("zorvavpn");
// The web host on which the product publishes its /open and /i/ links.
inline const QString kDeepLinkWebHost = QStringLiteral("go.zorvavpn.com");

// The link in scheme form, or none when it is not an accepted form. Pure.
std::optional<QUrl> normalizeDeepLinkUri(const QUrl& link);
std::optional<QUrl> normalizeDeepLinkUri(const QString& link);

// The paths an "open" link may name (exact, case-sensitive).
const QStringList& deepLinkOpenPaths();

}  // namespace zorva
