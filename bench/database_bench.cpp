// Replacing a cached first page (50 rows plus its pagination metadata) in one
// transaction, and the watch re-emission that follows, both run on the UI
// thread. Wall time is what the UI thread waits; on a file it includes the
// disk syncs, so compare it on a quiet machine.
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/database/app_database.h"
#include "core/database/pagination_metadata_dao.h"

namespace {

using namespace zorva::db;

NotificationsCompanion notification(std::int64_t id, const QDateTime& now) {
  NotificationsCompanion n;
  n.id = id;
  n.userId = std::int64_t{1};
  n.content = std::string(R"({"zhHans":"通知","en":"Notice","zhHant":"通知","ru":"Уведомление"})");
  n.notificationType = std::int64_t{0};
  n.priority = std::int64_t{1};
  n.isRead = false;
  n.readAt = std::optional<QDateTime>();
  n.ticketId = std::optional<std::int64_t>();
  n.createdAt = now;
  n.updatedAt = now;
  return n;
}

void replacePage(AppDatabase& db, std::int64_t offset) {
  const QDateTime now = QDateTime::currentDateTime();
  db.transaction([&] {
    db.deleteWhere(notificationsTable());
    for (std::int64_t i = 0; i < 50; ++i) db.insert(notificationsTable(), notification(offset + i, now));
    PaginationMetadataDao(db).saveMetadataNow("notifications", true);
  });
}

void BM_ReplaceFirstPageWithMetadata(benchmark::State& state) {
  QTemporaryDir dir;
  AppDatabase db(dir.filePath("qelt_client.sqlite").toStdString());
  std::int64_t offset = 0;
  for (auto _ : state) replacePage(db, offset += 50);
}
BENCHMARK(BM_ReplaceFirstPageWithMetadata);

// The same page write under other journal settings, to show what the disk
// syncs cost: 0 = as opened (write-ahead log, synchronous NORMAL),
// 1 = write-ahead log with a sync per commit (FULL), 2 = SQLite's defaults
// (rollback journal, FULL).
void BM_ReplaceFirstPageByJournalSetting(benchmark::State& state) {
  QTemporaryDir dir;
  AppDatabase db(dir.filePath("qelt_client.sqlite").toStdString());
  db.userVersion();
  if (state.range(0) == 1) db.connection().exec("PRAGMA synchronous = FULL;");
  if (state.range(0) == 2) {
    db.connection().exec("PRAGMA journal_mode = DELETE;");
    db.connection().exec("PRAGMA synchronous = FULL;");
  }
  std::int64_t offset = 0;
  for (auto _ : state) replacePage(db, offset += 50);
}
BENCHMARK(BM_ReplaceFirstPageByJournalSetting)->Arg(0)->Arg(1)->Arg(2);

// The same without disk syncs: what the statements themselves cost.
void BM_ReplaceFirstPageInMemory(benchmark::State& state) {
  AppDatabase db(":memory:");
  std::int64_t offset = 0;
  for (auto _ : state) replacePage(db, offset += 50);
}
BENCHMARK(BM_ReplaceFirstPageInMemory);

void BM_ReplaceFirstPageAndWatchReemission(benchmark::State& state) {
  QTemporaryDir dir;
  AppDatabase db(dir.filePath("qelt_client.sqlite").toStdString());
  std::size_t seen = 0;
  auto subscription = db.watch<std::vector<Notification>>({"notifications"}, [&db] {
                          return db.select(notificationsTable());
                        }).listen([&seen](const std::vector<Notification>& rows) { seen += rows.size(); });
  std::int64_t offset = 0;
  for (auto _ : state) replacePage(db, offset += 50);
  benchmark::DoNotOptimize(seen);
  state.counters["rows_emitted"] = static_cast<double>(seen);
}
BENCHMARK(BM_ReplaceFirstPageAndWatchReemission);

}  // namespace

BENCHMARK_MAIN();
