/*
 * Checks that the upload service taken from its provider, not one built by hand, packs the
 * tunnel's log lines and names the archive after the signed-in user. The fixture swaps in a tunnel
 * that serves one prepared line, fixes the platform and lets the repository accept the fake store.
 * The test stores the user's summary first, then runs one upload and reads the request that the
 * backend received.
 */
#include "feature/ticket/data/application/ticket_diagnostic_upload_service.h"
#include "feature/ticket/data/repository/ticket_log_attachment_repository_impl.h"
#include "feature/tunnel/data/leaf_runtime_platform.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/user/data/user_service.h"
#include "tests/app/feature/account/support/account_fixtures.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

// A tunnel facade that only holds log lines.
class LogLinesSingbox : public SingboxService {
 public:
  // Added before anyone listens; the stream is of the latestValue kind so that an upload
  // subscribing later still gets the line.
  LogLinesSingbox() { logs.add(QStringList{"[INFO] tunnel up"}); }
  void init(Ref) override {}
  QCoro::Task<Result<Unit>> start() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> stop() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> switchNode() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> toggleGlobalMode() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> reloadRouteAndDns() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> reloadConfig() override { co_return Success(Unit{}); }
  Stream<CoreStatus> watchStatus() override { return status.stream(); }
  Stream<QStringList> watchLogs() override {
    // Counts subscriptions, not lines, so the test can tell that an upload takes its snapshot
    // through one listener.
    ++logListens;
    return logs.stream();
  }
  Stream<ServiceAlert> watchAlerts() override { return alerts.stream(); }

  int logListens = 0;
  StreamController<QStringList> logs{StreamKind::latestValue};
  StreamController<CoreStatus> status{StreamKind::latestValue};
  StreamController<ServiceAlert> alerts;
};

class TicketUploadProviderTest : public TicketBackendTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    // Hands out the fixture's own object, so the listen count read by the test is that of the
    // tunnel the service used.
    return {singboxServiceProvider.overrideWith(
                [this](Ref) -> std::shared_ptr<SingboxService> { return singbox; }),
            leafRuntimePlatformProvider.overrideWithValue(platform),
            // The fake object store speaks plain http on this machine, as in the dev environment.
            ticketLogAttachmentRepositoryProvider.overrideWith(
                [](Ref ref) -> std::shared_ptr<TicketLogAttachmentRepository> {
                  return std::make_shared<TicketLogAttachmentRepositoryImpl>(
                      ref.read(ticketApiProvider),
                      TicketLogAttachmentRepositoryImpl::makeObjectStorageClient(), true);
                })};
  }
  std::shared_ptr<LogLinesSingbox> singbox = std::make_shared<LogLinesSingbox>();
  LeafRuntimePlatform platform = LeafRuntimePlatform::windows;
};

TEST_F(TicketUploadProviderTest, TheProviderPacksTheTunnelLogSnapshotOfTheSignedInUser) {
  // The 42 given here comes back in the archive's file name, so the summary must be loaded before
  // the upload starts.
  backend.postControl("/__control/account", {{"summary", summaryJson(42)}});
  // The user record as sign-in stores it.
  ASSERT_TRUE(runTask(container->read(userServiceProvider)->getSummary()).isSuccess());
  auto service = container->read(ticketDiagnosticUploadServiceProvider);
  const auto result = runTask(service->upload({}, {}));
  ASSERT_TRUE(result.isSuccess()) << failureText(result).toStdString();
  EXPECT_EQ(singbox->logListens, 1);
  const auto create = requestsTo("POST", "/api/v1/private/ticket-log-attachments");
  ASSERT_EQ(create.size(), 1u);
  // The recorded request keeps its body as a string, which needs a parse of its own.
  const auto body = nlohmann::json::parse(create[0]["body"].get<std::string>());
  EXPECT_TRUE(QString::fromStdString(body["fileName"]).startsWith("leaf-diagnostics-user-42-"));
  EXPECT_TRUE(filesLeft().isEmpty());

}

}  // namespace
}  // namespace zorva::test
