/*
 * Reads names, paths and typed parameters out of a resolved location; missing required entries and
 * text the strict parsers at the end refuse both surface as RouteParameterError.
 */
#include "platform/router/router_state.h"

#include "platform/router/route_definition.h"

namespace zorva {

QString RouterState::name() const { return matches.empty() ? QString() : matches.back()->name; }

QString RouterState::matchedPath(std::size_t depth) const {
  const QStringList segments = location.encodedSegments();
  int used = 0;
  // Each pattern takes as many segments as it has itself, so /a and b/:id at depth 1 turn /a/b/7/c
  // into /a/b/7. A depth past the last match stops there; no match gives "/".
  for (std::size_t i = 0; i <= depth && i < matches.size(); ++i)
    used += static_cast<int>(QString(matches[i]->pattern).split('/', Qt::SkipEmptyParts).size());
  return "/" + segments.mid(0, used).join('/');
}

QString RouterState::requirePath(const QString& name) const {
  auto it = pathParameters.find(name);
  if (it == pathParameters.end())
    throw RouteParameterError("missing path parameter \"" + name.toStdString() + "\"");
  return *it;
}

std::int64_t RouterState::requireIntPath(const QString& name) const { return parseRouteInt(requirePath(name)); }

bool RouterState::requireBoolQuery(const QString& name) const {
  auto v = query(name);
  if (!v) throw RouteParameterError("missing query parameter \"" + name.toStdString() + "\"");
  return parseRouteBool(*v);
}

std::optional<bool> RouterState::optionalBoolQuery(const QString& name) const {
  auto v = query(name);
  // Only absence gives nullopt; a value that is present but malformed still throws.
  if (!v) return std::nullopt;
  return parseRouteBool(*v);
}

bool parseRouteBool(const QString& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  throw RouteParameterError("\"" + text.toStdString() + "\" is not a bool (true or false)");
}

std::int64_t parseRouteInt(const QString& text) {
  bool ok = false;
  // Decimal digits only, an optional leading minus: no "+", no spaces, no hex.
  static const auto isDecimal = [](const QString& t) {
    if (t.isEmpty()) return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
      if (i == 0 && t[i] == '-' && t.size() > 1) continue;
      // isDigit also accepts digits of other scripts, which the 127 limit shuts out.
      if (!t[i].isDigit() || t[i].unicode() > 127) return false;
    }
    return true;
  };
  // ok stays false for refused text and is false on 64-bit overflow, so 9223372036854775808
  // throws.
  const qlonglong v = isDecimal(text) ? text.toLongLong(&ok, 10) : 0;
  if (!ok) throw RouteParameterError("\"" + text.toStdString() + "\" is not a decimal integer");
  return v;
}

}  // namespace zorva
