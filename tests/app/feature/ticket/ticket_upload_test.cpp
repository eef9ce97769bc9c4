/*
 * Drives the diagnostic upload against a fake backend and object store: pack the logs, announce
 * the archive, ask for a pre-signed URL part by part, put the parts in order, complete, and ask
 * for the status when completion answers 503. A test sets the fake's state, runs an upload, then
 * reads what the fake recorded and what is left on disk. That state lasts between uploads of one
 * test, so the table-driven tests reset it for each case. Further tests take the URL and
 * part-count rules alone, cancellation, disposal of the repository, and the memory a large part
 * needs.
 */
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTimer>

#include "core/data/repository_errors.h"
#include "core/error/app_failures.h"
#include "core/error/http_failure.h"
#include "feature/ticket/data/application/ticket_diagnostic_upload_service_impl.h"
#include "feature/ticket/data/repository/ticket_log_attachment_repository_impl.h"
#include "platform/rest/rest_error.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

// The services get only a raw pointer to this, so it lives at namespace scope and outlasts them,
// along with uploads still running in them.
const TicketDiagnosticArchiveService kTestArchiveService;

class TicketUploadTest : public TicketBackendTest {
 protected:
  void SetUp() override {
    TicketBackendTest::SetUp();
    // The plan asks for two parts of 5 bytes; the closing 0 stands for whatever remains. An
    // archive of 300 bytes would go out as 5, 5 and 290. The id 7 returns in the object paths and
    // ETags the tests compare.
    setTickets({{"nextAttachmentId", 7}, {"partPlan", {5, 5, 0}}});
  }

  // The fake object store speaks plain http on this machine, as in the dev
  // environment.
  std::shared_ptr<TicketLogAttachmentRepository> localStoreRepository() {
    return std::make_shared<TicketLogAttachmentRepositoryImpl>(
        container->read(ticketApiProvider), TicketLogAttachmentRepositoryImpl::makeObjectStorageClient(),
        true);
  }

  // Without an argument the service gets a repository built for the local store; the disposal test
  // passes the provider's own instead.
  std::shared_ptr<TicketDiagnosticUploadServiceImpl> uploader(
      std::shared_ptr<TicketLogAttachmentRepository> repository = nullptr) {
    TicketDiagnosticUploadServiceImpl::Collaborators k;
    const QString base = dir.path();
    // The closure owns a copy of the path, since the service calls it after this method has
    // returned.
    k.loadDirectories = [base]() -> QCoro::Task<AppDirectoriesData> {
      co_return AppDirectoriesData{base + "/assets", base, base + "/tmp", base + "/work"};
    };
    k.loadUserId = []() -> QCoro::Task<std::int64_t> { co_return 42; };
    // The fake store's plans cut a small archive into parts of a few bytes.
    k.minPartBytes = minPartBytes;
    k.archiveService = &kTestArchiveService;
    k.repository = repository ? repository : localStoreRepository();
    // The second line carries a bearer token on purpose: the first test checks that its text never
    // turns up in the app's own log.
    k.loadLogSnapshot = []() -> QCoro::Task<QStringList> {
      co_return QStringList{"[INFO] connected", "[DEBUG] Authorization: Bearer snapshot-secret"};
    };
    return std::make_shared<TicketDiagnosticUploadServiceImpl>(std::move(k));
  }

  // Runs one upload to its end with a fresh service. Reports pile up in progress over repeated
  // calls, so a test that reads them should upload once.
  Result<TicketDiagnosticUploadResult> upload(CancellationToken token = {}) {
    auto service = uploader();
    return runTask(service->upload(token, [this](const TicketDiagnosticUploadProgress& p) { progress.push_back(p); }));
  }
  nlohmann::json puts() { return tickets()["puts"]; }

  std::vector<TicketDiagnosticUploadProgress> progress;
  // Read when uploader() builds a service; a test that wants another minimum must set it before
  // that.
  std::int64_t minPartBytes = 5;
};

TEST_F(TicketUploadTest, PartsGoOutInTurnAtTheirOffsetsAndTheQuotedETagsComeBack) {
  const auto result = upload();
  ASSERT_TRUE(result.isSuccess()) << failureText(result).toStdString();
  EXPECT_EQ(result.value().attachmentId, 7);
  const auto state = tickets();
  // The store verified the whole object against the announced digest.
  EXPECT_EQ(state["attachments"]["7"]["completed"], true);
  ASSERT_EQ(state["puts"].size(), 3u);
  // The archive's size depends on what was packed, so it is taken from the announced value and the
  // last part is checked as the size less the 10 bytes already sent.
  const long long size = state["attachments"]["7"]["sizeBytes"];
  EXPECT_EQ(state["puts"][0]["size"], 5);
  EXPECT_EQ(state["puts"][1]["size"], 5);
  EXPECT_EQ(state["puts"][2]["size"], size - 10);
  for (const auto& p : state["puts"]) {
    // The part requests go to the object store on pre-signed URLs, so the API's token and trace id
    // must not travel with them.
    EXPECT_FALSE(p["headers"].contains("Authorization"));
    EXPECT_FALSE(p["headers"].contains("x-trace-id"));
  }
  ASSERT_EQ(state["completions"].size(), 1u);
  // The quotes belong to the ETag's value and must come back exactly as the store sent them.
  EXPECT_EQ(state["completions"][0][0]["eTag"], "\"etag-7-1\"");
  EXPECT_EQ(state["completions"][0][2], nlohmann::json({{"partNumber", 3}, {"eTag", "\"etag-7-3\""}}));
  const auto creates = requestsTo("POST", "/api/v1/private/ticket-log-attachments");
  ASSERT_EQ(creates.size(), 1u);
  // With exceptions switched off a broken body parses to a discarded value, so the next check
  // fails and prints the request instead of throwing.
  const auto create = nlohmann::json::parse(creates[0]["body"].get<std::string>(), nullptr, false);
  ASSERT_TRUE(create.is_object()) << creates[0].dump();
  EXPECT_TRUE(QString::fromStdString(create["fileName"]).startsWith("leaf-diagnostics-user-42-"));
  EXPECT_EQ(create["contentType"], "application/zip");
  // A SHA-256 digest has 32 bytes, written as two hex digits each.
  EXPECT_EQ(create["sha256"].get<std::string>().size(), 64u);

  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front().stage, TicketDiagnosticUploadStage::preparing);
  EXPECT_EQ(progress.back(), (TicketDiagnosticUploadProgress{TicketDiagnosticUploadStage::completing, size, size}));
  // sentBytes is a running total over all parts and stages, so it may stand still between reports
  // but must not fall back when a new part begins.
  std::int64_t last = 0;
  for (const auto& p : progress) {
    EXPECT_GE(p.sentBytes, last);
    last = p.sentBytes;
  }
  EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(",").toStdString();
  // No token and no pre-signed URL in a debug run's log.
  const QString all = logs->all();
  EXPECT_FALSE(all.contains("sig-0f1e2d3c"));
  EXPECT_FALSE(all.contains("X-Amz"));
  EXPECT_FALSE(all.contains("access-0"));
  EXPECT_FALSE(all.contains("snapshot-secret"));
  EXPECT_EQ(logs->count("[Diagnose] Multipart upload verified: attachmentId=7, status=pending"), 1);
}

// After a 503 on completion the service asks for the status, and that answer decides what follows:
// finished, wait and ask again, complete once more, or give up.
TEST_F(TicketUploadTest, CompletionAndPollingPathsEndWithTheirExactTexts) {
  struct Case {
    const char* name;
    nlohmann::json state;
    QString failure;  // empty: success
    // Counts the completion requests the fake received, those it answered with 503 included.
    int completions;
  };
  // Not finished, but completing again is allowed. Given twice it shows the limit: 503, retryable,
  // second completion, 503, retryable, then failure with 2 completions.
  const nlohmann::json retryable = {{"uploadCompleted", false}, {"completionRetryable", true}};
  // A wait of 0 seconds counts like an absent one and ends the upload at once. A wait of 30
  // seconds fails because only 20 remain before expiry. The last three cases are settled by the
  // answer to the create request, so they expect no completion at all.
  const std::vector<Case> cases{
      {"503 twice, retryable twice", {{"complete503", 2}, {"statusSequence", {retryable, retryable}}},
       "Ticket log attachment completion remains pending after retry.", 2},
      {"503 then completed", {{"complete503", 1}, {"statusSequence", {{{"uploadCompleted", true}}}}}, "", 1},
      {"503, waits, then completed",
       {{"complete503", 1},
        {"statusSequence", {{{"uploadCompleted", false}, {"retryAfterSeconds", 1}}, {{"uploadCompleted", true}}}}},
       "", 1},
      {"no wait given", {{"complete503", 1}, {"statusSequence", {{{"uploadCompleted", false}, {"retryAfterSeconds", 0}}}}},
       "Ticket log attachment completion remains pending.", 1},
      {"wait absent", {{"complete503", 1}, {"statusSequence", {{{"uploadCompleted", false}}}}},
       "Ticket log attachment completion remains pending.", 1},
      {"wait beyond expiry",
       {{"complete503", 1}, {"expiresInSeconds", 20},
        {"statusSequence", {{{"uploadCompleted", false}, {"retryAfterSeconds", 30}}}}},
       "Ticket log attachment completion did not finish before expiry.", 1},
      {"bound while polling",
       {{"complete503", 1}, {"statusSequence", {{{"uploadCompleted", false}, {"status", "ATTACHED"}}}}},
       "is already bound.", 1},
      {"already bound", {{"createStatus", "ATTACHED"}}, "is already bound.", 0},
      {"expired", {{"createStatus", "EXPIRED"}}, "is no longer uploadable.", 0},
      {"already complete", {{"createUploadCompleted", true}}, "", 0},
  };
  for (const auto& c : cases) {
    // The fake remembers its state from case to case. Without these defaults a 503 or a status
    // answer left over from one case would steer the next, and the counts of puts and completions
    // would add up.
    nlohmann::json reset = {{"complete503", 0},        {"statusSequence", nlohmann::json::array()},
                            {"createStatus", "UPLOADING"}, {"createUploadCompleted", false},
                            {"expiresInSeconds", 3600}, {"completions", nlohmann::json::array()},
                            {"puts", nlohmann::json::array()}};
    // Must follow the defaults: a key named by the case replaces the default value whole, the
    // others keep theirs.
    reset.update(c.state);
    setTickets(reset);
    const auto result = upload();
    if (c.failure.isEmpty()) {
      EXPECT_TRUE(result.isSuccess()) << c.name << ": " << failureText(result).toStdString();
    } else {
      EXPECT_TRUE(failureText(result).contains(c.failure)) << c.name << ": " << failureText(result).toStdString();
    }
    EXPECT_EQ(static_cast<int>(tickets()["completions"].size()), c.completions) << c.name;
    // Holds for the failing cases as well as the successful ones: the archive is removed however
    // the upload ends.
    EXPECT_TRUE(filesLeft().isEmpty()) << c.name;
  }
  EXPECT_TRUE(puts().empty());  // the last case sent no part
}

// Plain http goes only to this machine, and only in the dev environment.
TEST(TicketUploadUrlTest, PlainHttpOnlyToLoopbackInTheDevEnvironment) {
  struct Case {
    const char* url;
    bool dev;
    bool allowed;
  };
  const std::vector<Case> cases{
      {"https://store.example.com/7/1?sig=x", false, true},
      {"https://store.example.com/7/1?sig=x", true, true},
      {"http://127.0.0.1:9000/7/1?sig=x", true, true},
      {"http://localhost:9000/7/1", true, true},
      {"http://127.0.0.1:9000/7/1?sig=x", false, false},
      {"http://localhost:9000/7/1", false, false},
      {"http://store.example.com/7/1", true, false},
  };
  for (const auto& c : cases) {
    // The signed length matches the part size of 5, so nothing but the address can be the reason
    // for a refusal.
    TicketLogAttachmentPartUrlModel part{1, c.url, 5, {{"content-length", "5"}}};
    const QString refusal = TicketLogAttachmentRepositoryImpl::refusalOf(part, c.dev);
    // An empty text means that the part is accepted.
    EXPECT_EQ(refusal.isEmpty(), c.allowed) << c.url << (c.dev ? " dev" : " prod");
  }
}

TEST_F(TicketUploadTest, UnsafeOrBrokenPartsFailBeforeAnyByteOrWithTheirTexts) {
  struct Case {
    const char* name;
    nlohmann::json state;
    QString failure;
    // Shows how far the upload got: 0 when the plan, URL or signed headers are refused, 1 when the
    // first answer of the store is, and more when the fault appears only after earlier parts went
    // out.
    int putsExpected;
  };
  // In the first case the parts at offsets 0 and 5 are sent, and the third is refused because its
  // range, starting at 10, runs one byte past the end of the file. The cases on missing bytes fail
  // later, when the sum of the sent parts is compared with the archive size.
  const std::vector<Case> cases{
      {"one byte beyond the archive",
       {{"lastPartExtra", 1}},
       "Invalid diagnostic archive part range 10..",
       2},
      {"more parts than bytes", {{"claimedPartCount", 10'000'000'000}}, "count 10000000000 does not", 0},
      {"not https", {{"uploadUrlScheme", "ftp"}}, "Pre-signed upload URL must be an https address.", 0},
      {"signed length differs",
       {{"contentLength", "4"}},
       "Signed Content-Length does not match the part size 5.",
       0},
      {"no signed length",
       {{"signedHeaders", {{"x-amz-meta-part", "1"}}}},
       "Signed upload headers do not include Content-Length.",
       0},
      {"header line break",
       {{"signedHeaders", {{"content-length", "5"}, {"x-amz-meta-part", "1\r\nHost: evil"}}}},
       "Signed upload headers must not contain line breaks.",
       0},
      {"no part URL", {{"partsAnswer", "none"}}, "Expected one upload URL for part 1, got 0.", 0},
      {"two part URLs", {{"partsAnswer", "two"}}, "Expected one upload URL for part 1, got 2.", 0},
      {"another part's URL", {{"partsAnswer", "other"}}, "Expected one upload URL for part 1, got 1.", 0},
      {"no ETag", {{"etag", "missing"}}, "Object storage response did not include an ETag.", 1},
      {"two ETags", {{"etag", "double"}}, "Object storage response included more than one ETag.", 1},
      {"store refuses", {{"putStatus", 403}}, "[403]: forbidden", 1},
      // Parts that leave bytes of the archive behind never complete.
      {"parts short of the archive",
       {{"partPlan", {5, 5}}},
       "Uploaded diagnostic bytes (10) do not match archive size (",
       2},
      {"last part one byte short", {{"lastPartExtra", -1}}, ") do not match archive size (", 3},
      {"no parts", {{"claimedPartCount", 0}}, "Uploaded diagnostic bytes (0) do not match archive size (", 0},
  };
  for (const auto& c : cases) {
    // A null takes back an override from an earlier case, so the fake answers with its own value
    // again; the plan returns to parts of 5, 5 and the rest.
    nlohmann::json reset = {{"lastPartExtra", 0},
                            {"uploadUrlScheme", "http"},
                            {"partsAnswer", ""},
                            {"etag", "quoted"},
                            {"putStatus", 0},
                            {"puts", nlohmann::json::array()},
                            {"contentLength", nullptr},
                            {"signedHeaders", nullptr},
                            {"claimedPartCount", nullptr},
                            {"partPlan", {5, 5, 0}},
                            {"completions", nlohmann::json::array()}};
    reset.update(c.state);
    setTickets(reset);
    const auto result = upload();
    EXPECT_TRUE(failureText(result).contains(c.failure)) << c.name << ": " << failureText(result).toStdString();
    EXPECT_EQ(static_cast<int>(puts().size()), c.putsExpected) << c.name;
    // Also checked where every put succeeded: an upload that doesn't add up to the archive must
    // not be completed.
    EXPECT_TRUE(tickets()["completions"].empty()) << c.name;
    EXPECT_TRUE(filesLeft().isEmpty()) << c.name;
  }
  // Neither the URL nor its signature reached the log.
  EXPECT_FALSE(logs->all().contains("sig-0f1e2d3c"));
}

// A part count is refused unless every part but the last can hold the
// least a part holds, and above ten thousand parts.
TEST(TicketUploadPartCountTest, TheCountFitsTheArchiveAndTheCap) {
  constexpr std::int64_t MiB = 1024 * 1024;
  struct Case {
    std::int64_t count;
    std::int64_t size;
    bool fits;
  };
  // Three parts need two full ones before the last: 2 x 5 MiB = 10 MiB fits and one byte less does
  // not. For 10,001 parts the size would suffice, 10,000 x 5 MiB being 50,000 MiB, so that case
  // can only fail on the cap.
  const Case cases[] = {
      {1, 300, true},
      {2, 300, false},
      {0, 300, false},
      {-1, 300, false},
      {3, 10 * MiB, true},
      {3, 10 * MiB - 1, false},
      {10'000, 100'000 * MiB, true},
      {10'001, 100'000 * MiB, false},
      {10'000'000'000, 300, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TicketDiagnosticUploadServiceImpl::partCountFits(
                  c.count, c.size, TicketDiagnosticUploadServiceImpl::kMinPartBytes),
              c.fits)
        << c.count << " parts of " << c.size;
  }
}

TEST_F(TicketUploadTest, AnArchiveOfOnePartClaimedAsSeveralIsRefusedBeforeAnyByte) {
  // Puts the real minimum back before upload() builds its service. The fake still plans three
  // parts, which would take at least 10 MiB, while the packed logs are far smaller.
  minPartBytes = TicketDiagnosticUploadServiceImpl::kMinPartBytes;
  const auto result = upload();
  EXPECT_TRUE(failureText(result).contains("Diagnostic upload part count 3 does not fit the archive size"))
      << failureText(result).toStdString();
  EXPECT_TRUE(puts().empty());
  EXPECT_TRUE(filesLeft().isEmpty());
}

TEST_F(TicketUploadTest, ACancelEndsTheUploadMidPutAndMidWaitAndLeavesNoArchive) {
  // The store holds its answer back for 3 seconds, so the cancel arrives while the put is open;
  // ending within 1.5 seconds shows that the upload did not wait for that answer.
  setTickets({{"putDelayMs", 3000}});
  CancellationSource cancel;
  auto service = uploader();
  Running<Result<TicketDiagnosticUploadResult>> running(service->upload(cancel.token(), {}));
  // Turns the event loop until the store has seen the first part; cancelling earlier would test a
  // different stage.
  ASSERT_TRUE(pumpUntil([&] { return !requestsTo("PUT", "/__objectstore/7/1").empty(); }));
  QElapsedTimer t;
  t.start();
  cancel.cancel();
  ASSERT_TRUE(running.waitDone(5000));
  EXPECT_LT(t.elapsed(), 1500);
  EXPECT_TRUE(running.state->value->isError());
  EXPECT_TRUE(filesLeft().isEmpty());

  // A token cancelled before the start: the client's cancellation error with its reason.
  CancellationSource early;
  early.cancel("user left");
  const auto refused = runTask(service->upload(early.token(), {}));
  ASSERT_TRUE(refused.isError());
  // The service returns the thrown client error wrapped in a failure. Its type and fields can only
  // be checked by throwing it again from the stored exception.
  const auto* failure = dynamic_cast<const UnexpectedInfraFailure*>(&refused.failure());
  ASSERT_NE(failure, nullptr) << failureText(refused).toStdString();
  try {
    std::rethrow_exception(failure->error.exception());
  } catch (const rest::RestException& e) {
    EXPECT_EQ(e.error()->type, HttpErrorType::cancel);
    // This is the path of the create request, so the cancelled token stopped the upload at its
    // first call to the API.
    EXPECT_EQ(e.error()->requestOptions.path, "ticket-log-attachments");
    EXPECT_EQ(e.error()->error.toString(), "user left");
  } catch (...) {
    ADD_FAILURE() << "not the client's cancellation error";
  }

  // Takes back the put delay, then uses a 503 and a 30 second wait to park the upload between two
  // status requests.
  setTickets({{"putDelayMs", 0},
              {"complete503", 1},
              {"statusSequence", {{{"uploadCompleted", false}, {"retryAfterSeconds", 30}}}}});
  CancellationSource cancelWait;
  Running<Result<TicketDiagnosticUploadResult>> waiting(service->upload(cancelWait.token(), {}));
  // The log line tells that the wait has begun; the limit of 1 second below is then far under the
  // 30 the wait would last.
  ASSERT_TRUE(pumpUntil([&] { return logs->count("[Diagnose] Waiting before next status request") > 0; }));
  t.restart();
  cancelWait.cancel();
  ASSERT_TRUE(waiting.waitDone(5000));
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_TRUE(waiting.state->value->isError());
  EXPECT_TRUE(filesLeft().isEmpty());
}

// The dev environment, where the fake store's plain http is allowed.
class DevAppInfo : public FixedAppInfo {
 public:
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e = co_await FixedAppInfo::build();
    e.environment = Environment::dev;
    co_return e;
  }
};

class TicketUploadDisposalTest : public TicketUploadTest {
 protected:
  // Leaves the repository provider alone, unlike a test that builds its repository by hand: what
  // is disposed here must be the provider's own object, with the client that belongs to it.
  std::vector<ProviderOverride> extraOverrides() override {
    return {appInfoProvider.overrideWith([] { return std::make_shared<DevAppInfo>(); })};
  }
};

// The object-storage client goes with its provider: a part on its way ends
// at once with the client's cancellation, also when the part is the last
// thing still holding the repository and the upload service.
TEST_F(TicketUploadDisposalTest, DisposingTheRepositoryEndsAPartOnItsWayAtOnce) {
  struct Case {
    const char* name;
    int attachmentId;
    bool dropService;
    // Takes the owning pointer by reference so that a case can destroy the container itself.
    std::function<void(std::unique_ptr<ProviderContainer>&)> dispose;
  };
  // Closing the container has to be the last case, because it leaves the pointer null and every
  // case starts by reading the repository from it.
  const std::vector<Case> cases{
      {"rebuilt", 7, false,
       [](auto& c) {
         c->invalidate(ticketLogAttachmentRepositoryProvider);
         // Asks for a new repository while the old one still has its part under way.
         c->read(ticketLogAttachmentRepositoryProvider);
       }},
      {"container closed, nothing else holds them", 8, true, [](auto& c) { c.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer to the PUT would come long after any wait below.
    setTickets({{"nextAttachmentId", c.attachmentId}, {"putDelayMs", 60000}});
    // The repository is handed straight to the service, so the test keeps no pointer that would
    // hold it alive.
    auto service = uploader(container->read(ticketLogAttachmentRepositoryProvider));
    Running<Result<TicketDiagnosticUploadResult>> running(service->upload({}, {}));
    const std::string firstPart = "/__objectstore/" + std::to_string(c.attachmentId) + "/1";
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo("PUT", firstPart).empty(); }));
    // Must come before the disposal: a service held here would keep the repository alive and the
    // case would not show what it claims.
    if (c.dropService) service.reset();
    c.dispose(container);
    // Far below the store's delay of 60 seconds, so the upload can't have ended by getting its
    // answer.
    ASSERT_TRUE(running.waitDone(10000));
    ASSERT_TRUE(running.state->value.has_value());
    ASSERT_TRUE(running.state->value->isError());
    EXPECT_TRUE(
        logs->diagnoseLines().contains("[Diagnose] Object storage upload for part 1 failed: type=cancel, "
                                       "statusCode=null"))
        << logs->diagnoseLines().join('\n').toStdString();
    EXPECT_TRUE(filesLeft().isEmpty());
    // Otherwise the next case could pass on the cancellation line written by this one.
    logs->records.clear();
  }
}

// Reads the process's peak resident memory from the Linux status file. From "VmHWM:   12345 kB" it
// drops the six characters of the label, trims, and takes 12345. Without such a line the result is
// -1.
long long peakRssKb() {
  QFile status("/proc/self/status");
  status.open(QIODevice::ReadOnly);
  for (const auto& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

// AddressSanitizer keeps freed blocks in quarantine, which counts as resident:
// the figure means something only without it.
bool quarantineHoldsFreedMemory() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  // A quarantine size of 0 set through the environment makes the measurement usable under the
  // sanitizer too.
  return !qEnvironmentVariable("ASAN_OPTIONS").contains("quarantine_size_mb=0");
#endif
#endif
  return false;
}

TEST_F(TicketUploadTest, A64MiBPartIsStreamedFromTheFileNotHeldInMemory) {
  if (quarantineHoldsFreedMemory()) GTEST_SKIP() << "run with ASAN_OPTIONS=quarantine_size_mb=0 to measure";
  const qint64 size = 64ll * 1024 * 1024;
  const QString path = dir.filePath("big.zip");
  QCryptographicHash hash(QCryptographicHash::Sha256);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes and hashes the file in 1 MiB blocks, 64 of them, so the test itself never holds it
    // whole. fillRange counts in 32-bit words, hence the size divided by 4.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < 64; ++i) {
      QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
      f.write(block);
      hash.addData(block);
    }
  }
  // An empty plan makes the fake ask for the whole archive as a single part, which the size check
  // on the part confirms.
  setTickets({{"partPlan", nlohmann::json::array()}});
  auto repository = localStoreRepository();
  TicketDiagnosticArchive archive{path, "application/zip", size, QString::fromLatin1(hash.result().toHex()),
                                  QDateTime::currentDateTimeUtc()};
  const auto session = runTask(repository->createUpload(archive, {}));
  const auto part = runTask(repository->getPartUrl(session.attachmentId, 1, {}));
  ASSERT_EQ(part.sizeBytes, size);
  {
    // On Linux, writing 5 here resets the peak to the current resident size. Without it a higher
    // peak from earlier work would hide the growth of this upload.
    QFile clear("/proc/self/clear_refs");
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
    clear.write("5");
  }
  const long long before = peakRssKb();
  std::int64_t reported = 0;
  // The callback gets the bytes sent since its last call, not a running total, so the sum must
  // come to the full size. The 0 is the part's offset in the file.
  const QString etag = runTask(repository->uploadPart(path, {}, 0, [&](std::int64_t n) { reported += n; }, part));
  const long long grown = peakRssKb() - before;
  EXPECT_EQ(reported, size);
  EXPECT_EQ(etag, "\"etag-" + QString::number(session.attachmentId) + "-1\"");
  std::printf("peak RSS growth during a 64 MiB part: %lld KiB\n", grown);
  // The limit of 8 MiB is an eighth of the part, so buffering the part whole would exceed it
  // clearly.
  EXPECT_LT(grown, 8 * 1024);
}

}  // namespace
}  // namespace zorva::test
