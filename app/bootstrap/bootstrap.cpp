#include "bootstrap/bootstrap.h"

#include <QApplication>
#include <QCoreApplication>

#include "app_entry.h"
#include "bootstrap/composition_root.h"
#include "core/app_info/app_info.h"
#include "core/auto_start/auto_start_notifier.h"
#include "core/connectivity/connectivity_notifier.h"
#include "core/directories/app_directories.h"
#include "core/error/unbound_hook.h"
#include "core/haptic/haptic_service.h"
#include "core/lifecycle/app_lifecycle_observer.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger_controller.h"
#include "core/network/auth_notifier.h"
#include "core/network/network_settings.h"
#include "core/network/sse_client.h"
#include "core/network/token_refresh_controller.h"
#include "core/notification/local_notification_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "feature/desktop/menu_handler.h"
#include "feature/desktop/system_tray_notifier.h"
#include "feature/desktop/window_notifier.h"
#include "feature/localization/presentation/language_settings_controller.h"
#include "feature/membership/presentation/membership_balance_change_sse_handler.h"
#include "feature/notification/application/notification_sse_handler.h"
#include "feature/offline_map/presentation/controller/map_theme_controller.h"
#include "feature/ticket/data/application/ticket_sse_handler.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/core_status_provider.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "platform/async/completer.h"
#include "platform/async/detached_task.h"
#include "platform/channel/engine_channels.h"
#include "platform/os/deep_link_facility.h"
#include "platform/os/window_manager.h"

namespace zorva {
namespace {

std::shared_ptr<ProviderContainer>& containerSlot() {
  static std::shared_ptr<ProviderContainer> c;
  static bool cleanupRegistered = false;
  if (!cleanupRegistered && QCoreApplication::instance()) {
    cleanupRegistered = true;
    // Providers hold Qt objects; the container goes with the application.
    qAddPostRoutine([] { containerSlot().reset(); });
  }
  return c;
}

// Step work is a coroutine over its parameters: a timed-out step keeps
// running after its runner has gone, so it must not borrow from it.
template <typename P>
QCoro::Task<Unit> createWork(ProviderContainer* c, const P* provider) {
  c->read(*provider);  // builds it; a failed build rethrows here
  co_return Unit{};
}
template <typename P>
QCoro::Task<Unit> waitForWork(ProviderContainer* c, const P* provider) {
  co_await readFuture(*c, *provider);
  co_return Unit{};
}
template <typename P>
auto valueOfWork(ProviderContainer* c, const P* provider) -> decltype(readFuture(*c, *provider)) {
  co_return co_await readFuture(*c, *provider);
}

template <typename P>
std::function<QCoro::Task<Unit>()> create(ProviderContainer* c, const P* provider) {
  return [c, provider] { return createWork(c, provider); };
}
template <typename P>
std::function<QCoro::Task<Unit>()> waitFor(ProviderContainer* c, const P* provider) {
  return [c, provider] { return waitForWork(c, provider); };
}
template <typename P>
auto valueOf(ProviderContainer* c, const P* provider) {
  return [c, provider] { return valueOfWork(c, provider); };
}

// The connectivity notifier, and the network client's view of it.
QCoro::Task<Unit> connectivityWork(ProviderContainer* c) {
  c->read(networkConnectivityBridgeProvider);
  co_await readFuture(*c, connectivityNotifierProvider);
  co_return Unit{};
}
std::function<QCoro::Task<Unit>()> connectivity(ProviderContainer* c) {
  return [c] { return connectivityWork(c); };
}

// The console shows no error texts, so the missing hook gets a line of its own.
QCoro::Task<Unit> hooksWork(ProviderContainer* c) {
  try {
    requireHooksBound(*c);
  } catch (const UnboundHook& unbound) {
    Logger::bootstrap().error(QString::fromStdString(unbound.what()));
    throw;
  }
  co_return Unit{};
}

QCoro::Task<Unit> tokenCacheWarmupWork(ProviderContainer* c) {
  auto controller = c->read(tokenRefreshControllerProvider);
  co_await controller->triggerCacheWarmup();
  co_return Unit{};
}

QCoro::Task<Unit> loggerControllerWork(Environment environment, QString deviceId, ProviderContainer* c,
                                       std::weak_ptr<ProviderContainer> weakContainer) {
  LoggerController::postInit(
      environment, [deviceId] { return deviceId; }, *c,
      [weakContainer]() -> std::optional<QString> {
        // Never creates the user's provider and never keeps the container alive.
        auto strong = weakContainer.lock();
        if (!strong || !strong->exists(userControllerProvider)) return std::nullopt;
        const auto user = strong->read(userControllerProvider);
        if (!user.hasValue()) return std::nullopt;
        return QString::number(user.valueOrNull()->id);
      });
  co_return Unit{};
}

QCoro::Task<Unit> notificationServiceWork(ProviderContainer* c) {
  const ContainerHandle container = c->handle();
  auto service = c->read(notificationServiceProvider);
  co_await service->initialize();
  // A timed-out step may finish after the container went.
  if (container.isGone()) co_return Unit{};
  const auto translations = c->read(translationsProvider);
  const Translations& t = *translations;
  co_await service->scheduleAppNotifications({t.text("pages.luckyWheel.checkInNotification.title"),
                                              t.text("pages.luckyWheel.checkInNotification.body")});
  co_return Unit{};
}

QCoro::Task<> syncBackendLocale(ProviderContainer* c) {
  try {
    auto controller = c->read(languageSettingsControllerProvider);
    co_await controller->syncBackendLocale();
  } catch (...) {
    Logger::bootstrap().warning("language synchronisation failed", LogError(std::current_exception()));
  }
}

}  // namespace

namespace {
// The engine host as the link facility sees it.
class EngineLaunchArguments : public LaunchArgumentsHost {
 public:
  explicit EngineLaunchArguments(EngineHost& host) : host_(&host) {}
  QStringList arguments() const override { return host_->arguments(); }
  void setLaunchArgumentsHandler(std::function<void(const QStringList&)> handler) override {
    host_->setLaunchArgumentsHandler(std::move(handler));
  }

 private:
  EngineHost* host_;
};

std::shared_ptr<LaunchArgumentsHost> engineLaunchArguments(EngineHost& host) {
  return std::make_shared<EngineLaunchArguments>(host);
}
}  // namespace

std::shared_ptr<ProviderContainer> Bootstrap::container() { return containerSlot(); }

void Bootstrap::shutdown() { containerSlot().reset(); }

QCoro::Task<> Bootstrap::lazyBootstrap(EngineHost& host, Environment environment, Hooks hooks) {
  LoggerController::preInit();
  if (hooks.installErrorHooks) hooks.installErrorHooks();
  Stopwatch startup(*hooks.clock);
  // The hook bindings first, so that the environment and the test overrides
  // (which win, being later) can replace them.
  std::vector<ProviderOverride> overrides = compositionRootOverrides();
  overrides.push_back(environmentProvider.overrideWithValue(environment));
  overrides.push_back(launchArgumentsHostProvider.overrideWithValue(engineLaunchArguments(host)));
  // The host outlives the container: the registry is borrowed, not owned.
  overrides.push_back(engineChannelsProvider.overrideWithValue(
      std::shared_ptr<channel::MethodChannelRegistry>(std::shared_ptr<void>(), &host.channels())));
  if (QWidget* window = host.hostWindow()) {
    // Closing the window hides it to the tray; only quit ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    overrides.push_back(windowManagerProvider.overrideWithValue(
        makeWidgetWindowManager(window, [] { QCoreApplication::quit(); })));
  }
  for (auto& o : hooks.extraOverrides) overrides.push_back(std::move(o));
  hooks.extraOverrides.clear();
  // The slot owns the container for the life of the process; the sequence
  // below only borrows it.
  containerSlot() = std::make_shared<ProviderContainer>(std::move(overrides));
  return runSequence(&host, environment, std::move(hooks), containerSlot().get(), startup);
}

QCoro::Task<> Bootstrap::runSequence(EngineHost* hostPtr, Environment environment, Hooks hooks,
                                     ProviderContainer* c, Stopwatch startup) {
  EngineHost& host = *hostPtr;
  Clock& clock = *hooks.clock;

  std::exception_ptr failure;
  try {
    // Sequential steps.
    // An unbound hook would leave a duty undone (a sign-out that keeps the
    // last account's data): no start-up without every one.
    co_await init<Unit>(
        "hooks", [c] { return hooksWork(c); }, clock);
    co_await safeInit<Unit>("window controller", waitFor(c, &windowNotifierProvider), std::nullopt, clock);
    // The window is placed; the rest (the secure store's backend library, the
    // database, the first requests) waits for its first frame.
    Completer<> framed;
    host.afterFirstFrame([framed]() mutable { framed.complete(); });
    co_await framed.wait();
    co_await init<AppDirectoriesData>("directories", valueOf(c, &appDirectoriesProvider), clock);
    LoggerController::init();
    // Refused backend settings stop the start before anything is sent.
    c->read(networkSettingsProvider);
    const AppInfoEntity appInfo =
        co_await init<AppInfoEntity>("app info", valueOf(c, &appInfoProvider), clock);
    co_await init<std::shared_ptr<PreferencesStore>>("preferences", valueOf(c, &sharedPreferencesProvider),
                                                     clock);
    const QString deviceId = appInfo.deviceIdentifier;
    co_await safeInit<Unit>(
        "logger controller",
        [environment, deviceId, c] {
          return loggerControllerWork(environment, deviceId, c,
                                      std::weak_ptr<ProviderContainer>(containerSlot()));
        },
        std::nullopt, clock);
    Logger::bootstrap().info(appInfo.format());
    const AuthState auth = co_await init<AuthState>("auth state", valueOf(c, &authNotifierProvider), clock);
    if (auth.isAuthenticated) {
      co_await safeInit<Unit>(
          "token cache warmup", [c] { return tokenCacheWarmupWork(c); }, std::nullopt, clock);
    }

    // Concurrent steps: each runs to its first wait before the next starts.
    std::vector<QCoro::Task<std::optional<Unit>>> steps;
    auto start = [&steps, &clock](const char* name, std::function<QCoro::Task<Unit>()> work,
                                  std::optional<int> timeout = std::nullopt) {
      steps.push_back(safeInit<Unit>(name, std::move(work), timeout, clock));
    };
    start("sing-box", create(c, &singboxServiceProvider), 3000);
    start("vibration", waitFor(c, &canVibrateProvider));
    start("core status", waitFor(c, &coreStatusProvider), 1500);
    start("map theme controller", waitFor(c, &mapThemeControllerProvider));
    start("node data", waitFor(c, &nodeProvider));
    start("app lifecycle observer", create(c, &appLifecycleObserverProvider));
    start("connectivity", connectivity(c), 1500);
    start(
        "notification service", [c] { return notificationServiceWork(c); }, 3000);
    start("token refresh controller", create(c, &tokenRefreshControllerProvider));
    start("token refreshed node refresh bridge", create(c, &tokenRefreshedNodeRefreshBridgeProvider));
    start("sse client", create(c, &sseClientProvider));
    start("ticket sse handler", create(c, &ticketSseHandlerProvider));
    start("notification sse handler", create(c, &notificationSseHandlerProvider));
    start("membership balance change sse handler", create(c, &membershipBalanceChangeSseHandlerProvider));
    start("menu handler", create(c, &menuHandlerProvider));
    start("auto start service", waitFor(c, &autoStartNotifierProvider));
    for (auto& step : steps) co_await std::move(step);

    Logger::bootstrap().info("bootstrap took [" + QString::number(startup.elapsedMilliseconds()) + "ms]");
    host.mountRootView(hooks.makeRootView ? hooks.makeRootView(*c) : nullptr);
    if (host.hostWindow()) {
      try {
        c->read(desktopIntegrationProvider);
      } catch (...) {
        Logger::bootstrap().warning("Failed to attach the window and tray listeners", LogError(std::current_exception()));
      }
    }
    if (auth.isAuthenticated) startTask("bootstrap: syncBackendLocale", syncBackendLocale(c));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  std::rethrow_exception(failure);
}

}  // namespace zorva
