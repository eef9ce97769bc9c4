// Start to a usable signed-in home: the program's window and start-up
// sequence, signed in (the tokens the fake backend accepts, in memory),
// against the backend and tunnel service that the environment names (as
// scripts/run-dev.sh sets them). Times, from the window first shown, the map
// with its tiles decoded, its markers and the server list on screen, in a
// window nearly filling a 1280x800 screen.
//
// Prints one line, "home_probe: " and JSON, among the program's log on
// standard output; scripts/start-probe.py runs it and takes medians.
#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

#include "app_entry.h"
#include "bootstrap/bootstrap.h"
#include "bootstrap/program_root_view.h"
#include "core/app_info/build_settings.h"
#include "core/secure_storage/secure_storage.h"
#include "feature/connection/presentation/ui/qelt_markers_layer.h"
#include "host_window.h"
#include "platform/map/map_tile_cache.h"
#include "platform/map/map_view.h"

namespace {

using namespace zorva;

QCoro::Task<> start(EngineHost* host, std::shared_ptr<ISecureStorage> storage) {
  Bootstrap::Hooks hooks;
  hooks.makeRootView = programRootView;
  hooks.extraOverrides.push_back(secureStorageProvider.overrideWithValue(std::move(storage)));
  try {
    co_await Bootstrap::lazyBootstrap(*host, environmentFromString(BuildSettings::environment()),
                                      std::move(hooks));
  } catch (...) {
    std::fprintf(stderr, "home_probe: start-up failed\n");
    QCoreApplication::exit(1);
  }
}

struct Milestones {
  double shown = -1;
  double tiles = -1;
  double markers = -1;
  double servers = -1;
};

// The map's widgets carry no meta-object of their own, so findChildren<T>
// would give any widget: picked by their C++ type instead.
template <typename T>
std::vector<T*> widgetsOf(QWidget* root) {
  std::vector<T*> found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
  }
  return found;
}

bool tilesShown(QWidget* root) {
  const auto maps = widgetsOf<MapView>(root);
  MapView* map = maps.empty() ? nullptr : maps.front();
  auto container = Bootstrap::container();
  if (!map || !map->isVisible() || !map->isReady() || map->tileLayers().empty() || !container) return false;
  auto cache = container->read(mapTileCacheProvider);
  return cache->bytes() > 0 && cache->pendingLoads() == 0;
}

bool markersShown(QWidget* root) {
  for (auto* layer : widgetsOf<QeltMarkersLayer>(root)) {
    if (!layer->isVisible()) continue;
    for (int i = 0; i < layer->markerCount(); ++i) {
      if (layer->isMarkerShown(i)) return true;
    }
  }
  return false;
}

bool serversShown(QWidget* root) {
  static const QRegularExpression group(QStringLiteral("^desktop_server_group\\."));
  for (QWidget* w : root->findChildren<QWidget*>(group)) {
    if (w->isVisible()) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  QApplication application(argc, argv);

  auto storage = std::make_shared<InMemorySecureStorage>();
  // Nothing in the store waits: both writes are done on return.
  storage->write(QStringLiteral("accessToken"), QStringLiteral("access-0"));
  storage->write(QStringLiteral("refreshToken"), QStringLiteral("refresh-0"));

  runner::HostWindow window({});
  Milestones m;
  QObject::connect(&window, &runner::HostWindow::firstShown, [&] { m.shown = clock.nsecsElapsed() / 1e6; });
  if (!window.create([storage, &window](EngineHost& host) {
        // Wide enough for the desktop home, whose server list sits beside the
        // map (the default size shows it in a sheet under the connection
        // card); set before the window shows.
        window.resize(1260, 780);
        start(&host, storage);
      }))
    return 1;

  const auto report = [&](bool ok) {
    const auto after = [&m](double t) { return t < 0 ? -1.0 : t - m.shown; };
    std::printf(
        "home_probe: {\"ok\": %s, \"shown_ms\": %.2f, \"tiles_ms\": %.2f, \"markers_ms\": %.2f, "
        "\"servers_ms\": %.2f, "
        "\"home_ms\": %.2f}\n",
        ok ? "true" : "false", m.shown, after(m.tiles), after(m.markers), after(m.servers),
        ok ? std::max({m.tiles, m.markers, m.servers}) - m.shown : -1.0);
    std::fflush(stdout);
  };
  // Checked on every turn of the event loop that the checks leave idle.
  QTimer check;
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, [&] {
    QWidget* root = window.rootView();
    if (m.shown < 0 || !root) return;
    const double now = clock.nsecsElapsed() / 1e6;
    if (m.tiles < 0 && tilesShown(root)) m.tiles = now;
    if (m.markers < 0 && markersShown(root)) m.markers = now;
    if (m.servers < 0 && serversShown(root)) m.servers = now;
    if (m.tiles >= 0 && m.markers >= 0 && m.servers >= 0) {
      check.stop();
      report(true);
      QCoreApplication::exit(0);
    }
  });
  check.start();
  QTimer::singleShot(20'000, [&] {
    report(false);
    QCoreApplication::exit(1);
  });
  const int code = application.exec();
  // As the program ends: the app's code goes while the window stands.
  appShutdown(window);
  return code;
}
