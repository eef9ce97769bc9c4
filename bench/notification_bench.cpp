// The notification list on the UI thread: the first page of 50 replaced in
// the table until the list controller, watching it as the views do, holds
// the new list. p50_ms is the median of the iterations.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

#include "core/database/app_database.h"
#include "core/database/app_database_provider.h"
#include "core/database/pagination_metadata_dao.h"
#include "feature/notification/application/notification_service_impl.h"
#include "feature/notification/data/dao/notification_dao.h"
#include "feature/notification/data/repository/notification_repository_impl.h"
#include "feature/notification/presentation/controller/notification_controller.h"
#include "platform/async/microtask.h"

namespace {

using namespace zorva;

// Builds one page with ids seed * 100 + 1 to seed * 100 + 50: seed 0 gives 1 to 50, seed 1 gives
// 101 to 150. Pages thus never share an id, and the front id tells which page the controller
// holds.
std::vector<NotificationModel> firstPage(std::int64_t seed) {
  std::vector<NotificationModel> page;
  const QDateTime base = QDateTime::fromMSecsSinceEpoch(1'765'800'000'000);
  for (std::int64_t i = 1; i <= 50; ++i) {
    NotificationModel m;
    m.id = seed * 100 + i;
    m.userId = 42;
    const QString n = QString::number(m.id);
    m.content = {"通知 " + n, "Notice " + n, "通知 " + n, "Уведомление " + n};
    m.notificationType = enumByIndex<NotificationType>(static_cast<int>(i % 13));
    m.priority = NotificationPriority::normal;
    m.isRead = i % 3 == 0;
    if (m.notificationType == NotificationType::ticketReplied) m.ticketId = 40 + i;
    // One minute older per row, so the front record is the newest. The base is fixed, so all pages
    // carry the same times.
    m.createdAt = base.addSecs(-i * 60);
    m.updatedAt = m.createdAt;
    page.push_back(m);
  }
  return page;
}

QCoro::Task<bool> signedOut() { co_return false; }

void BM_NotificationPageReplaceUntilControllerHoldsIt(benchmark::State& state) {
  QTemporaryDir dir;
  auto database = std::make_shared<db::AppDatabase>(dir.filePath("qelt_client.sqlite").toStdString());
  NotificationDao dao(*database);
  // Stored before the controller starts, so that its first list is the page of seed 0.
  dao.saveNotifications(firstPage(0));
  db::PaginationMetadataDao(*database).saveMetadataNow("notifications", true);
  // Signed out: the controller's refresh on enter sends nothing.
  auto repository = std::make_shared<NotificationRepositoryImpl>(std::make_shared<NotificationApi>(nullptr),
                                                                 database, signedOut);
  auto service = std::make_shared<notification::NotificationServiceImpl>(repository);
  ProviderContainer container({
      db::appDatabaseProvider.overrideWithValue(database),
      notification::notificationServiceProvider.overrideWithValue(
          std::static_pointer_cast<notification::NotificationService>(service)),
  });
  // Keep this subscription in scope for the whole run; it is what keeps the controller watched
  // between reads.
  auto watching = container.listen(notificationControllerProvider, [](const auto&, const auto&) {});
  // Gives -1 while the list is loading, missing or empty, which matches no id made by firstPage().
  auto firstId = [&]() -> std::int64_t {
    const auto value = container.read(notificationControllerProvider);
    const auto* list = value.valueOrNull();
    return list && !list->empty() && !value.isLoading() ? list->front().id : -1;
  };
  // Waits for the stored page outside the measured loop, so start-up is not in the samples.
  while (firstId() != 1) {
    QCoreApplication::processEvents();
    drainMicrotasks();
  }
  std::vector<double> samples;
  std::int64_t seed = 0;
  for (auto _ : state) {
    // Made before the timer starts, so p50_ms leaves it out, while the library's own time per
    // iteration includes it.
    const auto page = firstPage(++seed);
    const std::int64_t expected = page.front().id;
    QElapsedTimer t;
    t.start();
    dao.saveNotifications(page);
    // Both queues are run in turn, as the new list may need microtasks as well as Qt events to
    // arrive. For seed 1 the loop ends when the front id is 101.
    while (firstId() != expected) {
      drainMicrotasks();
      QCoreApplication::processEvents();
    }
    samples.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::sort(samples.begin(), samples.end());
  // Takes the upper middle for an even count: with 4 samples, index 2.
  if (!samples.empty()) state.counters["p50_ms"] = samples[samples.size() / 2];
}
BENCHMARK(BM_NotificationPageReplaceUntilControllerHoldsIt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must exist before the benchmarks run, as they process Qt events.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
