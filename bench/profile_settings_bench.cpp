// The settings pane and the split-tunnelling rules list on the UI thread:
// one map-theme download-progress event through the pane (the progress
// toast's new text and the repaint of what changed in the 1280x800 window),
// and the rules list of 100 rules built and drawn.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "core/preferences/shared_preferences_provider.h"
#include "core/theme/app_theme.h"
#include "feature/split_tunneling/presentation/split_tunneling_controller.h"
#include "feature/split_tunneling/presentation/view/split_tunneling_page.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/router/router.h"
#include "platform/time/clock.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/toast_layer.h"
#include "screen/page/desktop_map_theme_section.h"
#include "screen/page/desktop_profile_settings.h"
#include "support/goal_reporter.h"

using namespace zorva;

namespace {

template <typename T>
T await(QCoro::Task<T> task) {
  std::optional<T> value;
  auto drive = [&value](QCoro::Task<T> t) -> QCoro::Task<> { value.emplace(co_await std::move(t)); };
  auto running = drive(std::move(task));
  while (!value) QApplication::processEvents();
  return std::move(*value);
}

// Also deletes what was handed to deleteLater, as the application's event
// loop does: processEvents() outside a running loop never does, so every
// view replaced in a run would stay alive and the heap grow with each one.
void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct World {
  World() {
    qputenv("XDG_CONFIG_HOME", dir.filePath("xdg").toUtf8());
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    const QString prefs = dir.filePath("preferences.json");
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        settingsMapThemeCatalogueProvider.overrideWith([](Ref) -> QCoro::Task<std::vector<MapThemeCatalogueEntry>> {
          co_return std::vector<MapThemeCatalogueEntry>{{"mapDynamicSummer", "Summer Breeze", ""},
                                                        {"mapDark", "Polar Night", ""},
                                                        {"mapIsland", "Dream Island", ""},
                                                        {"mapSummerPink", "Vibrant Summer", ""}};
        })});
    await(readFuture(*container, sharedPreferencesProvider));
    window.resize(1280, 800);
    ui::ZorvaTheme::attach(&window, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    setProviderScope(&window, container.get());
    ToastLayer::install(&window, Clock::system());
    window.show();
  }
  QTemporaryDir dir;
  std::unique_ptr<ProviderContainer> container;
  QWidget window;
  Router router{RouterConfig{}};
};

// Counts the paints of the progress toast's text, to show that each measured
// event reached the screen.
class ToastTextPaints : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("message")) ++paints;
    return false;
  }
};

}  // namespace

static void BM_SettingsPaneDownloadProgressEvent(benchmark::State& state) {
  World w;
  auto* pane = new DesktopProfileSettings(*w.container, w.router, &w.window);
  pane->setGeometry(0, 0, 1280, 800);
  pane->show();
  settle();
  settingsMapThemeDownloadProvider.set(*w.container, MapThemeDownload{"mapDark", 0.0});
  settle();
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  ToastTextPaints paints;
  QApplication::instance()->installEventFilter(&paints);
  int step = 0;
  for (auto _ : state) {
    settingsMapThemeDownloadProvider.set(*w.container, MapThemeDownload{"mapDark", (++step % 100) / 100.0});
    // The event, the toast's update and the repaint of what changed in the
    // shown 1280x800 window.
    settle();
  }
  QApplication::instance()->removeEventFilter(&paints);
  state.counters["text_paints_per_event"] =
      benchmark::Counter(double(paints.paints) / double(state.iterations()));
  w.window.render(&frame);
  benchmark::DoNotOptimize(frame.constBits());
  state.SetLabel("ms per progress event incl. its repaint");
}
BENCHMARK(BM_SettingsPaneDownloadProgressEvent)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_SplitRulesListOf100Built(benchmark::State& state) {
  World w;
  auto controller = w.container->read(splitTunnelingControllerProvider.notifier());
  await(readFuture(*w.container, splitTunnelingControllerProvider));
  for (int i = 0; i < 90; ++i) {
    SplitTunnelingRule rule;
    rule.domainOrIp = QString("host%1.example.org").arg(i);
    rule.note = QString("Rule %1").arg(i);
    await(controller->saveRule(rule));
  }
  auto* page = new SplitTunnelingPage(*w.container, [] {}, &w.window);
  page->setGeometry(0, 0, 1280, 800);
  page->show();
  settle();
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  const auto rules = w.container->read(splitTunnelingControllerProvider).valueOrNull()->rules.size();
  for (auto _ : state) {
    page->manageRules();  // builds the list of every rule
    settle();               // lays it out and paints it in the shown window
    state.PauseTiming();
    page->leaveManageRules();
    settle();
    state.ResumeTiming();
  }
  w.window.render(&frame);
  benchmark::DoNotOptimize(frame.constBits());
  state.SetLabel(QString("%1 rules; ms per list build incl. its first paint").arg(rules).toStdString());
}
BENCHMARK(BM_SplitRulesListOf100Built)->Unit(benchmark::kMillisecond)->UseRealTime();

// For scale: a full 1280x800 redraw of the settings pane into an image.
static void BM_SettingsPaneFullFrame(benchmark::State& state) {
  World w;
  auto* pane = new DesktopProfileSettings(*w.container, w.router, &w.window);
  pane->setGeometry(0, 0, 1280, 800);
  pane->show();
  settle();
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    w.window.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_SettingsPaneFullFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  zorva::bench::runWithGoals({
      {"BM_SplitRulesListOf100Built/real_time", "split-tunnelling list of 100 rules with its first paint", 5},
  });
  return 0;
}
