// From a tap on connect to the connected state, against a tunnel service
// that answers at once: the controller's and the container's own overhead.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "core/connectivity/connectivity_notifier.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/token_refresh_controller.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/toast/toasts.h"
#include "feature/tunnel/data/connection_node_source.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "platform/async/microtask.h"
#include "support/tunnel_bench_doubles.h"

namespace {

using namespace zorva;

// Answers with fixed values and never suspends, so no network or storage time enters the
// measurement.
class OneNode : public ConnectionNodeSource {
 public:
  QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() override {
    NodeModel n;
    n.id = 12;
    n.latitude = "35.68";
    n.longitude = "139.69";
    co_return Success(n);
  }
  Stream<Result<std::vector<NodeModel>>> watchNodeList() override { return {}; }
  QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() override {
    co_return Success(QStringLiteral("cn"));
  }
  QCoro::Task<Result<Unit>> refresh() override { co_return Success(Unit{}); }
};

// Runs microtasks and Qt events in turn, since either kind of work can queue the other. The
// condition is tested first, so one that already holds costs no round. The loop has no time limit:
// done must become true through work handled on this thread.
template <typename F>
void settleUntil(F done) {
  while (!done()) {
    drainMicrotasks();
    QCoreApplication::processEvents();
  }
}

void BM_ConnectToConnected(benchmark::State& state) {
  QTemporaryDir dir;
  const QString prefs = dir.filePath("preferences.json");
  // Kept in a variable of its own as well as in the container, because the loop pushes statuses
  // into it to undo each connection.
  auto tunnel = std::make_shared<bench::BenchTunnel>(true);
  ProviderContainer c({
      preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
      authNotifierProvider.overrideWith([] { return std::make_shared<bench::SignedIn>(); }),
      networkLinkMonitorProvider.overrideWithValue(std::make_shared<bench::Wired>()),
      connectionNodeSourceProvider.overrideWithValue(std::make_shared<OneNode>()),
      tokenRefreshControllerProvider.overrideWith([](Ref r) -> std::shared_ptr<TokenRefreshController> {
        return std::make_shared<bench::NoWarmup>(r, &Clock::system());
      }),
      singboxServiceProvider.overrideWithValue(std::static_pointer_cast<SingboxService>(tunnel)),
  });
  Logger::setPrinter(nullptr, LogLevel::off);
  // A missing value or a reload counts as connecting, so a wait for connected or disconnected
  // cannot end on a state that is still being built.
  auto status = [&c] {
    const auto v = c.read(connectionControllerProvider);
    return v.hasValue() && !v.isLoading() ? v.valueOrNull()->connectionStatus : CoreStatus::connecting;
  };
  // Preferences and connectivity have their values before status() reads the connection controller
  // for the first time, so their loading stays out of the timed part.
  settleUntil([&] { return c.read(sharedPreferencesProvider).hasValue(); });
  settleUntil([&] { return c.read(connectivityNotifierProvider).hasValue(); });
  settleUntil([&] { return status() == CoreStatus::disconnected; });
  auto controller = c.read(connectionControllerProvider.notifier());

  std::vector<double> micros;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    auto tap = controller->handleConnectionButtonTap();
    // Waits for the tap's task as well as the status, so that no work of one iteration runs on
    // into the next.
    settleUntil([&] { return status() == CoreStatus::connected && tap.isReady(); });
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    // Back to disconnected outside the timing. The wait matters: the next tap must find the
    // controller disconnected, not still connected from this round.
    state.PauseTiming();
    tunnel->status.add(CoreStatus::disconnected);
    settleUntil([&] { return status() == CoreStatus::disconnected; });
    state.ResumeTiming();
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    // Samples are sorted, so a percentile is an index: 200 samples give 100 for p50 and 198 for
    // p99, and a single sample gives 0 for both.
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}
BENCHMARK(BM_ConnectToConnected)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
