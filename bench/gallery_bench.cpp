// Renders the whole component gallery into a 1280x800 frame.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include "gallery/zorva_ui_gallery_page.h"

static void BM_GalleryFrame(benchmark::State& state) {
  zorva::ui::ZorvaUiGalleryPage page;
  page.resize(1280, 800);
  page.show();
  // Handles the show and layout events now, so that the loop times painting and not the page's
  // first layout.
  QApplication::processEvents();
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  page.render(&frame);  // warm the icon and glyph caches
  for (auto _ : state) {
    page.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.SetLabel("ms per frame = real time");
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed, which is when Qt loads its platform plugin. A
  // platform chosen in the environment is left as it is.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
