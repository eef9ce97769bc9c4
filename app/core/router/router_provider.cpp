#include "core/router/router_provider.h"

#include <QWidget>

#include "core/app_info/app_info.h"
#include "core/localization/toolkit_labels.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/router/app_route_table.h"
#include "core/router/route_page_registry.h"
#include "core/router/router_listenable.h"
#include "gen/translations.h"

namespace zorva {

const Provider<std::function<int()>> routerWindowWidthProvider{
    "routerWindowWidthProvider", [](Ref) { return std::function<int()>(); }};

void statusBarStyleDidPop(const QString& popped, const QString& top) {
  static const Logger logger("StatusBarStyleObserver");
  logger.debug("didPop: " + popped + ", " + top);
  // The dark style after SubscriptionRecords, CreateTicket or an unnamed page
  // has no effect on a desktop window.
}

namespace {

std::optional<bool> signedInValue(const AsyncValue<AuthState>& auth) {
  if (auth.hasError() || !auth.hasValue()) return std::nullopt;
  return auth.valueOrNull()->isAuthenticated;
}

std::shared_ptr<Router> makeRouter(Ref ref) {
  auto listenable = ref.watch(routerListenableProvider.notifier());
  auto registry = ref.read(routePageRegistryProvider);
  const AsyncValue<AppInfoEntity> info = ref.read(appInfoProvider);
  const bool dev = info.hasValue() && info.valueOrNull()->environment == Environment::dev;
  std::function<int()> width = ref.read(routerWindowWidthProvider);
  ProviderContainer* container = &ref.container();

  RouterConfig config;
  config.initialLocation = "/Home";
  config.table = appRouteTable([container] {
    return toolkitLabel(ToolkitLabel::dismiss, container->read(translationsProvider)->meta().locale);
  });
  std::weak_ptr<RouterListenable> weakListenable = listenable;
  config.redirect = [weakListenable](const RouteContext& c, const RouterState& s) -> std::optional<QString> {
    auto l = weakListenable.lock();
    return l ? l->redirect(c, s) : std::nullopt;
  };
  config.redirectLimit = 3;
  config.widthBreakpoints = {kDesktopMinWidth};
  config.shellBuilder = [registry](NavigationShell& shell) { return registry->shellBuilder(shell); };
  if (dev) {
    config.diagnostics = [](const QString& line) {
      static const Logger logger("Router");
      logger.debug(line);
    };
  }
  config.didPop = statusBarStyleDidPop;

  // The page builders need the router they build for; it exists only after
  // the config is complete, so they reach it through this holder.
  auto holder = std::make_shared<std::weak_ptr<Router>>();
  if (!width) {
    width = [holder] {
      auto r = holder->lock();
      QWidget* view = r ? r->existingView() : nullptr;
      return view && view->window() ? view->window()->width() : 0;
    };
  }
  config.windowWidth = width;
  config.pageBuilder = [registry, container, holder, width](const RouterState& s) -> QWidget* {
    auto r = holder->lock();
    if (!r) return nullptr;
    PageContext context{*container, *r, s, isDesktopWidth(width())};
    if (const RoutePageBuilder* b = registry->find(s.name())) return (*b)(context);
    return registry->placeholderPage ? registry->placeholderPage(context) : nullptr;
  };
  config.errorPageBuilder = [registry, container, holder, width](const RouterState& s) -> QWidget* {
    auto r = holder->lock();
    if (!r || !registry->errorPage) return nullptr;
    PageContext context{*container, *r, s, isDesktopWidth(width())};
    return registry->errorPage(context);
  };
  auto rebuilt = std::make_shared<Router>(std::move(config));
  *holder = rebuilt;
  listenable->addListener([weak = std::weak_ptr<Router>(rebuilt)] {
    if (auto r = weak.lock()) r->refresh();
  });
  // A sign-in or sign-out starts another session: the branches' kept pages
  // hold the previous one's view state. They are built again once the
  // change has been told to everyone: built inside the notification, the
  // shown page held the sign-out for its whole build.
  auto signedIn = std::make_shared<std::optional<bool>>(signedInValue(ref.read(authNotifierProvider)));
  ref.listen(authNotifierProvider, [weak = std::weak_ptr<Router>(rebuilt), signedIn](
                                       const auto&, const AsyncValue<AuthState>& next) {
    const std::optional<bool> now = signedInValue(next);
    if (!now || now == *signedIn) return;
    const bool changed = signedIn->has_value();
    *signedIn = now;
    if (auto r = weak.lock(); r && changed) r->resetShellBranchesSoon();
  });
  ref.onDispose([weakListenable] {
    if (auto l = weakListenable.lock()) l->removeListener();
  });
  return rebuilt;
}

}  // namespace

const Provider<std::shared_ptr<Router>> routerProvider{"routerProvider", makeRouter, Lifetime::autoDispose};

}  // namespace zorva
