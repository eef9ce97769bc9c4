/*
 * Binds the hook providers of the core and screen code to the features that do the work, as one
 * list of provider overrides. Each factory gets a Ref and returns a table or function of small
 * lambdas, which look their services up in the container only when they are called. The session,
 * resume, app-icon, warm-up and user-id hooks carry a ContainerHandle and ask it again on each
 * call; the page, notification, update, profile and map theme hooks keep a plain pointer and need
 * the container to be standing. Start-up installs the list first and then runs requireHooksBound
 * on the finished container.
 */
#include "bootstrap/composition_root.h"

#include "core/database/app_database_provider.h"
#include "core/error/app_failures.h"
#include "core/error/feature_not_available.h"
#include "core/error/service_error_handler.h"
#include "core/error/unbound_hook.h"
#include "core/lifecycle/app_lifecycle_observer.h"
#include "core/network/pow_challenge_interceptor.h"
#include "core/network/session_teardown_hooks.h"
#include "core/network/token_refresh_controller.h"
#include "core/preferences/preferences.h"
#include "core/profile/profile_services.h"
#include "core/router/route_page_registry.h"
#include "core/router/router_listenable.h"
#include "core/router/router_provider.h"
#include "core/toast/toasts.h"
#include "core/util/uri_utils.h"
#include "feature/app_icon/app_icon_service.h"
#include "feature/app_icon/app_icon_sync.h"
#include "feature/app_update/presentation/update_reminder_controller.h"
#include "feature/app_update/presentation/view/app_update_pages.h"
#include "feature/app_update/presentation/view/update_check_actions.h"
#include "feature/connection/presentation/ui/home_views.h"
#include "feature/device/presentation/device_pages.h"
#include "feature/feature_test/feature_test_page.h"
#include "feature/localization/presentation/language_settings_page.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_pages.h"
#include "feature/markdown_terms/about_page.h"
#include "feature/membership/presentation/membership_pages.h"
#include "feature/membership/presentation/quota_navigation_helper.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/notification/application/notification_service.h"
#include "feature/notification/presentation/notification_tap_hooks.h"
#include "feature/notification/presentation/ui/notification_pages.h"
#include "feature/offline_map/data/model/map_theme.h"
#include "feature/offline_map/presentation/controller/appearance_map_data.h"
#include "feature/offline_map/presentation/controller/map_download_manager_controller.h"
#include "feature/offline_map/presentation/controller/map_theme_controller.h"
#include "feature/offline_map/presentation/ui/appearance_views.h"
#include "feature/referral/presentation/ui/referral_pages.h"
#include "feature/sign_up/presentation/view/sign_up_views.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include "feature/split_tunneling/presentation/view/split_tunneling_page.h"
#include "feature/ticket/presentation/faq/faq_provider.h"
#include "feature/ticket/presentation/view/ticket_pages.h"
#include "feature/transaction/presentation/transaction_pages.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "feature/user/data/user_model.h"
#include "feature/user/data/user_repository.h"
#include "feature/user/data/user_service.h"
#include "feature/user/presentation/desktop_account_deletion_dialog.h"
#include "feature/user/presentation/desktop_avatar_edit_dialog.h"
#include "feature/user/presentation/desktop_review_dialog.h"
#include "feature/user/presentation/user_pages.h"
#include "platform/async/detached_task.h"
#include "screen/document/legal_document_page.h"
#include "screen/gallery/app_components_gallery.h"
#include "screen/page/desktop_map_theme_section.h"
#include "screen/page/profile_pages.h"
#include "screen/shell/shell_scaffold.h"
#include "screen/shell/shell_views.h"

namespace zorva {
namespace {

// Hook work is a coroutine over its parameters, never over captures: a hook
// table is copied freely and may outlive the lambda that made the task. It
// holds the container's handle: a hook called between the waits of the work
// that holds it may find the container gone, and fails then.
ProviderContainer& liveContainer(const ContainerHandle& container) {
  if (ProviderContainer* c = container.get()) return *c;
  // Callers that return a Result turn this into an Error; from the others it leaves through their
  // task as an exception.
  throw CancelledError();
}

// The node service may be out of reach (its HTTP client needs the app
// information): that is a failed step, not a thrown one.
QCoro::Task<Result<Unit>> withNodeService(ContainerHandle c, bool clearCache) {
  // Held in the coroutine frame, so the service outlasts the wait below even if the container is
  // dropped meanwhile.
  std::shared_ptr<NodeService> service;
  std::exception_ptr failed;
  // The try covers the lookup only. A gone container or a service that cannot be built becomes an
  // Error result, while an exception from the service call itself would still leave through the
  // task.
  try {
    service = liveContainer(c).read(nodeServiceProvider);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) co_return Error<Unit>(failureFromException(failed));
  // After a token refresh: a plain refresh, never the member retry (which
  // itself refreshes the tokens).
  co_return co_await (clearCache ? service->clearSessionCache() : service->refresh(false));
}

// Same contract as withNodeService: a failed lookup is returned, not thrown. The read builds the
// service if nothing has used it yet.
QCoro::Task<Result<Unit>> stopTunnel(ContainerHandle c) {
  std::shared_ptr<SingboxService> singbox;
  std::exception_ptr failed;
  try {
    singbox = liveContainer(c).read(singboxServiceProvider);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) co_return Error<Unit>(failureFromException(failed));
  co_return co_await singbox->stop();
}

// Every row of every table; a database that cannot be opened fails the wipe.
QCoro::Task<> clearAllUserData(ContainerHandle c) {
  // Failures here are thrown through the task, not returned as a Result as in stopTunnel.
  auto database = liveContainer(c).read(db::appDatabaseProvider);
  co_await database->clearAllUserData();
}

// With the container gone, liveContainer throws before anything is cleared.
QCoro::Task<> clearUserPreferences(ContainerHandle c) { co_await Preferences::clearUserData(liveContainer(c)); }

// Takes the route through the provider instead of calling syncAppIcon directly, so an override of
// appIconSyncForUserProvider applies to sign-out too. With the binding below, the call ends in
// syncAppIcon with no user.
QCoro::Task<> syncAppIconForNoUser(ContainerHandle c) {
  co_await liveContainer(c).read(appIconSyncForUserProvider)(std::nullopt);
}

// Every lambda copies the handle and passes it by value into its coroutine, so a copied table
// stays usable after the Ref is gone. withNodeService serves two hooks: true clears the session
// cache, false refreshes. Start-up calls requireAllBound on this table, so a new hook needs its
// binding here.
SessionTeardownHooks sessionTeardownHooks(Ref ref) {
  const ContainerHandle c = ref.container().handle();
  SessionTeardownHooks h;
  h.clearNodeSessionCache = [c] { return withNodeService(c, true); };
  h.clearAllUserData = [c] { return clearAllUserData(c); };
  h.clearUserPreferences = [c] { return clearUserPreferences(c); };
  h.syncAppIconForNoUser = [c] { return syncAppIconForNoUser(c); };
  h.invalidateNodes = [c] {
    // The one synchronous hook of the table: a gone container has no node list left to invalidate,
    // so it does nothing where the others fail with CancelledError.
    if (ProviderContainer* live = c.get()) live->invalidate(nodeProvider);
  };
  h.stopTunnel = [c] { return stopTunnel(c); };
  h.refreshNodes = [c] { return withNodeService(c, false); };
  return h;
}

// Unlike the refreshNodes hook of the session teardown, this one leaves the argument of refresh()
// at its default and throws on failure: resolveOrThrow turns an Error result into an exception of
// the task.
QCoro::Task<Unit> refreshNodes(ContainerHandle c) {
  auto service = liveContainer(c).read(nodeServiceProvider);
  const auto result = co_await service->refresh();
  result.resolveOrThrow();
  co_return Unit{};
}

// Only on a router a shown root view keeps.
bool checkQuotaStatus(ProviderContainer* c, const UserModel& user) {
  // exists() has to come before read(), which would build a router just for this check. Without a
  // container or a router the answer is false and nothing is navigated.
  if (!c || !c->exists(routerProvider)) return false;
  return QuotaNavigationHelper::checkAndHandleQuotaStatusSync(c->read(routerProvider).get(), user);
}

// Works in two stages: the task fetches the summary, and the function it yields runs the quota
// check when the caller chooses to call it. That function owns a copy of the user and asks the
// handle afresh, so if the container went in between, checkQuotaStatus gets null and answers false
// instead of throwing.
QCoro::Task<QuotaCheck> refreshUser(ContainerHandle c) {
  auto service = liveContainer(c).read(userServiceProvider);
  const auto result = co_await service->getSummary();
  const UserModel user = result.resolveOrThrow();
  co_return [c, user] { return checkQuotaStatus(c.get(), user); };
}

QCoro::Task<Unit> refreshNotifications(ContainerHandle c) {
  // Keep the notification:: qualifier: the notificationServiceProvider that bootstrap.cpp
  // initializes and schedules through is used without it.
  auto service = liveContainer(c).read(notification::notificationServiceProvider);
  const auto result = co_await service->refresh();
  result.resolveOrThrow();
  co_return Unit{};
}

QCoro::Task<> syncActiveNodeFromCache(ContainerHandle c) {
  co_await liveContainer(c).read(connectionControllerProvider.notifier())->syncActiveNodeFromCache();
}

// Building the table touches no service. refreshUser differs from its neighbours in yielding a
// function to call afterwards, where refreshNodes and refreshNotifications yield a plain Unit.
AppResumeRefreshes appResumeRefreshes(Ref ref) {
  const ContainerHandle c = ref.container().handle();
  AppResumeRefreshes r;
  r.refreshNodes = [c] { return refreshNodes(c); };
  r.refreshUser = [c] { return refreshUser(c); };
  r.refreshNotifications = [c] { return refreshNotifications(c); };
  r.syncActiveNodeFromCache = [c] { return syncActiveNodeFromCache(c); };
  return r;
}

// A "USER_ID" challenge wants the signed-in user's id with its solution.
QCoro::Task<int64_t> lookUpPowUserId(ContainerHandle c) {
  // Nothing is caught here: a missing container or a failed user lookup reaches the awaiting
  // caller as an exception.
  auto repository = liveContainer(c).read(userRepositoryProvider);
  const UserModel user = co_await repository->getUser();
  co_return user.id;
}

PowUserIdLookup powUserIdLookup(Ref ref) {
  const ContainerHandle c = ref.container().handle();
  return [c] { return lookUpPowUserId(c); };
}

// The warm-up request belongs to the user service; a service out of reach
// is a failed warm-up, not a thrown one.
QCoro::Task<Result<std::optional<RefreshTokenResponse>>> warmUp(ContainerHandle c,
                                                                CacheWarmupRequest request, int revision) {
  std::shared_ptr<UserService> service;
  try {
    service = liveContainer(c).read(userServiceProvider);
  } catch (...) {
    // C++ allows co_return inside a catch block but not co_await, so the request itself has to
    // stay below the try.
    co_return Error<std::optional<RefreshTokenResponse>>(
        std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(std::current_exception())));
  }
  // The request is a by-value parameter and so lives in this coroutine's frame until the wait is
  // over. The caller's revision goes along unchanged, wrapped as the session scope.
  co_return co_await service->triggerCacheWarmup(request, AuthSessionScope{revision});
}

CacheWarmupCall cacheWarmupCall(Ref ref) {
  const ContainerHandle c = ref.container().handle();
  return [c](CacheWarmupRequest request, int revision) { return warmUp(c, std::move(request), revision); };
}

// Every feature's pages, then the shell's own views (which fill only the
// slots nobody filled).
std::shared_ptr<RoutePageRegistry> routePageRegistry(Ref ref) {
  auto registry = std::make_shared<RoutePageRegistry>();
  // The shell builder below dereferences this pointer each time a shell is built, not just now, so
  // the container must still stand whenever the registry is used for that.
  ProviderContainer* c = &ref.container();
  registry->registerShellBuilder(
      [c](NavigationShell& shell) -> QWidget* { return new ShellScaffold(shell, ShellServices::fromContainer(*c)); });
  registerSignUpViews(*registry);
  registerHomeViews(*registry);
  registerAppearanceViews(*registry);
  registerMembershipPages(*registry);
  registerTransactionPages(*registry);
  registerDocumentPages(*registry);
  registerTicketPages(*registry);
  registerDevicePages(*registry);
  registerUserPages(*registry);
  registerLuckyWheelPages(*registry);
  registerNotificationPages(*registry);
  registerReferralPages(*registry);
  registerProfilePages(*registry);
  registerAboutPage(*registry);
  registerLanguageSettingsPage(*registry);
  registerFeatureTestPage(*registry);
  registerSplitTunnelingPage(*registry);
  registerAppUpdatePages(*registry);
  // Has to stay behind the feature registrations: called earlier, it would find their slots still
  // empty and fill them itself.
  registerShellViews(*registry, ref.container());
  registerAppComponentsGallery();
  return registry;
}

// An empty optional means that nobody is signed in; syncAppIconForNoUser arrives here that way.
QCoro::Task<> syncAppIcon(ContainerHandle c, std::optional<UserModel> user) {
  co_await liveContainer(c).read(appIconServiceProvider)->syncForUser(std::move(user));
}

AppIconSyncForUser appIconSyncForUser(Ref ref) {
  const ContainerHandle c = ref.container().handle();
  return [c](std::optional<UserModel> user) { return syncAppIcon(c, std::move(user)); };
}

// A tap on an update notification goes to the update reminder; errors are
// the receiver's to log.
QCoro::Task<> handleUpdateTap(ProviderContainer* c, std::optional<QString> actionId,
                              std::optional<std::int64_t> versionCode) {
  // Reading the notifier makes the controller if there is none, so a tap is handled even when the
  // reminder has not run before.
  co_await c->read(updateReminderControllerProvider.notifier())->handleUpdateNotification(actionId, versionCode);
}

NotificationTapHooks notificationTapHooks(Ref ref) {
  ProviderContainer* c = &ref.container();
  NotificationTapHooks h;
  h.pushLocation = [](const QString&) { return false; };
  h.handleUpdateNotification = [c](std::optional<QString> actionId, std::optional<std::int64_t> versionCode) {
    return handleUpdateTap(c, std::move(actionId), versionCode);
  };
  return h;
}

AppUpdateLifecycleHooks appUpdateLifecycleHooks(Ref ref) {
  ProviderContainer* c = &ref.container();
  AppUpdateLifecycleHooks h;
  // Coming back to the foreground makes the reminder controller when it is missing, the opposite
  // of the background hook below. The hook returns without waiting for the work.
  h.onAppResumed = [c] { c->read(updateReminderControllerProvider.notifier())->resumeDetached(); };
  // Only a controller that exists can have a download to pause: a window
  // hidden before the update feature ran (or while the app closes) makes none.
  h.onAppBackgrounded = [c] {
    // The two controllers are tested separately because either can exist without the other; a
    // download controller on its own is still told.
    if (c->exists(updateReminderControllerProvider))
      c->read(updateReminderControllerProvider.notifier())->onAppBackgrounded();
    if (c->exists(apkDownloadControllerProvider))
      c->read(apkDownloadControllerProvider.notifier())->onAppBackgrounded();
  };
  return h;
}

// The account dialogs the desktop profile opens; the update check and the
// FAQ stay "not available" until their features bind them.
ProfileServices profileServices(Ref ref) {
  ProviderContainer* c = &ref.container();
  ProfileServices s;
  s.showDesktopAvatarEditDialog = [c](QString path, QWidget* context) {
    return showDesktopAvatarEditDialog(std::move(path), context, *c);
  };
  s.showDesktopAccountDeletionDialog = [c](QWidget* context) {
    // The hook returns nothing that could be awaited, so the dialog's coroutine is handed to
    // startTask under a name of its own. The avatar dialog above returns its result to the caller
    // instead.
    startTask("composition_root: showDesktopAccountDeletionDialog",
              showDesktopAccountDeletionDialog(context, *c));
  };
  s.showDesktopReviewDialog = [c](QWidget* context) {
    startTask("composition_root: showDesktopReviewDialog", showDesktopReviewDialog(context, *c));
  };
  // A manual check (dev builds ask the channel test sheet first); the
  // reminder shows the sheet or its own outcome toast.
  s.checkForUpdates = [c](QWidget* context) { return runManualUpdateCheck(context, c); };
  // Uses the Ref passed in by the caller, not the one given to profileServices, so the dependency
  // on faqProvider belongs to the provider that asks. The watch sets up that dependency before the
  // first wait; readFuture then supplies the loaded value. The lambda captures nothing, so the
  // coroutine does not depend on the closure's lifetime.
  s.loadFaqCategories = [](Ref faqRef) -> QCoro::Task<std::vector<FaqCategoryEntry>> {
    (void)faqRef.watch(faqProvider);
    const FaqCategories categories = co_await readFuture(faqRef.container(), faqProvider);
    std::vector<FaqCategoryEntry> entries;
    // Only id and title are passed on, in the provider's order; no categories give an empty list,
    // not an error.
    for (const FaqCategory& category : categories) entries.push_back({category.id, category.title});
    co_return entries;
  };
  s.openReviewStoreListing = [](QWidget*) { return openReviewStoreListing(); };
  return s;
}

// The settings pane's map theme section over the offline map feature.
QCoro::Task<std::vector<MapThemeCatalogueEntry>> settingsMapThemeCatalogue(Ref ref) {
  (void)ref.watch(appearanceMapDataProvider);
  // The watch above is there for the dependency alone; the models come from this wait, and a
  // failed load leaves through the task.
  const std::vector<AppearanceMapModel> models = co_await readFuture(ref.container(), appearanceMapDataProvider);
  std::vector<MapThemeCatalogueEntry> entries;
  for (const AppearanceMapModel& m : models) {
    // The condition groups as (empty or starts with ':'), and both cases keep the text as it is.
    // So "maps/a.png" becomes the Qt resource path ":/maps/a.png", ":/maps/a.png" gets no second
    // prefix, and an empty image stays empty rather than turning into ":/".
    const QString preview = m.image.isEmpty() || m.image.startsWith(':') ? m.image : QStringLiteral(":/") + m.image;
    entries.push_back({m.name, m.label, preview});
  }
  co_return entries;
}

std::optional<MapThemeDownload> settingsMapThemeDownload(Ref ref) {
  // Watched rather than read, so the result is computed again as the download state changes. None
  // means that no download is running; progress is passed on in the manager's own scale.
  const std::optional<MapDownloadState> running = ref.watch(mapDownloadManagerControllerProvider);
  if (!running) return std::nullopt;
  return MapThemeDownload{mapThemeName(running->theme), running->progress};
}

std::function<QCoro::Task<>(QString)> settingsSelectMapTheme(Ref ref) {
  ProviderContainer* c = &ref.container();
  return [c](QString name) -> QCoro::Task<> {
    // The settings code knows themes by name only, so the name is turned back into a theme here.
    // An unknown name fails the task before the controller is touched.
    const std::optional<MapTheme> theme = mapThemeByName(name);
    if (!theme) throw UnknownMapTheme(name);
    // The captured pointer lives in the closure, not in the coroutine frame. It is used before the
    // first suspension only; code added after this wait would need its own copy.
    co_await c->read(mapThemeControllerProvider.notifier())->selectActiveMap(*theme);
  };
}

}  // namespace

std::vector<ProviderOverride> compositionRootOverrides() {
  // Only the factories are stored here; no table or service is built yet. Each provider appears
  // once, so the order within the list does not matter. The router's split-tunneling flag is read,
  // not watched, so it keeps the value found when it is built.
  return {
      profileServicesProvider.overrideWith(profileServices),
      settingsMapThemeCatalogueProvider.overrideWith(settingsMapThemeCatalogue),
      settingsMapThemeDownloadProvider.overrideWith(settingsMapThemeDownload),
      settingsSelectMapThemeProvider.overrideWith(settingsSelectMapTheme),
      sessionTeardownHooksProvider.overrideWith(sessionTeardownHooks),
      appResumeRefreshesProvider.overrideWith(appResumeRefreshes),
      appIconSyncForUserProvider.overrideWith(appIconSyncForUser),
      cacheWarmupCallProvider.overrideWith(cacheWarmupCall),
      powUserIdLookupProvider.overrideWith(powUserIdLookup),
      notificationTapHooksProvider.overrideWith(notificationTapHooks),
      appUpdateLifecycleHooksProvider.overrideWith(appUpdateLifecycleHooks),
      routePageRegistryProvider.overrideWith(routePageRegistry),
      routerSplitTunnelingAvailableProvider.overrideWith(
          [](Ref ref) { return ref.read(splitTunnelingAvailableProvider); }),
  };
}

// Reading the providers runs their factories, so the tables are really built and examined here.
// The first unbound hook throws and the later ones are not looked at; start-up logs the
// UnboundHook and stops, since this is a required step. The remaining overrides of the list are
// not checked.
void requireHooksBound(ProviderContainer& container) {
  container.read(sessionTeardownHooksProvider).requireAllBound();
  container.read(appResumeRefreshesProvider).requireAllBound();
  // A single function has no table to check itself, so requireBound gets the provider's name to go
  // with it.
  requireBound(container.read(appIconSyncForUserProvider), "appIconSyncForUserProvider");
  requireBound(container.read(cacheWarmupCallProvider), "cacheWarmupCallProvider");
}

}  // namespace zorva
