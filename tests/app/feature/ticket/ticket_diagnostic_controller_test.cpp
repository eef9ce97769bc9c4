/*
 * Drives the diagnostic upload controller with a scripted service and a fake clock, so progress,
 * results and delays happen exactly when a test asks for them. A start runs until it waits in the
 * service; the test then feeds that call progress and ends it, and reads the controller's state.
 * Log lines are counted as proof of paths the state alone does not reveal, such as an ignored
 * duplicate. A second fixture uses the test backend to follow a pushed server event through to a
 * local notification.
 */
#include <gtest/gtest.h>

#include "core/error/app_failures.h"
#include "core/logger/logger.h"
#include "feature/ticket/data/application/ticket_diagnostic_upload_service.h"
#include "feature/ticket/presentation/controller/ticket_diagnostic_upload_controller.h"
#include "platform/async/completer.h"
#include "platform/time/fake_clock.h"
#include "core/localization/locale_settings.h"
#include "core/network/sse_client.h"
#include "feature/ticket/data/application/ticket_sse_handler.h"
#include "background_task.h"
#include "run_task.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

// An upload that ends when the test says so, and reports what the test feeds it.
class ScriptedUploadService : public TicketDiagnosticUploadService {
 public:
  // One upload as the controller started it. The list and the waiting coroutine share it, so
  // references into it stay valid while the list grows.
  struct Call {
    CancellationToken token;
    ProgressHandler onProgress;
    Completer<Result<TicketDiagnosticUploadResult>> outcome;
  };
  QCoro::Task<Result<TicketDiagnosticUploadResult>> upload(CancellationToken token, ProgressHandler onProgress) override {
    auto call = std::make_shared<Call>(Call{token, std::move(onProgress), {}});
    // Recorded before the wait, so the index of a call is the order in which uploads reached the
    // service.
    calls.push_back(call);
    // The token is not looked at here: a cancelled upload keeps waiting, which lets a test deliver
    // its result late.
    co_return co_await call->outcome.wait();
  }
  // at() throws if upload i has not begun, so the test has to let the start run first, with
  // settle().
  void succeed(std::size_t i, std::int64_t id) {
    calls.at(i)->outcome.complete(Result<TicketDiagnosticUploadResult>::success(
        {id, QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC)}));
  }
  void fail(std::size_t i) {
    calls.at(i)->outcome.complete(Result<TicketDiagnosticUploadResult>::error(
        std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected("boom"))));
  }
  std::vector<std::shared_ptr<Call>> calls;
};

class TicketDiagnosticControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logs = std::make_shared<TicketLogs>();
    // The printer is global; TearDown takes it out again so that later tests do not write to this
    // recorder.
    Logger::setPrinter(logs, LogLevel::all);
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        ticketDiagnosticUploadServiceProvider.overrideWith(
            [this](Ref) -> std::shared_ptr<TicketDiagnosticUploadService> { return service; }),
        ticketDiagnosticUploadClockProvider.overrideWithValue(&clock),
    });
    // Keeps the "create-ticket" controller alive between reads. Unwatched, it would be disposed
    // and its upload cancelled, as the last controller test shows for "ticket-5".
    watching = container->listen(scope(), [](const auto&, const auto&) {});
  }
  void TearDown() override {
    // The subscription ends before its container, and the printer is removed last so that it
    // outlasts both.
    watching = Subscription();
    container.reset();
    Logger::setPrinter(nullptr, LogLevel::all);
  }
  const TicketDiagnosticUploadControllerProvider& scope(const QString& name = "create-ticket") {
    return ticketDiagnosticUploadControllerProvider(name);
  }
  std::shared_ptr<TicketDiagnosticUploadController> controller() { return container->read(scope().notifier()); }
  TicketDiagnosticUploadState state() { return container->read(scope()); }

  FakeClock clock;
  std::shared_ptr<ScriptedUploadService> service = std::make_shared<ScriptedUploadService>();
  std::shared_ptr<TicketLogs> logs;
  std::unique_ptr<ProviderContainer> container;
  Subscription watching;
};

TEST_F(TicketDiagnosticControllerTest, ADuplicateStartIsIgnoredAndACompletedUploadIsReused) {
  // Running holds the start while it is unfinished, whereas runTask below waits for the result.
  Running<std::optional<std::int64_t>> first(controller()->start());
  settle();
  EXPECT_EQ(state().status, TicketDiagnosticUploadStatus::preparing);
  // The duplicate returns at once without an id and never reaches the service, so there is still a
  // single call.
  EXPECT_EQ(runTask(controller()->start()), std::nullopt);
  EXPECT_EQ(logs->count("[Diagnose] Ignoring duplicate upload request: scope=create-ticket"), 1);
  ASSERT_EQ(service->calls.size(), 1u);

  // One progress line per whole percent.
  const auto& report = service->calls[0]->onProgress;
  // Of 1000 bytes, 0 to 9 are 0 %, already logged while preparing. 10 is 1 % and 11 repeats it, 50
  // is 5 % and 100 is 10 %.
  for (int sent : {0, 1, 5, 9, 10, 11, 50, 100}) report({TicketDiagnosticUploadStage::uploading, sent, 1000});
  EXPECT_EQ(logs->count("[Diagnose] Upload progress: scope=create-ticket, percentage=1%, stage=uploading, "
                        "sentBytes=10, totalBytes=1000"),
            1);
  EXPECT_EQ(logs->count("[Diagnose] Upload progress:"), 4);  // 0% preparing, 1%, 5%, 10%
  EXPECT_EQ(state().status, TicketDiagnosticUploadStatus::uploading);
  EXPECT_DOUBLE_EQ(*state().progress, 0.1);

  service->succeed(0, 42);
  ASSERT_TRUE(first.waitDone());
  EXPECT_EQ(*first.state->value, 42);
  EXPECT_EQ(state().status, TicketDiagnosticUploadStatus::completed);
  EXPECT_EQ(state().progress, 1.0);
  // The finished upload's id is handed out again without a second call to the service.
  EXPECT_EQ(runTask(controller()->start()), 42);
  EXPECT_EQ(service->calls.size(), 1u);
  EXPECT_EQ(logs->count("[Diagnose] Reusing completed upload: attachmentId=42"), 1);
  EXPECT_EQ(logs->count("[Diagnose] Upload state changed: preparing -> uploading; scope=create-ticket"), 1);

  // A completed upload stays until this is asked for; a failed one starts its own countdown. The
  // two advances pin the delay to exactly 5000 ms.
  controller()->dismissCompletedAfterDelay();
  clock.advance(Milliseconds(4999));
  EXPECT_EQ(state().status, TicketDiagnosticUploadStatus::completed);
  clock.advance(Milliseconds(1));
  EXPECT_EQ(state(), TicketDiagnosticUploadState::idle());
}

TEST_F(TicketDiagnosticControllerTest, ClearMidUploadReturnsToIdleAndTheLateResultChangesNothing) {
  Running<std::optional<std::int64_t>> running(controller()->start());
  settle();
  // The state is idle at once, although the start is still waiting in the service.
  controller()->clear();
  EXPECT_EQ(state(), TicketDiagnosticUploadState::idle());
  EXPECT_TRUE(service->calls[0]->token.isCancelled());
  EXPECT_EQ(logs->count("[Diagnose] Cancelling active upload: scope=create-ticket"), 1);
  // Late progress must not bring the uploading state back.
  service->calls[0]->onProgress({TicketDiagnosticUploadStage::uploading, 5, 10});
  // The late failure is not shown either: the start ends without an id and the state stays idle.
  service->fail(0);
  ASSERT_TRUE(running.waitDone());
  EXPECT_EQ(*running.state->value, std::nullopt);
  EXPECT_EQ(state(), TicketDiagnosticUploadState::idle());
  EXPECT_EQ(logs->count("[Diagnose] Ignoring result from cancelled upload: scope=create-ticket"), 1);
}

TEST_F(TicketDiagnosticControllerTest, AFailureFallsBackToIdleAfterFiveSecondsUnlessANewStartCame) {
  Running<std::optional<std::int64_t>> failing(controller()->start());
  settle();
  service->fail(0);
  ASSERT_TRUE(failing.waitDone());
  EXPECT_EQ(state().status, TicketDiagnosticUploadStatus::failed);
  ASSERT_NE(state().failure, nullptr);
  EXPECT_EQ(logs->count("[Diagnose] Upload failed: failureType=UnexpectedInfraFailure"), 1);
  clock.advance(Milliseconds(5000));
  EXPECT_EQ(state(), TicketDiagnosticUploadState::idle());

  Running<std::optional<std::int64_t>> again(controller()->start());
  settle();
  service->fail(1);
  ASSERT_TRUE(again.waitDone());
  clock.advance(Milliseconds(3000));
  // The retry begins 3 s into the 5 s countdown and has to call it off, or the running upload
  // would be set to idle 2 s later.
  Running<std::optional<std::int64_t>> retry(controller()->start());
  settle();
  clock.advance(Milliseconds(3000));  // the old dismissal would have fired here
  EXPECT_EQ(state().status, TicketDiagnosticUploadStatus::preparing);
  // Index 2, because a failed upload is not reused and each start after one makes a new call.
  service->succeed(2, 9);
  ASSERT_TRUE(retry.waitDone());
  EXPECT_EQ(*retry.state->value, 9);
}

TEST_F(TicketDiagnosticControllerTest, ScopesAreIndependentAndDisposalCancelsTheUpload) {
  // Reads the controller without listening, so only this pointer holds on to it.
  auto other = container->read(ticketDiagnosticUploadControllerProvider("ticket-5").notifier());
  Running<std::optional<std::int64_t>> inChat(other->start());
  Running<std::optional<std::int64_t>> inForm(controller()->start());
  settle();
  ASSERT_EQ(service->calls.size(), 2u);
  // One name gives one provider object, so every user of that name shares the same upload.
  EXPECT_EQ(&ticketDiagnosticUploadControllerProvider("ticket-5"), &ticketDiagnosticUploadControllerProvider("ticket-5"));
  // Nothing watches "ticket-5": once the read is over it is disposed, which cancels its upload.
  other.reset();
  // Lets the container carry out the disposal now.
  container->flush();
  settle();
  EXPECT_TRUE(service->calls[0]->token.isCancelled());
  EXPECT_FALSE(service->calls[1]->token.isCancelled());
  // Even a success is dropped once its controller is gone, while the other scope gets its id as
  // usual.
  service->succeed(0, 1);
  service->succeed(1, 2);
  ASSERT_TRUE(inChat.waitDone() && inForm.waitDone());
  EXPECT_EQ(*inChat.state->value, std::nullopt);
  EXPECT_EQ(*inForm.state->value, 2);
}

// A pushed "TICKET" event raises one notification through the local notifications.
class TicketSseHandlerTest : public TicketBackendTest {};

TEST_F(TicketSseHandlerTest, APushedTicketEventGivesOneNotification) {
  backend.postControl("/__control/network", {{"accessToken", "access-0"}, {"sse", {{"pingEveryMs", 100}}}});
  // The language is process-wide, so it is put back at the end.
  const auto previous = LocaleSettings::instance().currentLocale();
  LocaleSettings::instance().setLocale(AppLocale::en);
  // Reading the provider creates the handler; its value is not needed.
  container->read(ticketSseHandlerProvider);
  auto sse = container->read(sseClientProvider);
  ASSERT_TRUE(pumpUntil([&] { return sse->isConnected(); }, 15000));
  // The first event is of another kind and must not raise a notification.
  backend.postControl("/__control/network",
                      {{"ssePush", {"data: {\"event\":\"NOTIFICATION\"}", "data: {\"event\":\"TICKET\",\"ticketId\":42}"}}});
  ASSERT_TRUE(pumpUntil([&] { return !notifications->shown.empty(); }));
  // Gives a second, unwanted notification time to appear before the count.
  pumpUntil([] { return false; }, 300);
  ASSERT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(notifications->shown[0].title, "Request update");
  EXPECT_EQ(notifications->shown[0].body, "Your request has a new reply");
  // The id arrives as a number and goes into the payload as a string.
  EXPECT_EQ(notifications->shown[0].payload, R"({"source":"ticket","ticketId":"42"})");

  // The next event uses the language in effect then.
  LocaleSettings::instance().setLocale(AppLocale::zhHans);
  backend.postControl("/__control/network", {{"ssePush", {"data: {\"event\":\"TICKET\",\"ticketId\":7}"}}});
  ASSERT_TRUE(pumpUntil([&] { return notifications->shown.size() == 2; }));
  LocaleSettings::instance().setLocale(previous);
  EXPECT_EQ(notifications->shown[1].title, QString::fromUtf8("反馈更新"));
  EXPECT_EQ(notifications->shown[1].payload, R"({"source":"ticket","ticketId":"7"})");
}

}  // namespace
}  // namespace zorva::test
