// The membership history on the UI thread: replacing the cached first page
// (50 rows and its pagination metadata) with the table watch's re-emission,
// and one emission of the history merging the cached rows with many further
// records under a tab filter.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/database/app_database.h"
#include "core/database/pagination_metadata_dao.h"
#include "feature/membership/data/membership_balance_change_dao.h"
#include "feature/membership/presentation/membership_balance_change_controller.h"

namespace {

using namespace zorva;

MembershipBalanceChangeModel record(std::int64_t id) {
  MembershipBalanceChangeModel m;
  m.id = id;
  m.userId = 42;
  m.membershipTypeName = MembershipTypeName::proM1;
  m.lineType = static_cast<LineType>(id % 3);
  m.source = Source::paid;
  m.durationDisplay = QStringLiteral("30 days");
  m.durationSeconds = 2592000;
  m.transactionId = 1000 + id;
  m.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + id * 1000, Qt::UTC);
  return m;
}

std::vector<MembershipBalanceChangeModel> records(std::int64_t from, std::int64_t count) {
  std::vector<MembershipBalanceChangeModel> out;
  for (std::int64_t i = 0; i < count; ++i) out.push_back(record(from + i));
  return out;
}

// What the repository does after a first page arrived, with a history view
// watching the table: the replacement, the metadata, and the re-read that
// the watch emits.
void BM_FirstPageReplaceWithMetadataAndReemission(benchmark::State& state) {
  QTemporaryDir dir;
  db::AppDatabase database(dir.filePath("qelt_client.sqlite").toStdString());
  MembershipBalanceChangeDao dao(database);
  db::PaginationMetadataDao metadata(database);
  std::size_t emitted = 0;
  auto sub = dao.watchBalanceChanges().listen(
      [&](const std::vector<MembershipBalanceChangeModel>& rows) { emitted += rows.size(); });
  std::int64_t offset = 0;
  for (auto _ : state) {
    dao.replaceAllBalanceChanges(records(offset += 50, 50));
    metadata.saveMetadataNow("membership_balance_changes", true);
  }
  benchmark::DoNotOptimize(emitted);
  state.counters["rows emitted per page"] =
      benchmark::Counter(static_cast<double>(emitted) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FirstPageReplaceWithMetadataAndReemission)->Unit(benchmark::kMicrosecond);

// One emission of the history: 50 cached rows and 1,000 further records
// under a tab, as the controller merges them for every table change.
void BM_MergeEmissionUnderTabFilter(benchmark::State& state) {
  const auto table = records(1001, 50);
  const IdentityList<MembershipBalanceChangeModel> further(records(1, 1000));
  const auto tab = static_cast<MembershipTabEnum>(state.range(0));
  for (auto _ : state) {
    auto shown = mergeBalanceChanges(table, further, tab);
    benchmark::DoNotOptimize(shown.data());
  }
}
BENCHMARK(BM_MergeEmissionUnderTabFilter)
    ->Arg(static_cast<int>(MembershipTabEnum::all))
    ->Arg(static_cast<int>(MembershipTabEnum::pro))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
