/*
 * Keeps page builders by route name; a second add for a name throws and leaves the first builder
 * in place.
 */
#include "core/router/route_page_registry.h"

#include "core/logger/logger.h"

namespace zorva {

const Provider<std::shared_ptr<RoutePageRegistry>> routePageRegistryProvider{
    "routePageRegistryProvider", [](Ref) { return std::make_shared<RoutePageRegistry>(); }};

void RoutePageRegistry::add(const QString& routeName, RoutePageBuilder builder) {
  if (pages_.contains(routeName)) {
    const QString message = "page of route \"" + routeName + "\" registered twice";
    Logger("RoutePageRegistry").error(message);
    throw DuplicatePageRegistration(message.toStdString());
  }
  pages_.insert(routeName, std::move(builder));
}

const RoutePageBuilder* RoutePageRegistry::find(const QString& routeName) const {
  auto it = pages_.constFind(routeName);
  // Null means no builder. The pointer leads into the hash, so a later add can invalidate it; use
  // it at once.
  return it == pages_.constEnd() ? nullptr : &*it;
}

}  // namespace zorva
