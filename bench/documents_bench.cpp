// Parsing and laying out the longest bundled document at the desktop width:
// the first time (fonts and text engines cold) and repeated; and a window
// resize through the document page, step by step to a width it had not had:
// the re-layout alone, and with the frame it draws.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QVBoxLayout>

#include "component/markdown/qelt_markdown.h"
#include "core/document/local_markdown_document_service.h"
#include "core/theme/app_theme.h"
#include "foundation/theme/zorva_theme.h"
#include "support/goal_reporter.h"

using namespace zorva;

namespace {

QString longestDocument() {
  QString longest;
  for (const char* stem : {"privacy-policies", "terms-of-use", "membership-terms-and-conditions",
                           "lucky-wheel-terms-and-conditions"}) {
    for (const char* suffix : {"en", "zh-hans", "zh-hant"}) {
      const QString text =
          LocalMarkdownDocumentService::loadAssetString(QStringLiteral("assets/markdown/%1_%2.md").arg(stem, suffix));
      if (text.size() > longest.size()) longest = text;
    }
  }
  return longest;
}

// Builds the view and lays it out at 1280 wide, as the dialog's content.
int layOut(const QString& text) {
  QeltMarkdownParams p;
  p.data = text;
  p.shrinkWrap = true;
  QeltMarkdown view(p);
  const int h = view.heightForWidth(1280);
  view.resize(1280, h);
  view.layout()->activate();
  return h;
}

// A drag between 1280 and 1000 wide, 4 px a step: 70 widths, more than any
// cache of widths keeps, so that every step is a new width.
int dragWidth(int step) {
  const int phase = step % 140;
  return 1280 - 4 * (phase < 70 ? phase : 140 - phase);
}

// The document page's view (its own scroll view) in a shown 1280x800 window.
struct ResizeWorld {
  explicit ResizeWorld(const QString& text) {
    window.resize(1280, 800);
    auto* l = new QVBoxLayout(&window);
    l->setContentsMargins(0, 0, 0, 0);
    QeltMarkdownParams p;
    p.data = text;
    l->addWidget(new QeltMarkdown(p, &window));
    window.show();
    QApplication::processEvents();
  }
  QWidget window;
};

}  // namespace

static void BM_DocumentFirstLayout(benchmark::State& state) {
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
  const QString text = longestDocument();
  for (auto _ : state) benchmark::DoNotOptimize(layOut(text));
}
// One iteration: the cold start is the figure.
BENCHMARK(BM_DocumentFirstLayout)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_DocumentRepeatedLayout(benchmark::State& state) {
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
  const QString text = longestDocument();
  layOut(text);
  for (auto _ : state) benchmark::DoNotOptimize(layOut(text));
}
BENCHMARK(BM_DocumentRepeatedLayout)->Unit(benchmark::kMillisecond);

// One step: the new width, and every layout request it causes handled; the
// frame is drawn outside the timing.
static void BM_DocumentResizeStepRelayout(benchmark::State& state) {
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
  ResizeWorld w(longestDocument());
  int step = 0;
  for (auto _ : state) {
    w.window.resize(dragWidth(++step), 800);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DocumentResizeStepRelayout)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step with its frame: the re-layout and the window drawn.
static void BM_DocumentResizeStepFrame(benchmark::State& state) {
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
  ResizeWorld w(longestDocument());
  QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
  int step = 0;
  for (auto _ : state) {
    w.window.resize(dragWidth(++step), 800);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w.window.render(&frame);
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(frame.constBits());
}
BENCHMARK(BM_DocumentResizeStepFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  zorva::bench::runWithGoals({
      {"BM_DocumentRepeatedLayout", "document built and laid out again", 4},
      {"BM_DocumentResizeStepRelayout/real_time", "document page re-layout per resize step", 4},
      {"BM_DocumentResizeStepFrame/real_time", "document page resize step with its frame (60 fps)",
       1000.0 / 60},
  });
  benchmark::Shutdown();
  return 0;
}
