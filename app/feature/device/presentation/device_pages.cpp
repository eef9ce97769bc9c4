/*
 * Registers the two device routes, both built by devicePage, which ties the page's callbacks to
 * the router and hands them to a widget with a desktop and a compact form. The first form follows
 * the page context, later ones the window's size class on resize. A form once built stays in the
 * stack, so switching back finds its state kept.
 */
#include "feature/device/presentation/device_pages.h"

#include <QResizeEvent>
#include <QStackedLayout>

#include "core/responsive/window_size_class.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/device/presentation/desktop_device_management_view.h"
#include "feature/device/presentation/device_management_page.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// A plain function, not a coroutine lambda: its parameters are copied into the coroutine frame, so
// the task does not depend on the callback object that started it.
QCoro::Task<> goHomeAndReload(Router* router, ProviderContainer* container) {
  HomeRoute{}.go(*router);
  co_await container->read(userControllerProvider.notifier())->refresh();
}

// Shows the desktop view in a window of the desktop size class and the compact
// page below it, choosing again whenever the window is resized; each form is
// built once. The window decides, not the page: beside the rail a 1024-wide
// window leaves the page narrower than 960.
class ResponsiveDevicePage : public QWidget {
 public:
  ResponsiveDevicePage(ProviderContainer& container, bool standAlone, DeviceManagementActions actions, bool wide)
      : container_(container), standAlone_(standAlone), actions_(std::move(actions)) {
    // No window holds the widget yet, so the first choice rests on the flag passed in.
    setObjectName("device_management_responsive");
    stack_ = new QStackedLayout(this);
    show(wide);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    show(QeltWindowSizeClass::fromContext(this).isDesktopWidth());
  }

 private:
  void show(bool wide) {
    // A reference to the member, so that the assignment below fills the slot a later call checks.
    QWidget*& form = wide ? desktop_ : compact_;
    if (!form) {
      form = wide ? static_cast<QWidget*>(new DesktopDeviceManagementView(container_))
                  : new DeviceManagementPage(container_, standAlone_, actions_);
      stack_->addWidget(form);
    }
    stack_->setCurrentWidget(form);
  }
  ProviderContainer& container_;
  bool standAlone_;
  DeviceManagementActions actions_;
  QStackedLayout* stack_;
  QWidget* desktop_ = nullptr;
  QWidget* compact_ = nullptr;
};

QWidget* devicePage(const PageContext& c, bool standAlone) {
  Router* r = &c.router;
  ProviderContainer* container = &c.container;
  DeviceManagementActions a;
  a.onBack = [r] {
    if (r->canPop()) r->pop();
  };
  a.onUpgrade = [r] {
    startTask("device_pages: PurchaseBottomSheetRoute{}.pus", PurchaseBottomSheetRoute{}.push(*r));
  };
  // Left empty for the tab, so it must be tested before it is called.
  if (standAlone) a.onRemoved = [r, container] { return goHomeAndReload(r, container); };
  return new ResponsiveDevicePage(c.container, standAlone, std::move(a), c.desktopWidth);
}

}  // namespace

void registerDevicePages(RoutePageRegistry& registry) {
  registerPage<DeviceManagementRoute>(
      registry, [](const DeviceManagementRoute&, const PageContext& c) { return devicePage(c, false); });
  registerPage<DeviceManagementPageRoute>(
      registry, [](const DeviceManagementPageRoute&, const PageContext& c) { return devicePage(c, true); });
}

}  // namespace zorva
