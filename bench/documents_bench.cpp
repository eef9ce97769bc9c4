// Parsing and laying out the longest bundled document at the desktop width:
// the first time (fonts and text engines cold) and repeated.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLayout>

#include "component/markdown/qelt_markdown.h"
#include "core/document/local_markdown_document_service.h"
#include "core/theme/app_theme.h"
#include "foundation/theme/zorva_theme.h"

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

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
