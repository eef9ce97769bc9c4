/*
 * Finds the overlay host for a view, opens a dialog route on it and turns the route's result into
 * a task.
 */
#include "platform/ui/dialog_route.h"

#include <stdexcept>

#include "platform/ui/overlay_host.h"

namespace zorva {

OverlayHost* routeHostFor(const QWidget* context, bool useRootNavigator) {
  OverlayHost* host = useRootNavigator ? OverlayHost::root(context) : OverlayHost::nearest(context);
  if (!host) throw std::invalid_argument("a route needs a view context to open from");
  return host;
}

ui::ZorvaDialogRoute* openDialogRoute(OverlayHost* host, const RouteContentBuilder& build,
                                      const DialogRouteOptions& options) {
  if (!host) throw std::invalid_argument("a route needs an overlay host");
  auto* route = new ui::ZorvaDialogRoute(host->navigator(), options.barrierColor, options.barrierDismissible);
  route->setInset(options.inset);
  // Inserted before the content is built, so the builder gets a route that already has its parent
  // and size. A builder that returns null leaves the route open without content.
  host->insert(route);
  if (build) {
    if (QWidget* content = build(route)) route->setContent(content);
  }
  return route;
}

QCoro::Task<QVariant> routeResult(QFuture<QVariant> popped) { co_return co_await popped; }

}  // namespace zorva
