#pragma once
// Locations: a path with an optional query. Path values are written as URI
// components (a "/" inside a value becomes %2F); query texts are written with
// %20 for a space and read with either %20 or "+".
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorva {

using QueryItems = QList<QPair<QString, QString>>;

QString encodePathComponent(const QString& value);
QString decodePathComponent(const QString& encoded);

// "a=1&b=x%20y", without the "?"; empty for no items.
QString encodeQuery(const QueryItems& items);
QueryItems decodeQuery(const QString& query);

struct RouteLocation {
  QString path;  // still percent-encoded, as written
  QueryItems query;

  static RouteLocation parse(const QString& location);
  // The path's segments, each still encoded; empty segments dropped.
  QStringList encodedSegments() const;
  QString toString() const;

  std::optional<QString> queryValue(const QString& name) const;
  QStringList queryValues(const QString& name) const;
};

}  // namespace zorva
