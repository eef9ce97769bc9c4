/*
 * Supplies a chat page with its ticket as a stream and sends the user's replies. build() starts a
 * fetch and a watch side by side: the fetch brings the ticket into the store, and the watch alone
 * puts values into the stream. Both share one Run, whose flags decide whether a watch error is
 * held back, answered with a new watch, or passed on as the end of the stream. Replies go to the
 * service and do not touch the state here.
 */
#include "feature/ticket/presentation/controller/ticket_chat_detail_controller.h"

#include "core/error/failure.h"
#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"
#include "feature/ticket/data/diagnose_log.h"
#include "feature/ticket/data/ticket_service.h"
#include "platform/async/detached_task.h"
#include "platform/stream/stream.h"

namespace zorva {

// The state of one build(), shared by its fetch and its watch. The dispose callback owns it too,
// which keeps it alive for the listener that holds it only weakly.
struct TicketChatDetailController::Run {
  std::int64_t ticketId = 0;
  std::shared_ptr<const bool> superseded;
  std::weak_ptr<TicketChatDetailController> self;
  std::shared_ptr<TicketService> service;
  StreamController<TicketModel> out{StreamKind::single};
  Subscription table;
  bool fetchDone = false;
  bool fetchSucceeded = false;
  bool rewatched = false;
  bool seenTicket = false;
  // A watch error held back while the fetch may still store the row.
  std::shared_ptr<const Failure> heldError;
};

Stream<TicketModel> TicketChatDetailController::build() {
  const Ref r = ref();
  auto run = std::make_shared<Run>();
  run->ticketId = ticketId_;
  run->superseded = superseded();
  run->self = this->self<TicketChatDetailController>();
  run->service = r.read(ticketServiceProvider);
  r.onDispose([run] { run->table.cancel(); });
  startTask("ticket_chat_detail_controller: fetch", fetch(run));
  watch(run);
  return run->out.stream();
}

QCoro::Task<> TicketChatDetailController::fetch(std::shared_ptr<Run> run) {
  // The fetched ticket reaches the state through the store.
  const auto result = co_await run->service->getTicketById(run->ticketId);
  run->fetchDone = true;
  run->fetchSucceeded = result.isSuccess();
  // A superseded run must not act any more. With no error held there is nothing to settle, even if
  // the fetch failed.
  if (*run->superseded || !run->heldError) co_return;
  if (run->fetchSucceeded && !run->rewatched) {
    run->rewatched = true;
    run->heldError.reset();
    watch(run);
  } else {
    // The stream gets the watch's error; the fetch's own failure is not passed on.
    fail(run, run->heldError);
  }
}

void TicketChatDetailController::watch(std::shared_ptr<Run> run) {
  // The subscription lives inside the run, so a strong capture would make the run keep itself
  // alive.
  std::weak_ptr<Run> weak = run;
  run->table = run->service->watchTicketById(run->ticketId).listen(
      [weak](const Result<TicketModel>& item) {
        auto run = weak.lock();
        if (!run || *run->superseded) return;
        if (item.isSuccess()) {
          run->seenTicket = true;
          run->out.add(item.value());
          return;
        }
        auto failure = item.failureOrNull();
        // Before any ticket was seen, an error during the fetch is held for fetch() to settle, and
        // one after a successful fetch leads to a new watch. Both ways set rewatched, so a run
        // watches again at most once and the next error ends the stream. Once a ticket was seen,
        // an error ends it directly.
        if (!run->seenTicket && !run->fetchDone) {
          run->heldError = failure;
        } else if (!run->seenTicket && run->fetchSucceeded && !run->rewatched) {
          // The fetch stored the row after this watch looked.
          run->rewatched = true;
          watch(run);
        } else {
          fail(run, failure);
        }
      },
      {}, {});
}

void TicketChatDetailController::fail(const std::shared_ptr<Run>& run, std::shared_ptr<const Failure> failure) {
  // The controller may be gone by now; then only the log entry is left out.
  if (auto self = run->self.lock()) self->logger().error("Error watching ticket: ", failure);
  run->out.addError(FailureException(failure));
  run->out.close();
}

QCoro::Task<> TicketChatDetailController::replyByUser(QString content) {
  const auto self = this->self<TicketChatDetailController>();
  // Read before the await, so that nothing is needed from ref() afterwards. There is no mounted()
  // check: a failure is reported even if the page was closed meanwhile.
  auto service = ref().read(ticketServiceProvider);
  auto t = ref().read(translationsProvider);
  UserReplyRequest request;
  request.content = std::move(content);
  const auto result = co_await service->replyByUser(ticketId_, std::move(request));
  if (result.isSuccess()) co_return;
  logger().error("Reply by user failed: ", result.failureOrNull());
  showFailureToast(result.failure(), *t);
}

QCoro::Task<> TicketChatDetailController::sendImage(QStringList paths) {
  if (paths.isEmpty()) co_return;
  const auto self = this->self<TicketChatDetailController>();
  auto service = ref().read(ticketServiceProvider);
  auto t = ref().read(translationsProvider);
  UserReplyRequest request;
  request.content = QString();
  request.localImagePaths = std::move(paths);
  const auto result = co_await service->replyByUser(ticketId_, std::move(request));
  if (result.isSuccess()) co_return;
  logger().error("Send image failed: ", result.failureOrNull());
  showFailureToast(result.failure(), *t);
}

QCoro::Task<bool> TicketChatDetailController::replyLogAttachment(std::int64_t attachmentId, QString content) {
  const auto self = this->self<TicketChatDetailController>();
  auto service = ref().read(ticketServiceProvider);
  auto t = ref().read(translationsProvider);
  UserReplyRequest request;
  request.content = std::move(content);
  request.logAttachmentIds = std::vector<std::int64_t>{attachmentId};
  const auto result = co_await service->replyByUser(ticketId_, std::move(request));
  if (result.isSuccess()) co_return true;
  // Only the type of the failure is logged here, not the failure itself as in the other replies.
  logger().error(kDiagnose + " Send diagnostic attachment failed: failureType=" + failureTypeName(result.failure()));
  showFailureToast(result.failure(), *t);
  co_return false;
}

// Taken by value, so the message outlasts the awaited deletion even if the caller's copy goes
// away.
QCoro::Task<> TicketChatDetailController::retryMessage(TicketMessageModel message) {
  const auto self = this->self<TicketChatDetailController>();
  auto service = ref().read(ticketServiceProvider);
  // The resend goes ahead whatever the deletion answered.
  co_await service->deleteMessage(message.id);
  // Resent as one kind: through sendImage() if it has any image entries, else as text. Either call
  // reports its own failure.
  if (message.images && !message.images->isEmpty()) {
    co_await sendImage(*message.images);
  } else {
    co_await replyByUser(message.content);
  }
}

// One provider per ticket id. The id is copied into the factory, which can run after the reference
// passed in here has ended.
const Family<TicketChatDetailControllerProvider, std::int64_t> ticketChatDetailControllerProvider(
    [](const std::int64_t& id) {
      return std::make_unique<TicketChatDetailControllerProvider>(
          "ticketChatDetailControllerProvider", [id] { return std::make_shared<TicketChatDetailController>(id); },
          Lifetime::autoDispose);
    });

}  // namespace zorva
