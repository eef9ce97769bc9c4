#include "feature/device/presentation/device_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/device/presentation/desktop_device_management_view.h"
#include "feature/device/presentation/device_management_page.h"
#include "feature/user/presentation/user_controller.h"

namespace zorva {

namespace {

QCoro::Task<> goHomeAndReload(Router* router, ProviderContainer* container) {
  HomeRoute{}.go(*router);
  co_await container->read(userControllerProvider.notifier())->refresh();
}

QWidget* devicePage(const PageContext& c, bool standAlone) {
  if (c.desktopWidth) return new DesktopDeviceManagementView(c.container);
  Router* r = &c.router;
  ProviderContainer* container = &c.container;
  DeviceManagementActions a;
  a.onBack = [r] {
    if (r->canPop()) r->pop();
  };
  a.onUpgrade = [r] { PurchaseBottomSheetRoute{}.push(*r); };
  if (standAlone) a.onRemoved = [r, container] { return goHomeAndReload(r, container); };
  return new DeviceManagementPage(c.container, standAlone, std::move(a));
}

}  // namespace

void registerDevicePages(RoutePageRegistry& registry) {
  registerPage<DeviceManagementRoute>(
      registry, [](const DeviceManagementRoute&, const PageContext& c) { return devicePage(c, false); });
  registerPage<DeviceManagementPageRoute>(
      registry, [](const DeviceManagementPageRoute&, const PageContext& c) { return devicePage(c, true); });
}

}  // namespace zorva
