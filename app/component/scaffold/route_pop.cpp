/*
 * Finds the route that shows a widget and pops it, trying the nearest overlay host, the root host,
 * a replacement handler and then the router. The first step that applies decides the result, even
 * when it returns false.
 */
#include "component/scaffold/route_pop.h"

#include <QWidget>

#include "core/router/router_provider.h"
#include "platform/state/provider_container.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

namespace {
std::function<bool(const QWidget*)>& popHandler() {
  static std::function<bool(const QWidget*)> handler;
  return handler;
}
}  // namespace

void setRoutePopHandler(std::function<bool(const QWidget*)> handler) { popHandler() = std::move(handler); }

bool popCurrentRoute(const QWidget* context) {
  if (!context) return false;
  // Inside a dialog or sheet layer: that route, when it is the top one.
  for (OverlayHost* host : {OverlayHost::nearest(context), OverlayHost::root(context)}) {
    if (!host) continue;
    // A layer that holds the widget but is not the top route is passed over, so the search
    // continues with the next step.
    for (QWidget* layer : host->layers(OverlayTier::route))
      if ((layer == context || layer->isAncestorOf(context)) && layer == host->topRoute())
        return host->popRoute();
  }
  if (auto& h = popHandler()) return h(context);
  if (ProviderContainer* c = providerScopeOf(context)) {
    if (auto router = c->read(routerProvider)) return router->pop();
  }
  return false;
}

}  // namespace zorva
