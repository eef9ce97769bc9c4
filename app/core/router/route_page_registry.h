#pragma once
// Where features put the pages of their routes. Each feature registers its
// builders from its own folder, at start; a route registered twice stops the
// start. A route without a builder shows the placeholder page.
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "platform/router/navigation_shell.h"
#include "platform/router/router.h"
#include "platform/state/provider.h"

namespace zorva {

class ProviderContainer;

struct PageContext {
  ProviderContainer& container;
  Router& router;
  const RouterState& state;
  // The window was at least 960 wide when the page was built.
  bool desktopWidth = false;
};

using RoutePageBuilder = std::function<QWidget*(const PageContext&)>;

class DuplicatePageRegistration : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class RoutePageRegistry {
 public:
  // Throws DuplicatePageRegistration (and logs it) for a name already taken.
  void add(const QString& routeName, RoutePageBuilder builder);
  const RoutePageBuilder* find(const QString& routeName) const;
  bool contains(const QString& routeName) const { return pages_.contains(routeName); }
  QStringList routeNames() const { return pages_.keys(); }

  // Slots with defaults the views fill: the placeholder for unregistered
  // routes, the error page, and the layout around the shell's branches.
  RoutePageBuilder placeholderPage;
  RoutePageBuilder errorPage;
  ShellBuilder shellBuilder = passThroughShell;
  void registerShellBuilder(ShellBuilder builder) { shellBuilder = std::move(builder); }

 private:
  QHash<QString, RoutePageBuilder> pages_;
};

// Registers the page of route R; the builder gets the route value read from
// the location.
template <class R>
void registerPage(RoutePageRegistry& registry,
                  std::function<QWidget*(const R&, const PageContext&)> builder) {
  registry.add(R::kName, [builder = std::move(builder)](const PageContext& c) {
    return builder(R::fromState(c.state), c);
  });
}

// The registry of the process; start-up fills it before the router exists.
extern const Provider<std::shared_ptr<RoutePageRegistry>> routePageRegistryProvider;

}  // namespace zorva
