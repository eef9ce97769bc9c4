#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include "../network/session_fixture.h"
#include "core/error/http_failure.h"
#include "core/logger/remote/log_report_providers.h"
#include "core/logger/remote/log_report_repository.h"
#include "core/logger/remote/persistent_remote_log_printer.h"

namespace zorva {
namespace {

using test::runTask;

class UploadRecordingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { lines << r.loggerName + ": " + r.message; }
  QStringList lines;
};

// Runs the event loop until `done` or two seconds pass.
template <typename F>
void waitUntil(F done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    test::settle();
  }
}

// Uploads go through the shared client of a signed-in session.
class RemoteLogUploadTest : public test::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    signIn(test::jwtExpiringAt(clock.now().addSecs(3600)), "refresh-0");
    recorder = std::make_shared<UploadRecordingPrinter>();
    Logger::setPrinter(recorder, LogLevel::all);
    api = container->read(reportProvider);
    repository = std::make_shared<LogReportRepositoryImpl>(api, store);
  }
  void TearDown() override { Logger::setPrinter(nullptr, LogLevel::all); }

  ClientLogRequest request(int n) {
    ClientLogRequest r;
    r.clientTimestampMs = 1000 + n;
    r.deviceIdentifier = "device-1";
    r.level = Level::warn;
    r.message = "row " + QString::number(n);
    return r;
  }
  std::vector<nlohmann::json> batchPosts() {
    std::vector<nlohmann::json> out;
    for (const auto& r : backend.requests())
      if (r["path"] == "/api/v1/private/client-logs/batch") out.push_back(r);
    return out;
  }
  static LogRecord record(LogLevel level, QString message, LogError error = {}) {
    LogRecord r;
    r.level = level;
    r.loggerName = "NodeRepository";
    r.message = std::move(message);
    r.time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    r.error = std::move(error);
    return r;
  }

  std::shared_ptr<UploadRecordingPrinter> recorder;
  std::shared_ptr<InMemoryPendingLogStore> store = std::make_shared<InMemoryPendingLogStore>();
  std::shared_ptr<ReportApi> api;
  std::shared_ptr<LogReportRepositoryImpl> repository;
};

TEST_F(RemoteLogUploadTest, OneFlushSendsTheTwentyOldest) {
  for (int i = 0; i < 45; ++i) runTask(store->insertLog(request(i)));
  runTask(repository->uploadPendingLogs(20));
  const auto posts = batchPosts();
  ASSERT_EQ(posts.size(), 1u);
  const auto body = nlohmann::json::parse(posts[0]["body"].get<std::string>());
  ASSERT_EQ(body.size(), 20u);
  EXPECT_EQ(body[0]["message"], "row 0");
  EXPECT_EQ(body[19]["message"], "row 19");
  EXPECT_EQ(body[0].size(), 5u);  // no osInfo, traceId, userId
  EXPECT_EQ(body[0]["clientTimestampMS"], 1000);
  EXPECT_EQ(body[0]["level"], "WARN");
  EXPECT_EQ(body[0]["logType"], "APP");
  const auto info = runTask(readFuture(*container, appInfoProvider));
  EXPECT_EQ(posts[0]["headers"]["User-Agent"], info.userAgent().toStdString());
  EXPECT_TRUE(QString::fromStdString(posts[0]["headers"]["Authorization"]).startsWith("Bearer "));
  EXPECT_TRUE(posts[0]["headers"].contains("x-trace-id"));
  EXPECT_EQ(store->rows().size(), 25u);
  EXPECT_EQ(store->rows().front().request.message, "row 20");
  EXPECT_TRUE(recorder->lines.contains("LogReportRepositoryImpl: Successfully uploaded 20 logs"));
}

TEST_F(RemoteLogUploadTest, AFailedUploadRaisesTheRetryCountAndDeletesNothing) {
  for (int i = 0; i < 25; ++i) runTask(store->insertLog(request(i)));
  backend.script("POST", "/api/v1/private/client-logs/batch", 500, nlohmann::json{{"errorCode", "OTHER"}});
  runTask(repository->uploadPendingLogs(20));
  const auto rows = store->rows();
  ASSERT_EQ(rows.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(rows[i].retryCount, i < 20 ? 1 : 0) << i;
  EXPECT_GT(rows[0].lastAttemptAt, 0);
  EXPECT_EQ(recorder->lines.filter("LogReportRepositoryImpl: [NO_REPORT] Failed to upload logs").size(), 1);
  // The shared client's own warning about this endpoint stays out of the upload too.
  EXPECT_EQ(
      recorder->lines.filter(QRegularExpression(R"(^HttpClient: \[NO_REPORT\] Network Request Failed: )"))
          .size(),
      1);
  EXPECT_FALSE(repository->isUploading());
}

// A POST that never gets its answer ends by the client's time-out; the flag
// is cleared and the next flush sends the batch again.
TEST_F(RemoteLogUploadTest, AHungUploadTimesOutAndTheNextFlushSendsAgain) {
  container->read(httpClientProvider)->options().receiveTimeout = Milliseconds(300);
  for (int i = 0; i < 3; ++i) runTask(store->insertLog(request(i)));
  backend.script("POST", "/api/v1/private/client-logs/batch", 200, nlohmann::json::object(), 1, 2000);
  QElapsedTimer elapsed;
  elapsed.start();
  runTask(repository->uploadPendingLogs(20));
  EXPECT_LT(elapsed.elapsed(), 1500);
  EXPECT_FALSE(repository->isUploading());
  EXPECT_EQ(recorder->lines.filter("[NO_REPORT] Failed to upload logs").size(), 1);
  EXPECT_EQ(store->rows().size(), 3u);
  EXPECT_EQ(store->rows()[0].retryCount, 1);

  runTask(repository->uploadPendingLogs(20));
  EXPECT_EQ(batchPosts().size(), 2u);
  EXPECT_TRUE(store->rows().empty());
  EXPECT_TRUE(recorder->lines.contains("LogReportRepositoryImpl: Successfully uploaded 3 logs"));
}

TEST_F(RemoteLogUploadTest, UploadsAreSingleFlightAndAnEmptyQueueSendsNothing) {
  runTask(repository->uploadPendingLogs(20));
  EXPECT_TRUE(batchPosts().empty());
  runTask(store->insertLog(request(1)));
  auto first = repository->uploadPendingLogs(20);
  runTask(repository->uploadPendingLogs(20));
  runTask(std::move(first));
  EXPECT_EQ(batchPosts().size(), 1u);
  EXPECT_EQ(recorder->lines.filter("Already uploading, skipping").size(), 1);
}

TEST_F(RemoteLogUploadTest, PrinterQueuesOnlyReportableRecords) {
  FakeClock clock;
  PersistentRemoteLogPrinter printer([] { return QString("device-1"); },
                                     [] { return std::optional<QString>("77"); }, repository, clock,
                                     [] { return std::optional<QString>("10.0"); });
  test::settle();
  printer.onLog(record(LogLevel::info, "just info"));
  printer.onLog(record(LogLevel::warning, "[NO_REPORT] quiet"));
  printer.onLog(record(LogLevel::debug, "debug"));
  EXPECT_TRUE(store->rows().empty());

  HttpFailure failure;
  failure.message = "not found";
  failure.type = HttpErrorType::badResponse;
  failure.statusCode = 404;
  failure.traceId = "trace-1";
  printer.onLog(record(LogLevel::warning, "lookup failed", failure));
  printer.onLog(record(LogLevel::error, "plain"));
  test::settle();
  const auto rows = store->rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].request.message,
            "NodeRepository: lookup failed\nFailure: HttpFailure.HttpErrorType.badResponse[404]: not found");
  EXPECT_EQ(rows[0].request.level, Level::warn);
  EXPECT_EQ(enumIndex(rows[0].request.level), 2);
  EXPECT_EQ(rows[0].request.traceId, QString("trace-1"));
  EXPECT_EQ(rows[0].request.userId, 77);
  EXPECT_EQ(rows[0].request.osInfo, QString("windows 10.0"));
  EXPECT_EQ(rows[0].request.clientTimestampMs, 1'700'000'000'123);
  EXPECT_EQ(rows[1].request.message, "NodeRepository: plain");
  EXPECT_EQ(rows[1].request.level, Level::error);
  EXPECT_EQ(rows[1].request.traceId->size(), 36);
}

TEST_F(RemoteLogUploadTest, FlushesAtCreationEvery600sAndWhenDue) {
  FakeClock clock;
  runTask(store->insertLog(request(1)));
  PersistentRemoteLogPrinter printer([] { return QString("d"); }, [] { return std::nullopt; }, repository,
                                     clock);
  // The upload runs against the real backend; wait for it.
  waitUntil([this] { return !repository->isUploading(); });
  EXPECT_EQ(batchPosts().size(), 1u);
  runTask(store->insertLog(request(2)));
  printer.flushIfNeeded();  // too soon
  clock.advance(std::chrono::seconds(599));
  printer.flushIfNeeded();
  waitUntil([this] { return !repository->isUploading(); });
  EXPECT_EQ(batchPosts().size(), 1u);
  clock.advance(std::chrono::seconds(1));  // the periodic tick
  waitUntil([this] { return !repository->isUploading() && batchPosts().size() >= 2; });
  EXPECT_EQ(batchPosts().size(), 2u);
}

}  // namespace
}  // namespace zorva
