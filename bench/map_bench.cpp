// The home map at 1280x800 with the built-in tiles and their labels (decoded
// and cached before timing) and the real markers layer over it, showing all
// 200 city markers of a 200-node list, along a fixed pan and zoom path.
// Frames are rendered the way the window paints the map and its layer; a
// camera change alone (the UI thread's share of a gesture step: constraint,
// listeners, markers moved) is timed on its own, and so is the one smoothed
// frame the map paints once a move has settled.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/connectivity/connectivity_notifier.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/token_refresh_controller.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/theme/app_theme.h"
#include "feature/connection/presentation/ui/qelt_markers_layer.h"
#include "feature/map_theme/presentation/active_map_tile_layers.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/tunnel/data/connection_node_source.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/async/microtask.h"
#include "support/tunnel_bench_doubles.h"
#include "platform/map/map_tile_cache.h"
#include "platform/map/map_view.h"

namespace zorva {
namespace {

// Reports a default NodeModel as the current node; the nodes for the markers come from
// TwoHundredNodes instead.
class NoActiveNode : public ConnectionNodeSource {
 public:
  QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() override {
    co_return Success(NodeModel{});
  }
  Stream<Result<std::vector<NodeModel>>> watchNodeList() override { return {}; }
  QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() override {
    co_return Success(QStringLiteral("cn"));
  }
  QCoro::Task<Result<Unit>> refresh() override { co_return Success(Unit{}); }
};

// 200 nodes, each in a city of its own, four cities to a country, spread
// over the inhabited latitudes.
class TwoHundredNodes : public NodeService {
 public:
  TwoHundredNodes() {
    std::vector<NodeGroup> cityGroups, countryGroups;
    std::vector<NodeModel> all, country;
    for (int i = 0; i < 200; ++i) {
      NodeModel n;
      n.id = i + 1;
      n.name = QStringLiteral("Node %1").arg(i + 1);
      // Four nodes in a row share a code, padded to two digits: i = 7 gives 7 / 4 = 1, so C01. The
      // 200 nodes make 50 countries, C00 to C49.
      n.countryCode = QStringLiteral("C%1").arg(i / 4, 2, 10, QLatin1Char('0'));
      n.city = QStringLiteral("City %1").arg(i);
      // Latitudes fall in -40 to 60 and longitudes in -170 to 170. For i = 10 the remainders are
      // 73 and 31, which gives 33 and -139. No latitude repeats within 200 nodes, so no two
      // markers share a position.
      const double lat = -40 + std::fmod(i * 7.3, 100.0), lng = -170 + std::fmod(i * 37.1, 340.0);
      n.latitude = QString::number(lat);
      n.longitude = QString::number(lng);
      // Nodes 0, 9, 18 and so on up to 198 are grey: 23 grey and 177 green.
      n.color = i % 9 == 0 ? NodeStatusColor::grey : NodeStatusColor::green;
      all.push_back(n);
      country.push_back(n);
      cityGroups.push_back(NodeGroup::city({n.city, {lat, lng}, n.countryCode, {n}, n.color}));
      // Closes a country at its fourth city and places it at that city's position. 200 divides by
      // 4, so no node is left over after the loop; another node count would need a multiple of 4
      // too.
      if (country.size() == 4) {
        countryGroups.push_back(
            NodeGroup::country({{lat, lng}, n.countryCode, country, NodeStatusColor::green}));
        country.clear();
      }
    }
    // Added before anyone can listen, so the controllers have to be of a kind that gives a late
    // listener the last value.
    list.add(Success(all));
    cities.add(Success(cityGroups));
    countries.add(Success(countryGroups));
  }
  // Not a coroutine, so the exception leaves the call itself and not a task awaited later: a
  // benchmark that starts to need this shows it at once.
  QCoro::Task<Result<ServerModel>> getActiveServerConfig(bool) override { throw std::logic_error("unused"); }
  QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() override {
    co_return Success(NodeModel{});
  }
  QCoro::Task<Result<Unit>> refresh(bool) override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> refreshIfNeeded() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> clearSessionCache() override { co_return Success(Unit{}); }
  Stream<Result<std::vector<NodeModel>>> watchNodeList() override { return list.stream(); }
  Stream<Result<std::vector<NodeGroup>>> watchNodeCityGroups() override { return cities.stream(); }
  Stream<Result<std::vector<NodeGroup>>> watchNodeCountryGroups() override { return countries.stream(); }
  QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() override {
    co_return Success(QStringLiteral("cn"));
  }

  StreamController<Result<std::vector<NodeModel>>> list{StreamKind::latestValue};
  StreamController<Result<std::vector<NodeGroup>>> cities{StreamKind::latestValue};
  StreamController<Result<std::vector<NodeGroup>>> countries{StreamKind::latestValue};
};

// For places with no condition to wait on. A microtask can post an event and an event can queue a
// microtask, so one round may not be enough; the count of 20 keeps it finite.
void settle() {
  for (int i = 0; i < 20; ++i) {
    drainMicrotasks();
    QCoreApplication::processEvents();
  }
}

// Members are initialised in the order they are declared, not as listed here. The container's
// overrides copy the tunnel and nodes pointers, and the map takes the cache, so those three must
// stay declared ahead of their users.
struct BenchMap {
  BenchMap()
      : container({
            preferencesFilePathProvider.overrideWith(
                [this](Ref) { return dir.filePath("preferences.json"); }),
            authNotifierProvider.overrideWith([] { return std::make_shared<bench::SignedIn>(); }),
            networkLinkMonitorProvider.overrideWithValue(std::make_shared<bench::Wired>()),
            connectionNodeSourceProvider.overrideWithValue(std::make_shared<NoActiveNode>()),
            tokenRefreshControllerProvider.overrideWith([](Ref r) -> std::shared_ptr<TokenRefreshController> {
              return std::make_shared<bench::NoWarmup>(r, &Clock::system());
            }),
            singboxServiceProvider.overrideWithValue(std::static_pointer_cast<SingboxService>(tunnel)),
            nodeServiceProvider.overrideWithValue(std::static_pointer_cast<NodeService>(nodes)),
            translationsProvider.overrideWith([](Ref) { return buildTranslations(AppLocale::en); }),
        }),
        map({}, cache) {
    Logger::setPrinter(nullptr, LogLevel::off);
    // Comes before the tile layers are set, whose paths lie in the built-in tiles.
    registerBuiltInMapTiles();
    ui::ZorvaTheme::attach(
        &map, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    // The built-in theme as the theme controller gives it: tiles, then labels.
    map.setTileLayers({MapTileLayer{QStringLiteral("assets/maps/mapDynamicSummer/{z}/{x}/{y}.webp")},
                       MapTileLayer{QStringLiteral("assets/maps/font/mapDynamicSummer/en/{z}/{x}/{y}.png")}});
    map.resize(1280, 800);
    settle();
    // City level: every node has a marker of its own.
    container.read(mapZoomNotifierProvider.notifier())->updateZoom(4.0);
    layer = new QeltMarkersLayer(container, map);
    map.show();
    settle();
    // Only a message: the run goes on, but with another count its figures belong to a different
    // scene.
    if (layer->markerCount() != 200) std::fprintf(stderr, "map_bench: %d markers\n", layer->markerCount());
    // Warm the cache: every tile of the path decoded before timing.
    for (int round = 0; round < 3; ++round) {
      // Moving alone does not paint, so each step is also drawn, which makes the map ask for the
      // tiles it needs there. The later rounds go over the path again with what the earlier ones
      // loaded.
      for (const auto& step : path()) {
        map.move(step.first, step.second);
        frame();
      }
      // Loads finish while events are handled. The limit of 10 seconds a round keeps a tile that
      // never arrives from hanging the set-up.
      QElapsedTimer wait;
      wait.start();
      while (cache.pendingLoads() > 0 && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settle();
  }
  // Render with its default flags draws child widgets too, so the markers are part of this frame.
  // The painter ends on return, before the next frame opens one on the same image.
  void frame() {
    QPainter p(&target);
    map.render(&p);
  }
  int shownMarkers() const {
    int n = 0;
    for (int i = 0; i < layer->markerCount(); ++i) n += layer->isMarkerShown(i);
    return n;
  }
  // Dividing by 119 makes t run from exactly 0 to 1 over 120 steps. The centre goes from (-5, -80)
  // to (35, 120), while the zoom rises from 2.43 to about 4.83 half way and falls back. Callers
  // that wrap around jump from the last point to the first in one step.
  static std::vector<std::pair<GeoPoint, double>> path() {
    std::vector<std::pair<GeoPoint, double>> steps;
    for (int i = 0; i < 120; ++i) {
      const double t = i / 119.0;
      steps.push_back({{-5 + 40 * t, -80 + 200 * t}, 2.43 + 2.4 * std::sin(t * M_PI)});
    }
    return steps;
  }

  QTemporaryDir dir;
  std::shared_ptr<bench::BenchTunnel> tunnel = std::make_shared<bench::BenchTunnel>();
  std::shared_ptr<TwoHundredNodes> nodes = std::make_shared<TwoHundredNodes>();
  ProviderContainer container;
  MapTileCache cache{256ll * 1024 * 1024};
  MapView map;
  QeltMarkersLayer* layer = nullptr;
  QImage target{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

// Built on first use, when QApplication already exists, and shared by the benchmarks after that.
// It is never deleted, so no widget is destroyed after the application object. The camera stays
// where the previous benchmark left it.
BenchMap& benchMap() {
  static BenchMap* m = new BenchMap;
  return *m;
}

// Sorts the caller's samples in place and needs at least one. 240 samples give index 120 for p50
// and 237 (from 237.6) for p99.
void percentiles(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
}

void BM_HomeMapFrame(benchmark::State& state) {
  BenchMap& m = benchMap();
  const auto steps = BenchMap::path();
  std::vector<double> ms;
  size_t i = 0, shown = 0;
  for (auto _ : state) {
    const auto& step = steps[i++ % steps.size()];
    QElapsedTimer t;
    t.start();
    m.map.move(step.first, step.second);
    m.frame();
    ms.push_back(t.nsecsElapsed() / 1e6);
    // Counted after the sample is taken, so the percentiles leave it out, though the library's own
    // time per iteration includes it.
    shown += m.shownMarkers();
  }
  percentiles(state, ms);
  state.counters["markers"] = m.layer->markerCount();
  state.counters["shown_avg"] = double(shown) / ms.size();
}
// 600 iterations are five full passes over the 120 steps, so every step weighs the same.
BENCHMARK(BM_HomeMapFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

// The render flags leave out DrawChildren, so child widgets are not painted. Compared with
// BM_HomeMapFrame, which draws the same path, this shows what the markers add.
void BM_TilesOnlyFrame(benchmark::State& state) {
  BenchMap& m = benchMap();
  const auto steps = BenchMap::path();
  std::vector<double> ms;
  size_t i = 0;
  for (auto _ : state) {
    const auto& step = steps[i++ % steps.size()];
    QElapsedTimer t;
    t.start();
    QPainter p(&m.target);
    m.map.move(step.first, step.second);
    // Only the map's own painting.
    m.map.render(&p, {}, {}, QWidget::DrawWindowBackground);
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  percentiles(state, ms);
}
BENCHMARK(BM_TilesOnlyFrame)->Iterations(240)->Unit(benchmark::kMillisecond);

// The one smooth frame after a gesture ends (scaled tiles filtered).
void BM_SettledFrame(benchmark::State& state) {
  BenchMap& m = benchMap();
  const auto steps = BenchMap::path();
  std::vector<double> ms;
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // 7 and 120 have no common factor, so the 40 iterations visit 40 different steps spread over
    // the path: 0, 7, 14 up to 119, then 6, 13 and on.
    const auto& step = steps[(i++ * 7) % steps.size()];
    m.map.move(step.first, step.second);
    while (m.map.isMoving()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The wait for the move to settle is over here, so what is timed is the drawing alone.
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    m.frame();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  percentiles(state, ms);
}
BENCHMARK(BM_SettledFrame)->Iterations(40)->Unit(benchmark::kMillisecond);

// No events are handled in the loop, so a repaint that a move asks for is neither drawn nor timed.
void BM_CameraChange(benchmark::State& state) {
  BenchMap& m = benchMap();
  const auto steps = BenchMap::path();
  std::vector<double> ms;
  size_t i = 0;
  for (auto _ : state) {
    const auto& step = steps[i++ % steps.size()];
    QElapsedTimer t;
    t.start();
    m.map.move(step.first, step.second);
    // Nanoseconds to milliseconds. The counters stay in ms while the library's column is in
    // microseconds: 0.05 in p50_ms is 50 there.
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  percentiles(state, ms);
}
BENCHMARK(BM_CameraChange)->Iterations(2400)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorva

int main(int argc, char** argv) {
  // Replaces any platform set in the environment, and must run before QApplication reads it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
