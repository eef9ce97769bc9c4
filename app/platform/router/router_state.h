#pragma once
// One resolved location: the matched route chain (outermost first), the
// decoded path parameters and the query, plus the extra object handed over
// with the navigation.
#include <QHash>
#include <QString>
#include <any>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/router/route_location.h"

namespace zorva {

struct RouteDefinition;

struct RouterState {
  QString fullLocation;
  RouteLocation location;
  // Outermost first; empty when the location matches no route.
  std::vector<const RouteDefinition*> matches;
  // The shell branch of the match, or none for a top-level route.
  std::optional<int> branch;
  QHash<QString, QString> pathParameters;
  std::any extra;

  bool matched() const { return !matches.empty(); }
  // The innermost matched route's name; empty when nothing matched.
  QString name() const;
  // The location of the match at depth i (its own path, without query).
  QString matchedPath(std::size_t depth) const;

  // Parameter readers: a missing or unreadable value throws RouteParameterError.
  QString requirePath(const QString& name) const;
  std::int64_t requireIntPath(const QString& name) const;
  std::optional<QString> query(const QString& name) const { return location.queryValue(name); }
  QStringList queryAll(const QString& name) const { return location.queryValues(name); }
  bool requireBoolQuery(const QString& name) const;
  std::optional<bool> optionalBoolQuery(const QString& name) const;
};

class RouteParameterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Exactly "true" or "false"; anything else throws naming the text.
bool parseRouteBool(const QString& text);
std::int64_t parseRouteInt(const QString& text);

}  // namespace zorva
