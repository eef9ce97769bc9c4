// The membership views on the UI thread. The narrow purchase page (420 x 860):
// one scroll step, i.e. a new offset through the header and close-button
// effects, then the page drawn as one frame.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "core/preferences/shared_preferences_provider.h"
#include "core/theme/app_theme.h"
#include "feature/membership/presentation/purchase_bottom_sheet.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/scroll_view.h"

using namespace zorva;

namespace {

template <typename T>
T awaitTask(QCoro::Task<T> task) {
  std::optional<T> value;
  auto drive = [&value](QCoro::Task<T> t) -> QCoro::Task<> { value.emplace(co_await std::move(t)); };
  auto running = drive(std::move(task));
  while (!value) QApplication::processEvents();
  return std::move(*value);
}

struct PurchaseWorld {
  PurchaseWorld() {
    qputenv("XDG_CONFIG_HOME", dir.filePath("xdg").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    const QString prefs = dir.filePath("preferences.json");
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; })});
    awaitTask(readFuture(*container, sharedPreferencesProvider));
    window.resize(420, 860);
    setProviderScope(&window, container.get());
  }
  QTemporaryDir dir;
  std::unique_ptr<ProviderContainer> container;
  QWidget window;
};

}  // namespace

static void BM_NarrowPurchasePageScrollStep(benchmark::State& state) {
  PurchaseWorld w;
  auto* page = new PurchaseBottomSheet(*w.container, &w.window);
  page->resize(420, 860);
  w.window.show();
  // The scroll effects come in 100 ms after the first frame.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (!page->listenersInstalled() && std::chrono::steady_clock::now() < until)
    QApplication::processEvents();
  if (!page->listenersInstalled()) {
    state.SkipWithError("the scroll listeners did not come in");
    return;
  }
  auto& engine = page->scrollView()->engine();
  const double base = *page->headerBase();
  QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
  // Steps of 8 through the band where header and close button change.
  double offset = base - 24;
  for (auto _ : state) {
    offset += 8;
    if (offset > base + 72) offset = base - 24;
    engine.jumpTo(offset);
    QPainter p(&frame);
    page->render(&p);
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["header progress"] = page->headerProgress();
}
BENCHMARK(BM_NarrowPurchasePageScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
