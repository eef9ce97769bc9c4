#pragma once
// Matches a location against the route tree: the shell's branches first,
// then the top-level routes, in order. Path parameters are decoded here.
#include "platform/router/route_definition.h"

namespace zorva {

// The state of `location`; state.matched() is false when no route fits.
RouterState matchLocation(const RouteTable& table, const QString& location);

// The location a branch opens at: its root route's path.
QString branchRootLocation(const ShellRouteDefinition& shell, int branch);

}  // namespace zorva
