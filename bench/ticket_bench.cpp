// Support tickets on the UI thread: packing and hashing a diagnostic archive
// of 512 log lines (the work runs on a worker; the UI thread only waits, and
// the longest gap between its timer ticks shows whether it ever froze), and
// one emission of the ticket list watch with 50 tickets of 20 messages.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/database/app_database.h"
#include "feature/ticket/data/local/ticket_diagnostic_archive_service.h"
#include "feature/ticket/data/ticket_dao.h"

namespace {

using namespace zorva;

template <typename T>
T await(QCoro::Task<T> task) {
  QEventLoop loop;
  std::optional<T> value;
  std::exception_ptr error;
  auto drive = [&](QCoro::Task<T> t) -> QCoro::Task<> {
    try {
      value.emplace(co_await std::move(t));
    } catch (...) {
      error = std::current_exception();
    }
    loop.quit();
  };
  auto running = drive(std::move(task));
  if (!value && !error) loop.exec();
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

void awaitDone(QCoro::Task<> task) {
  QEventLoop loop;
  bool done = false;
  auto drive = [&](QCoro::Task<> t) -> QCoro::Task<> {
    co_await std::move(t);
    done = true;
    loop.quit();
  };
  auto running = drive(std::move(task));
  if (!done) loop.exec();
}

void BM_PackAndHash512Lines(benchmark::State& state) {
  QTemporaryDir dir;
  const AppDirectoriesData dirs{dir.path(), dir.path(), dir.path() + "/tmp", dir.path() + "/work"};
  QDir().mkpath(dirs.tempDir);
  QStringList lines;
  for (int i = 0; i < 512; ++i) {
    lines << QString("[INFO] 2024-05-01T10:00:%1 outbound proxy 10.0.%2.1:443 connected via node-%3 Bearer tok%4")
                 .arg(i % 60)
                 .arg(i % 255)
                 .arg(i)
                 .arg(i);
  }
  const TicketDiagnosticArchiveService service;
  qint64 longestGapUs = 0;
  std::vector<qint64> perRun;
  for (auto _ : state) {
    // A UI-thread tick every millisecond; the largest distance between ticks.
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longestGapUs = std::max<qint64>(longestGapUs, sinceTick.nsecsElapsed() / 1000);
      sinceTick.restart();
    });
    tick.start(1);
    const qint64 before = longestGapUs;
    longestGapUs = 0;
    sinceTick.restart();
    const auto archive = await(service.create(dirs, lines, 42));
    tick.stop();
    perRun.push_back(longestGapUs);
    longestGapUs = std::max(before, longestGapUs);
    state.PauseTiming();
    awaitDone(service.cleanup(archive));
    state.ResumeTiming();
  }
  std::sort(perRun.begin(), perRun.end());
  state.counters["longest_ui_gap_ms"] = static_cast<double>(longestGapUs) / 1000.0;
  if (!perRun.empty()) {
    state.counters["median_run_gap_ms"] = static_cast<double>(perRun[perRun.size() / 2]) / 1000.0;
    state.counters["p95_run_gap_ms"] = static_cast<double>(perRun[perRun.size() * 95 / 100]) / 1000.0;
  }
}
BENCHMARK(BM_PackAndHash512Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tick measurement while the UI thread does nothing for as long as
// one archive takes: the gaps that the machine itself causes.
void BM_UiGapBaseline(benchmark::State& state) {
  qint64 longestGapUs = 0;
  std::vector<qint64> perRun;
  for (auto _ : state) {
    QElapsedTimer sinceTick;
    qint64 runGap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      runGap = std::max<qint64>(runGap, sinceTick.nsecsElapsed() / 1000);
      sinceTick.restart();
    });
    QEventLoop loop;
    QTimer::singleShot(3, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    sinceTick.start();
    tick.start(1);
    loop.exec();
    perRun.push_back(runGap);
    longestGapUs = std::max(longestGapUs, runGap);
  }
  std::sort(perRun.begin(), perRun.end());
  state.counters["longest_ui_gap_ms"] = static_cast<double>(longestGapUs) / 1000.0;
  state.counters["median_run_gap_ms"] = static_cast<double>(perRun[perRun.size() / 2]) / 1000.0;
  state.counters["p95_run_gap_ms"] = static_cast<double>(perRun[perRun.size() * 95 / 100]) / 1000.0;
}
BENCHMARK(BM_UiGapBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(260);

void BM_WatchTicketsEmission50x20(benchmark::State& state) {
  QTemporaryDir dir;
  db::AppDatabase database(dir.filePath("qelt_client.sqlite").toStdString());
  TicketDao dao(database);
  std::vector<TicketModel> tickets;
  std::int64_t messageId = 1;
  for (int t = 1; t <= 50; ++t) {
    TicketModel ticket;
    ticket.id = t;
    ticket.userId = 42;
    ticket.issueType = IssueType::connection;
    ticket.createdAt = QDateTime::fromSecsSinceEpoch(1'714'550'000 + t);
    ticket.updatedAt = ticket.createdAt;
    for (int m = 0; m < 20; ++m) {
      TicketMessageModel message;
      message.id = messageId++;
      message.content = "A reply of ordinary length about the connection dropping every few minutes.";
      message.senderType = m % 2 ? SenderType::support : SenderType::user;
      message.createdAt = ticket.createdAt.addSecs(m);
      ticket.messages.push_back(message);
    }
    tickets.push_back(ticket);
  }
  dao.saveTickets(tickets);
  std::size_t seen = 0;
  for (auto _ : state) {
    // A new listener gets the current result at once: one emission, built
    // with one query for the list and one per ticket.
    auto subscription = dao.watchTickets().listen([&](const std::vector<TicketModel>& list) { seen = list.size(); });
    benchmark::DoNotOptimize(seen);
  }
  if (seen != 50) state.SkipWithError("the watch did not emit 50 tickets");
}
BENCHMARK(BM_WatchTicketsEmission50x20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
