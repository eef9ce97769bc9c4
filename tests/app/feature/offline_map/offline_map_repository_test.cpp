/*
 * Downloads zipped map themes through the real service from a scripted backend, then inspects the
 * maps folder, the temp folder, the log and the recorded requests. A test registers an archive
 * with serve, whose query picks how the body is sent or broken, and then either calls the blocking
 * download helper or holds a Running to act while the work is in flight. The container, the
 * backend, the size limits and the scripted file operations come from the base fixture. The final
 * tests leave the repository aside and check how the download address is chosen.
 */
#include <gmock/gmock.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include "core/error/app_failures.h"
#include "core/error/http_failure.h"
#include "map_theme_fixture.h"

namespace zorva::test {
namespace {

// The two result fields are written on different outcomes: a success leaves the failure of an
// earlier call in place, and a failure leaves the earlier template. Read each one only right after
// the download it belongs to.
class OfflineMapRepositoryTest : public MapThemeFixture {
 protected:
  // Runs the download through the service; "" = success, else the failure's text.
  QString download(MapTheme theme, CancellationToken token = {},
                   std::vector<std::pair<qint64, qint64>>* progress = nullptr) {
    // Read at each call, so a test may change limits, call makeContainer and download again with
    // the same helper.
    auto service = container->read(offlineMapServiceProvider);
    const Result<QString> r =
        runTask(service->downloadAndExtractMap(theme, token, [progress](qint64 a, qint64 b) {
          // The progress pointer may be null. The vector behind it has to outlive the task, which
          // holds here because runTask returns only with the result.
          if (progress) progress->emplace_back(a, b);
        }));
    if (r.isSuccess()) {
      lastTemplate = r.value();
      return {};
    }
    // Sharing ownership keeps the failure alive after r is gone, so the raw pointers that tests
    // cast out of lastFailure stay valid.
    lastFailure = r.failureOrNull();
    return r.failure().toString();
  }
  // False covers three situations: no failure so far, a failure of another type, and an HTTP
  // failure that is not a cancel.
  bool isCancel() const {
    auto* http = dynamic_cast<const HttpFailure*>(lastFailure.get());
    return http && http->type == HttpErrorType::cancel;
  }
  // A missing file and an empty one both read as an empty array, so compare with non-empty content
  // to prove that a tile exists.
  QByteArray tileOf(const QString& path) {
    QFile f(QDir(mapsDir()).filePath(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString lastTemplate;
  std::shared_ptr<const Failure> lastFailure;
};

TEST_F(OfflineMapRepositoryTest, DownloadsWithAndWithoutALengthAndUnpacksIntoMaps) {
  serve("mapDark", makeZip(themeTiles("mapDark", {1, 2, 3})), "mode=length");
  std::vector<std::pair<qint64, qint64>> progress;
  EXPECT_EQ(download(MapTheme::mapDark, {}, &progress), "");
  EXPECT_EQ(lastTemplate, QDir(mapsDir()).filePath("mapDark/{z}/{x}/{y}.webp"));
  ASSERT_FALSE(progress.empty());
  // A total above zero is required first, since a last report of 0 of 0 would satisfy the equality
  // below.
  EXPECT_GT(progress.back().second, 0);
  EXPECT_EQ(progress.back().first, progress.back().second);
  EXPECT_EQ(tileOf("mapDark/3/0/0.webp"), "tile");
  EXPECT_TRUE(tempEntries().isEmpty());
  EXPECT_TRUE(runTask(repository()->isMapDownloaded(MapTheme::mapDark)));

  // Chunked, slow: no length, so no progress reaches the caller.
  serve("mapIsland", makeZip(themeTiles("mapIsland", {2})), "mode=chunked&chunkDelayMs=20");
  // Drops the reports of the first download, which would otherwise hide whether the second one
  // sent any.
  progress.clear();
  EXPECT_EQ(download(MapTheme::mapIsland, {}, &progress), "");
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(mapsEntries(), QStringList({"mapDark", "mapIsland"}));
  EXPECT_TRUE(
      logged("Starting download for mapDark from " + backend.baseUrl() + "/static/app/maps/mapDark.zip"));
  EXPECT_TRUE(logged("Download completed for mapDark, starting extraction"));
  EXPECT_TRUE(logged("Starting optimized extraction for mapDark"));
  EXPECT_TRUE(logged("Optimized extraction completed for mapDark"));
  // By now lastTemplate holds the mapIsland path, so the theme name is swapped to rebuild the one
  // logged for mapDark. QString::replace edits the field in place, so code added after this line
  // would see the mapDark path.
  EXPECT_TRUE(logged("Extraction completed for mapDark at " + lastTemplate.replace("mapIsland", "mapDark")));
}

TEST_F(OfflineMapRepositoryTest, TwoCallsWhileOneRunsShareOneRequest) {
  // The delay between chunks keeps the first download running while the second call is made.
  serve("mapDark", makeZip(themeTiles("mapDark", {1})), "mode=length&chunkDelayMs=30");
  auto service = container->read(offlineMapServiceProvider);
  Running<Result<QString>> first(service->downloadAndExtractMap(MapTheme::mapDark, {}, {}));
  Running<Result<QString>> second(service->downloadAndExtractMap(MapTheme::mapDark, {}, {}));
  ASSERT_TRUE(first.waitDone());
  ASSERT_TRUE(second.waitDone());
  EXPECT_EQ(*first.state->value, *second.state->value);
  EXPECT_TRUE(first.state->value->isSuccess());
  // The request count is what proves sharing: two separate downloads would also end in equal
  // results.
  EXPECT_EQ(downloadsOf("mapDark"), 1);
  EXPECT_FALSE(repository()->hasPending(MapTheme::mapDark));
}

TEST_F(OfflineMapRepositoryTest, ACancelMidBodyLeavesNoArchiveAndTheNextRequestStartsAfresh) {
  std::vector<ZipEntry> big = themeTiles("mapDark", {1});
  // Stored, not deflated: enough bytes for many slow chunks.
  for (int i = 0; i < 20; ++i)
    big.push_back(
        ZipEntry::file(QStringLiteral("mapDark/2/0/%1.webp").arg(i), QByteArray(16 * 1024, char('a' + i))));
  // Each tile repeats a single letter and would deflate to almost nothing. Stored, the 20 tiles of
  // 16 KiB keep the body above 327,680 bytes, which leaves time to cancel in the middle.
  serve("mapDark", makeZip(big, false), "mode=length&chunkDelayMs=40");
  auto service = container->read(offlineMapServiceProvider);
  CancellationSource cancel;
  bool gotBytes = false;
  Running<Result<QString>> running(service->downloadAndExtractMap(
      MapTheme::mapDark, cancel.token(), [&gotBytes](qint64 received, qint64) { gotBytes = received > 0; }));
  // Cancelling only after some bytes have arrived makes this a cancel during the body, not one
  // before the request went out.
  ASSERT_TRUE(pumpUntil([&] { return gotBytes; }));
  cancel.cancel();
  // Out of the pending map at once, before the operation has wound down.
  EXPECT_FALSE(repository()->hasPending(MapTheme::mapDark));
  // The folders can be judged only once the operation has ended, because the cancel itself returns
  // before the cleanup is known to be over.
  ASSERT_TRUE(running.waitDone());
  const auto* http = dynamic_cast<const HttpFailure*>(running.state->value->failureOrNull().get());
  ASSERT_NE(http, nullptr);
  EXPECT_EQ(http->type, HttpErrorType::cancel);
  EXPECT_TRUE(tempEntries().isEmpty());
  EXPECT_TRUE(mapsEntries().isEmpty());

  serve("mapDark", makeZip(themeTiles("mapDark", {1})), "mode=length");
  EXPECT_EQ(download(MapTheme::mapDark), "");
  // Two requests show that the later call did not join the cancelled one.
  EXPECT_EQ(downloadsOf("mapDark"), 2);
}

TEST_F(OfflineMapRepositoryTest, BrokenAndErrorAnswersFailAndLeaveNothingBehind) {
  const QByteArray zip = makeZip(themeTiles("mapDark", {1, 2}), false);
  // Two bodies cut off by a closed connection, with and without a length, and two error statuses.
  for (const std::string query :
       {"mode=length&fail=close", "mode=chunked&fail=close", "fail=500", "fail=404"}) {
    serve("mapDark", zip, query);
    EXPECT_NE(download(MapTheme::mapDark), "") << query;
    // A dropped connection must stay distinguishable from a cancel by the user.
    EXPECT_FALSE(isCancel()) << query;
    EXPECT_TRUE(tempEntries().isEmpty()) << query;
    EXPECT_TRUE(mapsEntries().isEmpty()) << query;
  }
  // The loop ended with the 404, so the 500 is served once more to put its failure into
  // lastFailure.
  serve("mapDark", zip, "fail=500");
  download(MapTheme::mapDark);
  const auto* http = dynamic_cast<const HttpFailure*>(lastFailure.get());
  ASSERT_NE(http, nullptr);
  EXPECT_EQ(http->statusCode, 500);
}

TEST_F(OfflineMapRepositoryTest, RefusedArchivesLeaveAnInstalledThemeUntouched) {
  // Installed under the fixture's limits. The tighter ones below are set afterwards and need a new
  // container to reach the repository.
  serve("mapDark", makeZip(themeTiles("mapDark", {1}, "old tile")));
  ASSERT_EQ(download(MapTheme::mapDark), "");
  limits.entryBytes = 4096;
  limits.archiveBytes = 64 * 1024;
  makeContainer();
  struct Case {
    std::vector<ZipEntry> entries;
    QString message;
    std::string query = "mode=length";
  };
  // Adds one bad entry to an otherwise acceptable theme, so that this entry alone can be the cause
  // of the refusal.
  auto with = [](ZipEntry bad) {
    auto e = themeTiles("mapDark", {2});
    e.push_back(std::move(bad));
    return e;
  };
  // The 5000-byte tile exceeds the entry limit of 4096 but stays far below the archive limit of
  // 65,536, so only the entry check can refuse it. The last two cases have harmless names and
  // sizes: one has tiles at zooms 0 and 6 alone, the other has an empty tile at zoom 1, the very
  // path of the installed tile.
  const std::vector<Case> cases = {
      {with(ZipEntry::file("mapDark/../../escape.webp")),
       "Windows-unsafe path segment: mapDark/../../escape.webp"},
      {with(ZipEntry::file("/mapDark/0.webp")), "Archive entry is absolute: /mapDark/0.webp"},
      {with(ZipEntry::file("mapDark/NUL/0.webp")), "Windows-unsafe path segment: mapDark/NUL/0.webp"},
      {with(ZipEntry::link("mapDark/2/0/1.webp", "../../..")),
       "Symbolic links are not allowed in offline map archives"},
      {with(ZipEntry::file("mapDark/2/0/9.webp", QByteArray(5000, '\0'))),
       "Archive entry is too large: mapDark/2/0/9.webp"},
      {themeTiles("mapDark", {0, 6}), "No valid tile structure found"},
      {themeTiles("mapDark", {1}, ""), "No valid tile structure found"},
  };
  for (const auto& c : cases) {
    serve("mapDark", makeZip(c.entries), c.query);
    EXPECT_THAT(download(MapTheme::mapDark).toStdString(), ::testing::HasSubstr(c.message.toStdString()));
    EXPECT_EQ(tileOf("mapDark/1/0/0.webp"), "old tile");
    // The exact list also rules out a leftover folder next to the installed theme.
    EXPECT_EQ(mapsEntries(), QStringList({"mapDark"}));
    EXPECT_TRUE(tempEntries().isEmpty());
  }
  EXPECT_TRUE(logged("Failed to find valid tile structure in "));

  // Too large by its length before the body, and while receiving without one.
  QByteArray noise;
  // The pattern repeats every 251 bytes and would compress well, so the archive below is stored to
  // keep its size.
  for (int i = 0; i < 70 * 1024; ++i) noise.append(char((i * 7919) % 251));
  // Six slices of up to 12,000 bytes use up all 71,680 bytes of noise, the last slice being 11,680
  // long. Each of them also breaks the entry limit, so the expected message shows that the archive
  // limit is applied first.
  std::vector<ZipEntry> bulky = themeTiles("mapDark", {1});
  for (int i = 0; i < 6; ++i)
    bulky.push_back(
        ZipEntry::file(QStringLiteral("mapDark/3/0/%1.webp").arg(i), noise.mid(i * 12000, 12000)));
  const QByteArray bomb = makeZip(bulky, false);
  // Guards the premise: if the archive fitted the limit, the loop below would test something else.
  ASSERT_GT(bomb.size(), limits.archiveBytes);
  for (const std::string query : {"mode=length", "mode=chunked"}) {
    serve("mapDark", bomb, query);
    EXPECT_THAT(download(MapTheme::mapDark).toStdString(), ::testing::HasSubstr("Archive is too large"))
        << query;
    EXPECT_EQ(tileOf("mapDark/1/0/0.webp"), "old tile");
    EXPECT_TRUE(tempEntries().isEmpty());
  }
}

TEST_F(OfflineMapRepositoryTest, AReplaceLeavesOneFolderAndAFailedRenameRestoresTheBackup) {
  serve("mapDark", makeZip(themeTiles("mapDark", {1}, "first")));
  ASSERT_EQ(download(MapTheme::mapDark), "");
  serve("mapDark", makeZip(themeTiles("mapDark", {1}, "second")));
  ASSERT_EQ(download(MapTheme::mapDark), "");
  EXPECT_EQ(tileOf("mapDark/1/0/0.webp"), "second");
  EXPECT_EQ(mapsEntries(), QStringList({"mapDark"}));

  // From here on the move of the new folder into place fails, while the other renames still work.
  files->failMoveIn = true;
  serve("mapDark", makeZip(themeTiles("mapDark", {1}, "third")));
  EXPECT_THAT(download(MapTheme::mapDark).toStdString(), ::testing::HasSubstr("scripted rename failure"));
  EXPECT_EQ(tileOf("mapDark/1/0/0.webp"), "second");
  EXPECT_EQ(mapsEntries(), QStringList({"mapDark"}));
  // Three renames belong to the first two downloads: one for the first install, which has nothing
  // to set aside, and two for the replacement. The failed third download adds three more, at
  // indexes 3 to 5. The assert also protects the indexing below.
  ASSERT_EQ(files->renames.size(), 6);
  // Aside to the backup, the refused move in, and back from the backup.
  EXPECT_TRUE(files->renames[3].startsWith("mapDark -> .mapDark.backup-"));
  EXPECT_EQ(files->renames[4], "mapDark -> mapDark");
  EXPECT_TRUE(files->renames[5].startsWith(".mapDark.backup-"));
}

// The static host is no backend: it gets neither the client key nor the
// per-request headers, and a 429 from it is a plain failure, never a
// proof-of-work answered to the backend.
TEST_F(OfflineMapRepositoryTest, TheStaticHostGetsABareRequest) {
  serve("mapDark", makeZip(themeTiles("mapDark", {1})));
  ASSERT_EQ(download(MapTheme::mapDark), "");
  // Counts the matching requests, since the header checks would pass without checking anything if
  // the path never matched.
  int seen = 0;
  for (const auto& r : backend.requests()) {
    if (r["path"] != "/static/app/maps/mapDark.zip") continue;
    ++seen;
    for (const auto& [name, value] : r["headers"].items()) {
      // Header names are case-insensitive in HTTP, so they are lowered before the comparison.
      const QString lower = QString::fromStdString(name).toLower();
      for (const char* backendOnly : {"x-status-key", "idempotency-key", "x-trace-id", "authorization"})
        EXPECT_NE(lower, backendOnly);
    }
  }
  EXPECT_EQ(seen, 1);

  // The body carries a challenge, which gives a client that treats this host like the backend
  // something to solve. No recorded request may then go to the solutions path.
  backend.script("GET", "/static/app/maps/mapIsland.zip", 429, {{"challenge", "c-1"}, {"difficulty", 8}});
  EXPECT_NE(download(MapTheme::mapIsland), "");
  for (const auto& r : backend.requests())
    EXPECT_EQ(r["path"].get<std::string>().find("/challenges/solutions"), std::string::npos);
}

TEST_F(OfflineMapRepositoryTest, TheStaticHostGetsNoBearerTokenAndPathsNeedNoDisk) {
  // Signing in first gives the client a token that it could send; without one, a missing
  // authorization header would prove little.
  signIn();
  serve("mapDark", makeZip(themeTiles("mapDark", {1})));
  ASSERT_EQ(download(MapTheme::mapDark), "");
  for (const auto& r : backend.requests()) {
    if (r["path"] != "/static/app/maps/mapDark.zip") continue;
    for (const auto& [name, value] : r["headers"].items())
      EXPECT_NE(QString::fromStdString(name).toLower(), "authorization");
  }
  // Neither this theme nor mapIsland was downloaded, yet both get a path: this one inside the
  // bundled assets, mapIsland inside the maps folder. Only isMapDownloaded below tells whether the
  // files are there.
  EXPECT_EQ(runTask(repository()->getMapPath(MapTheme::mapDynamicSummer)),
            "assets/maps/mapDynamicSummer/{z}/{x}/{y}.webp");
  EXPECT_EQ(runTask(repository()->getMapPath(MapTheme::mapIsland)),
            QDir(mapsDir()).filePath("mapIsland/{z}/{x}/{y}.webp"));
  EXPECT_EQ(runTask(repository()->getFontPath(MapTheme::mapDark, "ru")),
            "assets/maps/font/mapDark/ru/{z}/{x}/{y}.png");
  EXPECT_FALSE(runTask(repository()->isMapDownloaded(MapTheme::mapIsland)));
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

// Unpacking runs on a worker: the UI thread's timers keep their pace. The
// worker pool is held while the unpack waits for it, so the unpack can only
// end after the UI thread has ticked on meanwhile, however fast it is.
TEST_F(OfflineMapRepositoryTest, A16MsTimerStaysOnTimeWhileALargeArchiveUnpacks) {
  std::vector<ZipEntry> tiles{ZipEntry::dir("mapDark/")};
  QByteArray noise(700, '\0');
  int n = 0;
  // The count n stops all three loops. Zooms 1 to 5 give 4 + 16 + 64 + 256 + 1024 = 1364 tiles,
  // and the first 36 rows of column 0 at zoom 6 bring it to 1400.
  for (int z = 1; z <= 6 && n < 1400; ++z)
    for (int x = 0; x < (1 << z) && n < 1400; ++x)
      for (int y = 0; y < (1 << z) && n < 1400; ++y, ++n) {
        for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 131 + n * 7919) % 251);
        tiles.push_back(ZipEntry::file(QStringLiteral("mapDark/%1/%2/%3.webp").arg(z).arg(x).arg(y), noise));
      }
  ASSERT_EQ(n, 1400);
  serve("mapDark", makeZip(tiles));
  auto service = container->read(offlineMapServiceProvider);

  QThreadPool* pool = QThreadPool::globalInstance();
  const int poolThreads = pool->maxThreadCount();
  // With a single thread, one blocked job is enough to hold up all later work in the pool.
  pool->setMaxThreadCount(1);
  QSemaphore workerHeld;
  // The timeout of 30 seconds lets the job end by itself if nobody releases it.
  pool->start([&workerHeld] { workerHeld.tryAcquire(1, 30'000); });
  // Runs on each way out, a failed assert included. The job refers to workerHeld, so it is
  // released and waited for before that semaphore is destroyed; a second release merely raises its
  // count.
  const auto restorePool = qScopeGuard([&] {
    workerHeld.release();
    pool->waitForDone();
    pool->setMaxThreadCount(poolThreads);
  });

  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 worst = 0;
  int ticks = 0;
  QTimer timer;
  // Qt's default coarse timer may shift a tick by some percent of its interval, which would blur
  // the measurement.
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    // Lateness is the gap between two ticks minus the interval: ticks at 100 and 130 ms are 14 ms
    // late. The first tick has no predecessor and is left out.
    if (ticks++ > 0) worst = std::max(worst, now - last - 16);
    last = now;
  });
  timer.start(16);
  Running<Result<QString>> running(service->downloadAndExtractMap(MapTheme::mapDark, {}, {}));
  // The test loop itself must not be what stalls: pump with the event loop.
  QEventLoop loop;
  QTimer poll;
  // Stays at -1 until the log shows that the unpack was started.
  int ticksAtUnpack = -1;
  bool released = false;
  bool doneWhileHeld = false;
  bool unpackedWhileHeld = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    drainMicrotasks();
    if (!released) {
      if (running.done()) {
        doneWhileHeld = true;
        loop.quit();
        return;
      }
      if (ticksAtUnpack < 0 && logged("Starting optimized extraction for mapDark")) ticksAtUnpack = ticks;
      // Four more ticks, about 64 ms, must pass with the worker still held: an unpack first seen
      // at tick 10 is released at tick 14.
      if (ticksAtUnpack >= 0 && ticks - ticksAtUnpack >= 4) {
        // Nothing may be written yet: the unpack is still waiting for its worker.
        unpackedWhileHeld =
            QDirIterator(mapsDir(), {"*.webp"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories)
                .hasNext();
        released = true;
        workerHeld.release();
      }
    } else if (running.done()) {
      loop.quit();
    }
  });
  poll.start(1);
  // Upper bound for the whole run: a download that never ends leaves the loop here and fails at
  // the assert on done.
  QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
  loop.exec();
  timer.stop();
  EXPECT_FALSE(doneWhileHeld) << "the unpack ended without its worker: it ran on the UI thread";
  EXPECT_FALSE(unpackedWhileHeld) << "tiles were written without the worker: the unpack ran on the UI thread";
  ASSERT_TRUE(running.done());
  ASSERT_TRUE(running.state->value->isSuccess());
  RecordProperty("worstLatenessMs", static_cast<int>(worst));
  // Allows gaps between ticks of up to 65 ms, the interval of 16 plus 49.
  EXPECT_LT(worst, 50) << "ticks " << ticks << " over " << clock.elapsed() << " ms";
  EXPECT_EQ(tileOf("mapDark/5/10/3.webp").size(), 700);
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

TEST(StaticDownloadBaseTest, OnlyTheDevEnvironmentTakesTheOverride) {
  QProcessEnvironment env;
  env.insert("ZORVA_STATIC_BASE_URL", "http://127.0.0.1:5000/static/app");
  EXPECT_EQ(staticDownloadBaseFromEnvironment(Environment::dev, env), "http://127.0.0.1:5000/static/app");
  // The same variable is set, but outside dev it is ignored and yields an empty base, just as an
  // unset variable does in dev.
  EXPECT_EQ(staticDownloadBaseFromEnvironment(Environment::prod, env), "");
  EXPECT_EQ(staticDownloadBaseFromEnvironment(Environment::dev, QProcessEnvironment()), "");
  EXPECT_EQ(mapThemeDownloadUrl(MapTheme::mapDark).toString(),
            "https://static.zorvavpn.com/static/app/maps/mapDark.zip");
  // The slash at the end of the base must not appear twice in the result.
  EXPECT_EQ(mapThemeDownloadUrl(MapTheme::mapIsland, "http://127.0.0.1:5000/static/app/").toString(),
            "http://127.0.0.1:5000/static/app/maps/mapIsland.zip");
  // Refused in turn for a scheme other than http, for credentials, for not being an address and
  // for a query string.
  for (const char* bad :
       {"ftp://host/static/app", "http://user:pw@host/static/app", "not a url", "http://host/a?x=1"}) {
    env.insert("ZORVA_STATIC_BASE_URL", bad);
    EXPECT_THROW(staticDownloadBaseFromEnvironment(Environment::dev, env), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace zorva::test
