/*
 * Keeps the tray icon and its menu in step with the tunnel status, the language and the auto-start
 * setting, and handles clicks on them. SystemTrayNotifier listens to those providers and, on a
 * change, builds the whole menu again from their current values. Menu clicks start detached tasks
 * that work on the container rather than on the notifier. TrayEventsListener handles clicks on the
 * icon itself, and desktopIntegrationProvider creates the listeners before it starts the notifier.
 */
#include "feature/desktop/system_tray_notifier.h"

#include "core/auto_start/auto_start_notifier.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "feature/desktop/window_notifier.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/core_status_provider.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

// Acts on the state the clicked menu showed, passed in as wasOn, and doesn't read the setting
// again.
QCoro::Task<> toggleAutoStart(ProviderContainer* c, bool wasOn) {
  auto notifier = c->read(autoStartNotifierProvider.notifier());
  if (wasOn) {
    co_await notifier->disable();
  } else {
    co_await notifier->enable();
  }
}

QCoro::Task<> openFromTray(ProviderContainer* c) {
  co_await c->read(windowNotifierProvider.notifier())->open();
}
QCoro::Task<> quitFromTray(ProviderContainer* c) {
  co_await c->read(windowNotifierProvider.notifier())->quit();
}

TrayMenuItem traySeparator() { return {TrayMenuItem::Kind::separator, {}, {}, false, false, {}}; }

}  // namespace

// Only a completed connection gets the connected icon; connecting and disconnecting share the
// other one.
QString trayIconPathFor(CoreStatus status) {
  return status == CoreStatus::connected ? QStringLiteral("assets/icon/windows/tray_icon_connected.ico")
                                         : QStringLiteral("assets/icon/windows/tray_icon_disconnected.ico");
}

// Builds the menu from its arguments alone, without reading a provider. An empty status equals
// none of the compared values, so it ends in the last branch and offers an enabled Connect item.
std::vector<TrayMenuItem> trayMenuItems(const Translations& t, std::optional<CoreStatus> status,
                                        bool autoStart, std::function<void()> open,
                                        std::function<void()> connectClick, std::function<void()> toggle,
                                        std::function<void()> quit) {
  using K = TrayMenuItem::Kind;
  const auto& tray = t.tray();
  std::vector<TrayMenuItem> items;
  items.push_back({K::normal, "tray.open", tray.open(), true, false, std::move(open)});
  items.push_back(traySeparator());
  if (status == CoreStatus::connected) {
    // Connect and Disconnect share one callback, so the item doesn't say which way to switch; that
    // is settled when the click is handled.
    items.push_back({K::normal, "tray.disconnect", tray.disconnect(), true, false, connectClick});
  } else if (status == CoreStatus::connecting) {
    // While the tunnel is changing state, the item only shows the progress: it is disabled and has
    // no callback.
    items.push_back({K::normal, "tray.connecting", tray.connecting(), false, false, {}});
  } else if (status == CoreStatus::disconnecting) {
    items.push_back({K::normal, "tray.disconnecting", tray.disconnecting(), false, false, {}});
  } else {
    items.push_back({K::normal, "tray.connect", tray.connect(), true, false, connectClick});
  }
  items.push_back({K::checkbox, "tray.autoStart", tray.autoStart(), true, autoStart, std::move(toggle)});
  items.push_back(traySeparator());
  items.push_back({K::normal, "tray.quit", tray.quit(), true, false, std::move(quit)});
  return items;
}

QCoro::Task<Unit> SystemTrayNotifier::build() {
  // New texts build the notifier anew.
  ref().watch(translationsProvider);
  // The listeners hold a weak pointer so that they don't keep a replaced notifier alive. Each one
  // also checks mounted() before it touches ref().
  std::weak_ptr<SystemTrayNotifier> weak = this->self<SystemTrayNotifier>();
  ref().listen(coreStatusProvider, [weak](const auto&, const AsyncValue<CoreStatus>& next) {
    auto self = weak.lock();
    // A status without a value, such as one still loading, leaves the last icon and menu in place.
    if (!self || !self->mounted() || !next.hasValue()) return;
    self->updateIcon(*next.valueOrNull());
    self->updateTrayMenu();
  });
  ref().listen(localePreferencesProvider, [weak](const auto&, const auto&) {
    if (auto self = weak.lock(); self && self->mounted()) self->updateTrayMenu();
  });
  ref().listen(autoStartNotifierProvider, [weak](const auto&, const auto&) {
    if (auto self = weak.lock(); self && self->mounted()) self->updateTrayMenu();
  });
  const std::optional<CoreStatus> status = currentStatus();
  // Comes after the listeners are set up. Thrown any earlier, it would leave the notifier without
  // the listener that fills the tray once a status arrives.
  if (!status) throw std::runtime_error("no tunnel status yet");
  updateIcon(*status);
  updateTrayMenu();
  co_return Unit{};
}

std::optional<CoreStatus> SystemTrayNotifier::currentStatus() const {
  const AsyncValue<CoreStatus> status = ref().read(coreStatusProvider);
  if (!status.hasValue()) return std::nullopt;
  return *status.valueOrNull();
}

void SystemTrayNotifier::updateIcon(CoreStatus status) {
  ref().read(trayIconProvider)->setIcon(trayIconPathFor(status));
}

// Replaces the whole menu instead of editing items, so texts, status and check mark come from the
// same moment.
void SystemTrayNotifier::updateTrayMenu() {
  ProviderContainer* c = &ref().container();
  const auto translations = ref().read(translationsProvider);
  const AsyncValue<bool> autoStart = ref().read(autoStartNotifierProvider);
  // A setting that hasn't loaded or has no value counts as off, so the item is unchecked and a
  // click on it enables auto-start.
  const bool on = autoStart.hasValue() && *autoStart.valueOrNull();
  ref()
      .read(trayIconProvider)
      ->setContextMenu(trayMenuItems(
          *translations, currentStatus(), on,
          [c] { startTask("system_tray_notifier: openFromTray", openFromTray(c)); },
          [c] { startTask("system_tray_notifier: handleTrayConnectClick", handleTrayConnectClick(c)); },
          [c, on] { startTask("system_tray_notifier: toggleAutoStart", toggleAutoStart(c, on)); },
          [c] { startTask("system_tray_notifier: quitFromTray", quitFromTray(c)); }));
}

// Handles Connect and Disconnect from the tray. A user whose interactions are blocked gets the
// window with the purchase sheet; otherwise the click goes to the connection controller.
QCoro::Task<> handleTrayConnectClick(ProviderContainer* c) {
  std::shared_ptr<Router> router;
  try {
    // A router that can't be read is treated like a missing one: the pointer stays null and the
    // click goes on to the controller.
    router = c->read(routerProvider);
  } catch (...) {
  }
  const AsyncValue<UserModel> user = c->read(userControllerProvider);
  const bool mounted = router && router->existingView();
  // The sheet needs a view to appear in and a loaded user to judge. If either is missing, the
  // check is passed over and the controller gets the click.
  if (mounted && user.hasValue() && user.valueOrNull()->shouldBlockInteractions()) {
    co_await c->read(windowNotifierProvider.notifier())->open();
    // Checked again because the view may have gone while the window was opening. The push runs as
    // its own task, so this one ends without waiting for it.
    if (router->existingView())
      startTask("system_tray_notifier: push", router->push(PurchaseBottomSheetRoute().location()));
    co_return;
  }
  co_await c->read(connectionControllerProvider.notifier())->handleTrayClick();
}

const AsyncNotifierProvider<SystemTrayNotifier> systemTrayNotifierProvider("systemTrayNotifierProvider");

// Registers a plain pointer to itself, which the destructor removes. Holding tray_ as a member
// keeps the same tray object at hand for that removal.
TrayEventsListener::TrayEventsListener(ProviderContainer& container)
    : container_(&container), tray_(container.read(trayIconProvider)) {
  tray_->addListener(this);
}
TrayEventsListener::~TrayEventsListener() { tray_->removeListener(this); }
void TrayEventsListener::onTrayIconMouseDown() {
  startTask("system_tray_notifier: openFromTray", openFromTray(container_));
}
// Shows the menu last set by updateTrayMenu; nothing is rebuilt at the click.
void TrayEventsListener::onTrayIconRightMouseDown() { tray_->popUpContextMenu(); }

}  // namespace zorva

namespace zorva {

const Provider<std::shared_ptr<DesktopIntegration>> desktopIntegrationProvider(
    "desktopIntegrationProvider", [](Ref ref) {
      ProviderContainer& c = ref.container();
      // Owns both listeners, so they live as long as the provider's value. Dropping it destroys
      // the tray listener, which then unregisters from the tray icon.
      auto d = std::make_shared<DesktopIntegration>();
      d->window = std::make_unique<WindowEventsListener>(c);
      d->tray = std::make_unique<TrayEventsListener>(c);
      // A tray notifier without a status yet is an error state; its status
      // listener still sets icon and menu at the first status.
      ref.read(systemTrayNotifierProvider);
      return d;
    });

}  // namespace zorva
