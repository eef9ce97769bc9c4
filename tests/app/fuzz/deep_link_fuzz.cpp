// Links handed to the client by the system (scheme links, web links on the
// link host) and the router locations they become: an accepted link keeps
// its invite code whole on its way to the sign-up page, and locations read
// back as written.
#include <QUrl>
#include <QUrlQuery>

#include "core/router/app_routes.h"
#include "core/router/deep_link_uri.h"
#include "core/router/outside_locations.h"
#include "fuzz_check.h"
#include "platform/router/route_location.h"

namespace {

using namespace zorva;

bool sameLocation(const RouteLocation& a, const RouteLocation& b) {
  return a.path == b.path && a.query == b.query;
}

void checkLink(const QString& text) {
  const std::optional<QUrl> normalized = normalizeDeepLinkUri(text);
  if (!normalized) return;
  FUZZ_CHECK(normalized->scheme().toLower() == kDeepLinkScheme);
  if (normalized->host() != QLatin1String("invite")) return;
  const QUrlQuery query(*normalized);
  std::optional<QString> code;
  if (query.hasQueryItem("code")) code = query.queryItemValue("code", QUrl::FullyDecoded);

  const QUrl link(text);
  if (link.scheme().toLower() == QLatin1String("https")) {
    // A web invite's code is its second path segment, trimmed.
    const QStringList segments = link.path().split('/', Qt::SkipEmptyParts);
    FUZZ_CHECK(segments.size() >= 2);
    FUZZ_CHECK(code && *code == segments[1].trimmed());
  }
  SignUpRoute route;
  route.referralCode = code;
  const RouteLocation location = RouteLocation::parse(route.location());
  FUZZ_CHECK(location.path == SignUpRoute::kPath);
  FUZZ_CHECK(location.queryValue("referral-code") == code);
}

void checkLocation(const QString& text) {
  const RouteLocation parsed = RouteLocation::parse(text);
  FUZZ_CHECK(!parsed.path.isEmpty());
  FUZZ_CHECK(sameLocation(RouteLocation::parse(parsed.toString()), parsed));
  if (isOpenableFromOutside(text)) {
    FUZZ_CHECK(text.startsWith('/'));
    FUZZ_CHECK(!text.contains('?') && !text.contains('#') && !text.contains(QLatin1String("..")));
  }
}

// Texts split on NUL into query names and values.
void checkQueryRoundTrip(const QString& text) {
  const QStringList parts = text.split(QChar(0));
  QueryItems items;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) items.append({parts[i], parts[i + 1]});
  FUZZ_CHECK(decodeQuery(encodeQuery(items)) == items || items.isEmpty());
  for (const QString& p : parts) FUZZ_CHECK(decodePathComponent(encodePathComponent(p)) == p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  checkLink(text);
  checkLocation(text);
  checkQueryRoundTrip(text);
  return 0;
}
