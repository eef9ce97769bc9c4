/*
 * Splits location strings into a path and decoded query items, and writes them back. parse drops
 * the fragment, cuts at the first question mark and leaves the path encoded, so encodedSegments
 * can split at each slash before a value's own %2F is decoded.
 */
#include "platform/router/route_location.h"

#include <QUrl>

namespace zorva {

QString encodePathComponent(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString decodePathComponent(const QString& encoded) { return QUrl::fromPercentEncoding(encoded.toUtf8()); }

QString encodeQuery(const QueryItems& items) {
  QStringList parts;
  for (const auto& [name, value] : items) parts << encodePathComponent(name) + "=" + encodePathComponent(value);
  return parts.join('&');
}

namespace {
QString decodeQueryText(QString text) {
  // Before the percent decoding, so that a real plus, written %2B, survives.
  text.replace('+', ' ');
  return QUrl::fromPercentEncoding(text.toUtf8());
}
}  // namespace

QueryItems decodeQuery(const QString& query) {
  QueryItems out;
  for (const QString& part : query.split('&', Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf('=');
    // A part without an equals sign is a name with a null value. Otherwise the first sign splits:
    // a=b=c gives the name a and the value b=c.
    if (eq < 0)
      out.append({decodeQueryText(part), QString()});
    else
      out.append({decodeQueryText(part.left(eq)), decodeQueryText(part.mid(eq + 1))});
  }
  return out;
}

RouteLocation RouteLocation::parse(const QString& location) {
  RouteLocation r;
  QString rest = location;
  const qsizetype hash = rest.indexOf('#');
  if (hash >= 0) rest.truncate(hash);
  const qsizetype q = rest.indexOf('?');
  r.path = q < 0 ? rest : rest.left(q);
  if (q >= 0) r.query = decodeQuery(rest.mid(q + 1));
  // An empty path is the root, so "?a=1" parses like "/?a=1".
  if (r.path.isEmpty()) r.path = "/";
  return r;
}

QStringList RouteLocation::encodedSegments() const { return path.split('/', Qt::SkipEmptyParts); }

QString RouteLocation::toString() const {
  const QString q = encodeQuery(query);
  return q.isEmpty() ? path : path + "?" + q;
}

std::optional<QString> RouteLocation::queryValue(const QString& name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return std::nullopt;
}

QStringList RouteLocation::queryValues(const QString& name) const {
  QStringList out;
  for (const auto& [k, v] : query)
    if (k == name) out << v;
  return out;
}

}  // namespace zorva
