// A warning log call on the UI thread: console line plus conversion and the
// start of the queue insert.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>

#include "core/logger/console_printer.h"
#include "core/logger/logger_controller.h"
#include "core/logger/remote/log_report_repository.h"
#include "core/logger/remote/persistent_remote_log_printer.h"
#include "platform/time/fake_clock.h"

namespace {

// Accepts each batch and finishes at once, so no network time enters the measurement.
class NoUpload : public zorva::ReportApi {
 public:
  QCoro::Task<> addClientLogsBatch(std::vector<zorva::ClientLogRequest>) override { co_return; }
};

// The library may call this function several times with growing iteration counts, so the logger,
// store and repository are built afresh on each call.
void BM_WarningLogCall(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name};
  static QCoreApplication app(argc, argv);
  // Lines are still formatted and written, but the speed of a terminal does not count.
  std::FILE* devnull = std::fopen("/dev/null", "w");
  auto controller =
      std::make_shared<zorva::LoggerController>(std::make_shared<zorva::ConsolePrinter>(devnull));
  auto store = std::make_shared<zorva::InMemoryPendingLogStore>();
  auto repository = std::make_shared<zorva::LogReportRepositoryImpl>(std::make_shared<NoUpload>(), store);
  zorva::FakeClock clock;
  controller->addPrinter(std::make_shared<zorva::PersistentRemoteLogPrinter>(
      [] { return QString("device"); }, [] { return std::optional<QString>("7"); }, repository, clock,
      [] { return std::optional<QString>("10.0"); }));
  // The level is below warning, so the measured call gets through to both printers.
  zorva::Logger::setPrinter(controller, zorva::LogLevel::info);
  zorva::Logger logger("NodeRepository");
  for (auto _ : state) logger.warning("Failed to refresh nodes on app resume: HttpFailure");
  // Detached before the stream is closed, since the console printer would otherwise still write to
  // it on a later log call.
  zorva::Logger::setPrinter(nullptr, zorva::LogLevel::all);
  std::fclose(devnull);
}
BENCHMARK(BM_WarningLogCall);

}  // namespace

// This main() makes no application object; BM_WarningLogCall does so itself.
BENCHMARK_MAIN();
