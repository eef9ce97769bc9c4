// The root view over the real router, route table, shell scaffold and shell
// views: from mounting to the first drawn shell frame at 1280x800, and a
// branch switch.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>

#include "core/app_info/app_info.h"
#include "core/localization/locale_preference_store.h"
#include "core/network/auth_notifier.h"
#include "core/router/route_page_registry.h"
#include "core/router/router_listenable.h"
#include "core/router/switch_tab.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/async/microtask.h"
#include "platform/router/router.h"
#include "platform/state/provider_container.h"
#include "screen/app.h"
#include "screen/shell/shell_scaffold.h"
#include "screen/shell/shell_views.h"

namespace {

using namespace zorva;

// Reports a signed-in state straight away, with no stored tokens or backend involved.
class SignedIn : public AuthNotifier {
 public:
  QCoro::Task<AuthState> build() override { co_return AuthState{true, std::nullopt}; }
};

class DevInfo : public AppInfo {
 public:
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e;
    e.environment = Environment::prod;
    co_return e;
  }
};

// Answers "en" for the locale key and nothing for other keys. Writes and removals are dropped, so
// a read after a write still gives "en" and runs can't influence each other.
class NoStore : public LocalePreferenceStore {
 public:
  std::optional<QString> readString(const QString& key) const override {
    if (key == "locale") return QStringLiteral("en");
    return std::nullopt;
  }
  QCoro::Task<void> writeString(const QString&, const QString&) override { co_return; }
  QCoro::Task<void> remove(const QString&) override { co_return; }
};

// Supplies a user with three unread notifications without a request.
class User : public UserController {
 public:
  QCoro::Task<UserModel> build() override {
    UserModel u;
    u.notificationUnreadCount = 3;
    co_return u;
  }
};

// Builds a fresh container whose account, app info, locale store and user come from the fakes
// above, while the registry gets the real scaffold and views. Each call returns an independent
// container, so the mount benchmark can start every iteration from the same state.
std::shared_ptr<ProviderContainer> shellContainer() {
  auto c = std::make_shared<ProviderContainer>(std::vector<ProviderOverride>{
      authNotifierProvider.overrideWith([] { return std::make_shared<SignedIn>(); }),
      appInfoProvider.overrideWith([] { return std::make_shared<DevInfo>(); }),
      localePreferenceStoreProvider.overrideWith(
          [](Ref) { return std::static_pointer_cast<LocalePreferenceStore>(std::make_shared<NoStore>()); }),
      userControllerProvider.overrideWith([] { return std::make_shared<User>(); }),
      routerSplitTunnelingAvailableProvider.overrideWith([](Ref) { return false; }),
      routePageRegistryProvider.overrideWith([](Ref ref) {
        auto r = std::make_shared<RoutePageRegistry>();
        // As start-up registers them: the shell scaffold, then the shell's views.
        ProviderContainer* c = &ref.container();
        // The builder keeps a bare pointer to the container, so the container must outlive every
        // shell built through it.
        r->registerShellBuilder(
            [c](NavigationShell& shell) -> QWidget* { return new ShellScaffold(shell, ShellServices::fromContainer(*c)); });
        registerShellViews(*r, ref.container());
        return r;
      }),
  });
  // Start-up has loaded these before the root view mounts.
  c->read(authNotifierProvider);
  c->read(appInfoProvider);
  c->read(userControllerProvider);
  // The builds read above are coroutines; draining here lets them finish before a view asks for
  // their values.
  drainMicrotasks();
  return c;
}

// Event handlers can queue microtasks and microtasks can post events, so the queue is drained on
// both sides of event processing. One call makes one such pass and doesn't loop until everything
// is idle.
void settle() {
  drainMicrotasks();
  QApplication::processEvents();
  drainMicrotasks();
}

// Times construction, show, settling and one render of App. Making the container and tearing
// everything down happen while the timer is paused.
void BM_AppMountToFirstShellFrame(benchmark::State& state) {
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    auto container = shellContainer();
    state.ResumeTiming();
    {
      App app(*container);
      app.resize(1280, 800);
      app.show();
      settle();
      app.render(&frame);
      benchmark::DoNotOptimize(frame.constBits());
      // Paused before the closing brace, so that the destruction of App at the end of this scope
      // isn't measured.
      state.PauseTiming();
    }
    settle();
    // App was built on a reference to this container, so it is released only after App is gone and
    // the events left by its teardown have been handled.
    container.reset();
    state.ResumeTiming();
  }
  state.SetLabel("ms per mount = real time");
}
BENCHMARK(BM_AppMountToFirstShellFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The argument is the window width. Each iteration covers the switch, the settling after it and a
// full render.
void BM_BranchSwitch(benchmark::State& state) {
  auto container = shellContainer();
  App app(*container);
  app.resize(static_cast<int>(state.range(0)), 800);
  app.show();
  settle();
  NavigationShell* shell = app.router()->shell();
  // Both branches built once; a switch shows a kept stack.
  switchTab(1, *shell);
  settle();
  switchTab(0, *shell);
  settle();
  // Sized from the window, so the image follows the width argument.
  QImage frame(app.size(), QImage::Format_ARGB32_Premultiplied);
  // The preparation ended on branch 0, so the loop starts with 1 and then alternates 1, 0, 1, 0.
  // Starting with 0 would make the first iteration switch to the branch already shown.
  int next = 1;
  for (auto _ : state) {
    switchTab(next, *shell);
    settle();
    app.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
    next = 1 - next;
  }
  state.SetLabel("ms per switch and frame = real time");
}
// Desktop width (the rail follows the branch) and compact width (no rail).
BENCHMARK(BM_BranchSwitch)->Arg(1280)->Arg(800)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame of an unchanged shell, to tell the switch from the drawing.
void BM_ShellFrameOnly(benchmark::State& state) {
  // Mounting and settling are finished before the loop, which leaves only the render in the
  // timing.
  auto container = shellContainer();
  App app(*container);
  app.resize(1280, 800);
  app.show();
  settle();
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    app.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_ShellFrameOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, whose constructor picks the platform plugin. A value already
  // set in the environment is kept, so the benchmark can also run on a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
