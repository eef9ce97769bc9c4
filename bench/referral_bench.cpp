// The referral cache on the UI thread: replacing the stored first page
// (50 rows and the "referrals" bookkeeping) in one transaction, and the
// watch's re-emission after it (the query and mapping a watcher runs).
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/database/app_database.h"
#include "core/database/pagination_metadata_dao.h"
#include "feature/referral/data/referral_dao.h"

namespace {

using namespace zorva;

std::vector<ReferralModel> firstPage(std::int64_t seed) {
  std::vector<ReferralModel> page;
  for (std::int64_t i = 1; i <= 50; ++i) {
    std::optional<QString> avatar;
    if (i % 2) avatar = QStringLiteral("https://cdn.example.com/avatars/%1.png").arg(seed + i);
    page.push_back(
        {i, 1000 + seed + i, QStringLiteral("friend%1@example.com").arg(seed + i), 42, i % 3, avatar});
  }
  return page;
}

void BM_ReferralReplaceFirstPage(benchmark::State& state) {
  QTemporaryDir dir;
  db::AppDatabase database(dir.filePath("qelt_client.sqlite").toStdString());
  ReferralDao dao(database);
  db::PaginationMetadataDao metadata(database);
  std::int64_t seed = 0;
  const auto page = firstPage(seed);
  for (auto _ : state) {
    dao.saveReferrals(page);
    metadata.saveMetadataNow("referrals", true);
  }
}
BENCHMARK(BM_ReferralReplaceFirstPage)->Unit(benchmark::kMicrosecond);

// What one watcher costs after a replacement: the listener's emission of
// the re-read list, timed alone.
void BM_ReferralWatchReemit(benchmark::State& state) {
  QTemporaryDir dir;
  db::AppDatabase database(dir.filePath("qelt_client.sqlite").toStdString());
  ReferralDao dao(database);
  dao.saveReferrals(firstPage(0));
  std::size_t seen = 0;
  auto sub =
      dao.watchReferrals().listen([&](const std::vector<ReferralModel>& rows) { seen += rows.size(); });
  for (auto _ : state) {
    benchmark::DoNotOptimize(dao.getReferralsModel());
  }
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_ReferralWatchReemit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
