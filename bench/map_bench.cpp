// The home map at 1280x800 with the built-in tiles (decoded and cached
// before timing) and 200 markers, along a fixed pan and zoom path. Frames
// are rendered the way the window would paint them; a camera change alone
// (the UI thread's share of a gesture step: constraint, listeners, markers
// moved) is timed on its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/theme/app_theme.h"
#include "feature/map_theme/presentation/active_map_tile_layers.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/map/map_tile_cache.h"
#include "platform/map/map_view.h"
#include "view/component/row/qelt_marker_button.h"

namespace zorva {
namespace {

struct BenchMap {
  BenchMap() : map({}, cache) {
    registerBuiltInMapTiles();
    ui::ZorvaTheme::attach(&map, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    map.setTileLayers({MapTileLayer{QStringLiteral("assets/maps/mapDynamicSummer/{z}/{x}/{y}.webp")}});
    map.resize(1280, 800);
    // 200 markers spread over the inhabited latitudes.
    for (int i = 0; i < 200; ++i) {
      points.push_back({-40 + std::fmod(i * 7.3, 100.0), -170 + std::fmod(i * 37.1, 340.0)});
      QeltMarkerButtonParams p;
      p.nodeCount = 1 + i % 4;
      p.isBusy = i % 9 == 0;
      markers.push_back(new QeltMarkerButton(p, &map));
    }
    map.addCameraListener([this] { place(); });
    map.show();
    // Warm the cache: every tile of the path decoded before timing.
    for (int round = 0; round < 3; ++round) {
      for (const auto& step : path()) {
        map.move(step.first, step.second);
        frame();
      }
      QElapsedTimer wait;
      wait.start();
      while (cache.pendingLoads() > 0 && wait.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }
  void place() {
    for (size_t i = 0; i < markers.size(); ++i) {
      const QPointF at = map.screenPoint(points[i]);
      const QRect r(int(at.x()) - 17, int(at.y()) - 17, 34, 34);
      markers[i]->setGeometry(r);
      // As the markers layer does: what lies off the map is not drawn.
      markers[i]->setVisible(r.intersects(map.rect()));
    }
  }
  void frame() {
    QPainter p(&target);
    map.render(&p);
  }
  static std::vector<std::pair<GeoPoint, double>> path() {
    std::vector<std::pair<GeoPoint, double>> steps;
    for (int i = 0; i < 120; ++i) {
      const double t = i / 119.0;
      steps.push_back({{-5 + 40 * t, -80 + 200 * t}, 2.43 + 2.4 * std::sin(t * M_PI)});
    }
    return steps;
  }

  MapTileCache cache{256ll * 1024 * 1024};
  MapView map;
  std::vector<GeoPoint> points;
  std::vector<QeltMarkerButton*> markers;
  QImage target{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

BenchMap& benchMap() {
  static BenchMap* m = new BenchMap;
  return *m;
}

void BM_HomeMapFrame(benchmark::State& state) {
  BenchMap& m = benchMap();
  const auto steps = BenchMap::path();
  std::vector<double> ms;
  size_t i = 0;
  for (auto _ : state) {
    const auto& step = steps[i++ % steps.size()];
    QElapsedTimer t;
    t.start();
    m.map.move(step.first, step.second);
    m.frame();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
}
BENCHMARK(BM_HomeMapFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_TilesOnlyFrame(benchmark::State& state) {
  BenchMap& m = benchMap();
  for (auto* marker : m.markers) marker->hide();
  const auto steps = BenchMap::path();
  size_t i = 0;
  for (auto _ : state) {
    const auto& step = steps[i++ % steps.size()];
    QPainter p(&m.target);
    m.map.move(step.first, step.second);
    // Only the map's own painting.
    m.map.render(&p, {}, {}, QWidget::DrawWindowBackground);
  }
  m.place();
}
BENCHMARK(BM_TilesOnlyFrame)->Iterations(240)->Unit(benchmark::kMillisecond);

void BM_CameraChange(benchmark::State& state) {
  BenchMap& m = benchMap();
  const auto steps = BenchMap::path();
  size_t i = 0;
  for (auto _ : state) {
    const auto& step = steps[i++ % steps.size()];
    m.map.move(step.first, step.second);
  }
}
BENCHMARK(BM_CameraChange)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorva

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
