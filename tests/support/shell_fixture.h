/*
 * Builds a provider container whose inputs a test controls, and drives a router on top of it. The
 * constructor turns a ShellSetup into provider overrides, loads the sign-in state and application
 * information, and settles; the router is made on first use. Tests then change the sign-in state
 * through auth(), navigate with goTo() and read the result with shownName(). Much of the work is
 * asynchronous, so settle() has to run between a change and a check of its effect; goTo() does
 * this itself.
 */
#pragma once
// A container for the shell: a scripted sign-in state and application
// information, a window width the test sets, and a page registry whose pages
// are plain widgets named after their route.
#include <gtest/gtest.h>
#include <QApplication>
#include <QHash>
#include <QWidget>

#include "core/app_info/app_info.h"
#include "core/localization/locale_preference_store.h"
#include "core/localization/locale_preferences.h"
#include "core/network/auth_notifier.h"
#include "core/router/route_page_registry.h"
#include "core/router/router_listenable.h"
#include "core/router/router_provider.h"
#include "core/theme/app_theme.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/async/completer.h"
#include "platform/async/microtask.h"
#include "platform/state/provider_container.h"
#include "screen/shell/shell_views.h"
#include "theme_host_state.h"

namespace zorva::test {

// The sign-in state as the test sets it; starts loading when asked to.
class ScriptedAuth : public AuthNotifier {
 public:
  explicit ScriptedAuth(std::optional<bool> signedIn) : initial_(signedIn) {}
  QCoro::Task<AuthState> build() override {
    // With no initial value the build waits here until set() opens the gate, which keeps the state
    // loading.
    if (!initial_) {
      co_await gate_.wait();
      co_return AuthState{*late_, std::nullopt};
    }
    co_return AuthState{*initial_, std::nullopt};
  }
  void set(bool signedIn) {
    if (!gate_.isCompleted() && !initial_) {
      // The value must be stored before the gate completes, because the resumed build dereferences
      // late_. Later calls find the gate completed and set the state directly.
      late_ = signedIn;
      gate_.complete();
      return;
    }
    setState(AsyncValue<AuthState>::data(AuthState{signedIn, std::nullopt}));
  }
  void fail() { setState(AsyncValue<AuthState>::error(std::make_exception_ptr(std::runtime_error("auth down")))); }
  // An error that still carries the last value, as a failed reload leaves it.
  void failKeepingValue() {
    setState(AsyncValue<AuthState>::error(std::make_exception_ptr(std::runtime_error("auth down")))
                 .copyWithPrevious(state()));
  }

 private:
  std::optional<bool> initial_;
  std::optional<bool> late_;
  Completer<> gate_;
};

// Reports the base entity with its release and environment replaced by the given ones, so values
// set for those two fields in the base have no effect.
class FixedInfo : public AppInfo {
 public:
  FixedInfo(DistributionChannel channel, Environment environment, AppInfoEntity base = {})
      : channel_(channel), environment_(environment), base_(std::move(base)) {}
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e = base_;
    e.release = channel_;
    e.environment = environment_;
    co_return e;
  }

 private:
  DistributionChannel channel_;
  Environment environment_;
  AppInfoEntity base_;
};

// Keeps locale preferences in a hash that tests can read and fill directly. A key that was never
// written reads as nullopt, not as an empty string.
class MemoryLocaleStore : public LocalePreferenceStore {
 public:
  std::optional<QString> readString(const QString& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return *it;
  }
  QCoro::Task<void> writeString(const QString& key, const QString& value) override {
    // Thrown inside the coroutine, so the error reaches whoever awaits the task. The stored value
    // stays as it was, and remove() is not affected by this flag.
    if (failWrites) throw std::runtime_error("the locale store refused the write");
    values[key] = value;
    co_return;
  }
  QCoro::Task<void> remove(const QString& key) override {
    values.remove(key);
    co_return;
  }
  QHash<QString, QString> values;
  bool failWrites = false;
};

// Yields the given user, or fails its build when there is none, which is what the default
// ShellSetup leads to.
class FixedUser : public UserController {
 public:
  explicit FixedUser(std::optional<UserModel> user) : user_(std::move(user)) {}
  QCoro::Task<UserModel> build() override {
    if (!user_) throw std::runtime_error("no user");
    co_return *user_;
  }

 private:
  std::optional<UserModel> user_;
};

// The defaults describe a signed-out English dev build on desktop with split tunneling offered and
// no user. The fixture keeps its own copy, and the overrides read that copy when their providers
// are built.
struct ShellSetup {
  std::optional<bool> signedIn = false;  // none: loading until set
  DistributionChannel channel = DistributionChannel::desktopOther;
  Environment environment = Environment::dev;
  // Version, build number and build source the app reports (empty by default).
  AppInfoEntity appInfo;
  bool splitTunnelingAvailable = true;
  AppLocale locale = AppLocale::en;
  std::optional<UserModel> user;
  // Pages: plain widgets named after their route; else the shell's views.
  bool plainPages = true;
  // Runs when the page registry is built, before the plain pages or the shell's views are added.
  std::function<void(RoutePageRegistry&, ProviderContainer&)> registerPages;
  std::vector<ProviderOverride> extraOverrides;
};

class ShellFixture {
 public:
  explicit ShellFixture(ShellSetup setup = {}) : setup_(std::move(setup)) {
    // Seeded before the container exists, so the first read of the preference already finds the
    // locale.
    localeStore_->values["locale"] = name(setup_.locale);
    std::vector<ProviderOverride> o{
        authNotifierProvider.overrideWith([this] {
          // Kept so that auth() can reach the notifier. The pointer is null until the provider is
          // built, which the constructor's read brings about.
          auth_ = std::make_shared<ScriptedAuth>(setup_.signedIn);
          return auth_;
        }),
        appInfoProvider.overrideWith([this] {
          return std::make_shared<FixedInfo>(setup_.channel, setup_.environment, setup_.appInfo);
        }),
        routerSplitTunnelingAvailableProvider.overrideWith(
            [this](Ref) { return setup_.splitTunnelingAvailable; }),
        // Offered as a dev build offers it, whatever environment the suites are built for.
        splitTunnelingAvailableProvider.overrideWith([this](Ref) { return setup_.splitTunnelingAvailable; }),
        routerWindowWidthProvider.overrideWith(
            [this](Ref) { return std::function<int()>([this] { return width; }); }),
        localePreferenceStoreProvider.overrideWith(
            [this](Ref) { return std::static_pointer_cast<LocalePreferenceStore>(localeStore_); }),
        userControllerProvider.overrideWith([this] { return std::make_shared<FixedUser>(setup_.user); }),
        routePageRegistryProvider.overrideWith([this](Ref ref) {
          auto registry = std::make_shared<RoutePageRegistry>();
          // With plain pages on, the two assignments below replace any placeholder or error page
          // set by this callback; pages it registers by other means are left to the registry.
          if (setup_.registerPages) setup_.registerPages(*registry, ref.container());
          if (setup_.plainPages) {
            registry->placeholderPage = [](const PageContext& c) {
              auto* w = new QWidget();
              // The name lets a test find the page: a route called "home" gives "page:home".
              w->setObjectName("page:" + c.state.name());
              return w;
            };
            registry->errorPage = [](const PageContext&) {
              auto* w = new QWidget();
              w->setObjectName("error_page");
              return w;
            };
          } else {
            registerShellViews(*registry, ref.container());
          }
          return registry;
        }),
    };
    for (auto& x : setup_.extraOverrides) o.push_back(std::move(x));
    setup_.extraOverrides.clear();
    container = std::make_shared<ProviderContainer>(std::move(o));
    // The theme host is one shared instance. themeState_ is a member, so it is constructed before
    // this body changes the theme and the animation setting.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(setup_.locale).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    // The sign-in state and the application information load first, as at start.
    container->read(authNotifierProvider);
    container->read(appInfoProvider);
    // Settling is bounded, so this returns even when signedIn is none and the sign-in build is
    // still waiting at its gate.
    settle();
  }
  ~ShellFixture() {
    // Drops the router subscription first and lets the work this queues run while the container
    // and the other members still exist.
    routerKeep_ = {};
    settle();
  }

  Router& router() {
    if (!router_) {
      // The subscription is held until the destructor, so the router provider has a listener for
      // as long as the fixture uses the router.
      routerKeep_ = container->listen(routerProvider, [](auto, auto) {});
      router_ = container->read(routerProvider);
      // The view takes the width once, at creation. Setting width to 600 before the first router()
      // call gives a 600 by 800 view; a later change leaves the view's size alone.
      router_->view()->resize(width, 800);
      settle();
    }
    return *router_;
  }
  ScriptedAuth& auth() { return *auth_; }
  MemoryLocaleStore& localeStore() { return *localeStore_; }

  static void settle() {
    for (int i = 0; i < 5; ++i) {
      drainMicrotasks();
      QApplication::processEvents();
    }
    // The last round of events may have queued microtasks, so they are drained once more.
    drainMicrotasks();
  }

  // Where a go to `location` ends.
  QString goTo(const QString& location) {
    router().go(location);
    settle();
    return router().currentLocation();
  }
  // The page a location shows: its route name, or "$error".
  QString shownName() {
    const QStringList root = router().rootPageNames();
    // Only the last root page counts, so an error page beneath another one is not reported.
    if (!root.isEmpty() && root.back() == "$error") return "$error";
    return router().currentState().name();
  }

  // The router's width function reads this on each call, so a change applies from the next call on
  // without rebuilding the provider.
  int width = 1280;
  std::shared_ptr<ProviderContainer> container;

 private:
  ShellSetup setup_;
  ThemeHostState themeState_;  // what the theme host had before this fixture set it
  std::shared_ptr<MemoryLocaleStore> localeStore_ = std::make_shared<MemoryLocaleStore>();
  std::shared_ptr<ScriptedAuth> auth_;
  std::shared_ptr<Router> router_;
  Subscription routerKeep_;
};

}  // namespace zorva::test
