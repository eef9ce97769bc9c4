// Frames of the application's components: a drag step of a 200-row snap
// view, one 240 px Lottie frame, and the gallery with the app sections.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "component/lottie/lottie_cache.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "core/theme/app_theme.h"
#include "foundation/theme/zorva_theme.h"
#include "gallery/zorva_ui_gallery_page.h"
#include "gen/assets.gen.h"
#include "screen/gallery/app_components_gallery.h"

using namespace zorva;

namespace {
// Both settings go to the one theme host of the process, so they stay in force for benchmarks that
// run later. The callers set them before they build a widget.
void useAppTheme() {
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
  ui::ZorvaThemeHost::instance().setDisableAnimations(true);
}
}  // namespace

static void BM_SnapViewDragFrame(benchmark::State& state) {
  useAppTheme();
  QeltSnapScrollViewParams p;
  p.title = "Notifications";
  p.onBack = [] {};
  for (int i = 0; i < 200; ++i) {
    auto* row = new QLabel(QString("Notification %1").arg(i));
    row->setFixedHeight(56);
    p.children.push_back(row);
  }
  QeltSnapScrollView view(p);
  view.resize(420, 860);
  view.show();
  QApplication::processEvents();
  // 200 rows of 56 px make about 11200 px of content, so offset 2000 is far from both ends and the
  // 300 px swing of the drag below stays clear of them.
  view.engine().jumpTo(2000);
  view.engine().beginDrag();
  QImage frame(420, 860, QImage::Format_ARGB32_Premultiplied);
  // Drawn once before timing, so that the work of a first paint is not counted.
  view.render(&frame);
  // The step count picks the direction: steps 0 to 49 move by -6 and steps 50 to 99 by 6, so the
  // drag is back where it began after 100 steps, however many iterations run.
  int step = 0;
  for (auto _ : state) {
    // One pointer move and the frame it makes.
    view.engine().updateDrag((step++ / 50) % 2 ? 6 : -6);
    view.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  view.engine().endDrag(0);
  state.SetLabel("ms per drag frame = real time");
}
BENCHMARK(BM_SnapViewDragFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Lottie240Frame(benchmark::State& state) {
  ensureAppAssets();
  auto composition = LottieCache::decode(assets::animation::noData.path);
  // Wraps at the frame count: with 90 frames, iteration 90 draws frame 0 again.
  int frame = 0;
  for (auto _ : state) {
    // A new frame each time: nothing comes from the last picture.
    QImage img = composition->render(frame++ % composition->frameCount(), QSize(240, 240));
    benchmark::DoNotOptimize(img.constBits());
  }
  state.SetLabel("ms per 240 px frame = real time");
}
BENCHMARK(BM_Lottie240Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_GalleryWithAppSectionsFrame(benchmark::State& state) {
  useAppTheme();
  registerAppComponentsGallery();
  ui::ZorvaUiGalleryPage page;
  page.resize(1280, 800);
  page.show();
  // The layout has to be done here, because the scroll offset below is computed from widget
  // positions.
  QApplication::processEvents();
  // Scrolled to the application's sections.
  if (QWidget* buttons = page.findChild<QWidget*>("app_gallery.buttons"))
    page.scrollArea()->verticalScrollBar()->setValue(buttons->mapTo(page.body(), QPoint(0, 0)).y());
  QApplication::processEvents();
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  page.render(&frame);
  for (auto _ : state) {
    page.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.SetLabel("ms per frame = real time");
}
BENCHMARK(BM_GalleryWithAppSectionsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so this must come first. A
  // value already in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
