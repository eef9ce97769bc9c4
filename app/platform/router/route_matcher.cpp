/*
 * Finds the chain of route definitions that uses up all segments of a location, depth first and in
 * table order, so the first fit wins. The resulting state points into the given table, which must
 * stay unchanged and alive while the state is in use.
 */
#include "platform/router/route_matcher.h"

namespace zorva {

namespace {

// Consumes this route's segments from offset on, then lets the children match the rest. For
// /Profile/settings, the pattern /Profile leaves next at 1 and a child "settings" completes the
// match.
bool matchInto(const RouteDefinition& def, const QStringList& segments, int offset,
               std::vector<const RouteDefinition*>& chain, QHash<QString, QString>& params) {
  const QStringList pattern = def.pattern.split('/', Qt::SkipEmptyParts);
  if (offset + pattern.size() > segments.size()) return false;
  QHash<QString, QString> found;
  for (int i = 0; i < pattern.size(); ++i) {
    const QString& p = pattern[i];
    const QString& s = segments[offset + i];
    if (p.startsWith(':'))
      found.insert(p.mid(1), decodePathComponent(s));
    else if (p != s)
      return false;
  }
  chain.push_back(&def);
  const int next = offset + static_cast<int>(pattern.size());
  if (next == segments.size()) {
    params.insert(found);
    return true;
  }
  for (const auto& child : def.children) {
    QHash<QString, QString> childParams;
    if (matchInto(child, segments, next, chain, childParams)) {
      params.insert(found);
      // A child's parameter of the same name replaces the parent's.
      params.insert(childParams);
      return true;
    }
  }
  // No child fits: take this route off again, so the next sibling starts from a clean chain.
  chain.pop_back();
  return false;
}

}  // namespace

RouterState matchLocation(const RouteTable& table, const QString& location) {
  RouterState state;
  state.fullLocation = location;
  state.location = RouteLocation::parse(location);
  const QStringList segments = state.location.encodedSegments();
  if (table.shell) {
    for (int b = 0; b < static_cast<int>(table.shell->branches.size()); ++b) {
      if (matchInto(table.shell->branches[b], segments, 0, state.matches, state.pathParameters)) {
        state.branch = b;
        return state;
      }
    }
  }
  for (const auto& def : table.routes)
    if (matchInto(def, segments, 0, state.matches, state.pathParameters)) return state;
  return state;
}

QString branchRootLocation(const ShellRouteDefinition& shell, int branch) {
  return "/" + shell.branches.at(branch).pattern.split('/', Qt::SkipEmptyParts).join('/');
}

}  // namespace zorva
