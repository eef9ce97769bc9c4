/*
 * Feeds the ticket list state from the service's watched table and runs the commands that create
 * tickets and upload images. build() hands out its stream at once, while start() settles whether
 * the first refresh is awaited or runs detached, and only then does forward() subscribe to the
 * table. New lists arrive through that subscription, so refresh() and a successful uploadTicket()
 * write no list themselves. Work that outlives a build is tied to a Run and checks its superseded
 * flag before going on.
 */
#include "feature/ticket/presentation/controller/ticket_controller.h"

#include "core/error/failure.h"
#include "core/network/session_stamp.h"
#include "feature/ticket/data/diagnose_log.h"
#include "platform/async/detached_task.h"
#include "platform/stream/stream.h"

namespace zorva {

// What one build() shares with its coroutine and its table listener. The controller is held
// weakly, so a pending refresh does not keep it alive through the Run.
struct TicketController::Run {
  std::shared_ptr<const bool> superseded;
  std::weak_ptr<TicketController> self;
  std::shared_ptr<TicketService> service;
  // Buffers what arrives before the state holder listens.
  StreamController<List> out{StreamKind::single};
  Subscription table;
};

Stream<TicketController::List> TicketController::build() {
  const Ref r = ref();
  auto run = std::make_shared<Run>();
  run->superseded = superseded();
  run->self = this->self<TicketController>();
  run->service = r.read(ticketServiceProvider);
  // This capture keeps the Run alive after start() has finished; forward() leaves only a weak
  // pointer in the listener.
  r.onDispose([run] { run->table.cancel(); });
  startTask("ticket_controller: start", start(run));
  return run->out.stream();
}

QCoro::Task<> TicketController::start(std::shared_ptr<Run> run) {
  const auto cached = co_await run->service->hasCachedData();
  if (*run->superseded) co_return;
  if (cached.isSuccess() && cached.value()) {
    // The outcome reaches the state only through the table.
    startTask("ticket_controller: refresh", [](std::shared_ptr<TicketService> service) -> QCoro::Task<> {
      co_await service->refresh();
    }(run->service));
  } else {
    // Reached with an empty cache and also when the cache lookup failed. The subscription waits
    // for this refresh, so an empty table is not delivered as a list before the backend was asked.
    co_await run->service->refresh();
    if (*run->superseded) co_return;
  }
  forward(run);
}

void TicketController::forward(std::shared_ptr<Run> run) {
  // The Run stores the subscription, so a listener holding the Run strongly could close an
  // ownership cycle.
  std::weak_ptr<Run> weak = run;
  run->table = run->service->watchTickets().listen(
      [weak](const Result<List>& item) {
        auto run = weak.lock();
        if (!run || *run->superseded) return;
        if (item.isError()) {
          if (auto self = run->self.lock()) self->logger().error("get ticket list failed", item.failureOrNull());
          run->out.addError(FailureException(item.failureOrNull()));
          run->out.close();
          return;
        }
        run->out.add(item.value());
      },
      {}, {});
}

QCoro::Task<> TicketController::refresh() {
  const auto self = this->self<TicketController>();
  if (state().hasError() && !state().isLoading()) {
    // The failed stream has ended; only a new build brings lists again.
    ref().invalidateSelf();
    co_return;
  }
  auto service = ref().read(ticketServiceProvider);
  co_await service->refresh();
}

QCoro::Task<std::optional<Unit>> TicketController::uploadTicket(CreateTicketRequest request) {
  const auto self = this->self<TicketController>();
  const SessionStamp session = SessionStamp::of(ref().container());
  // Taken before the wait, so that a session change during the request can be noticed afterwards.
  const int askedIn = session.take();
  // Copied before the state turns to loading; a later copy would only restore the placeholder.
  const AsyncValue<List> before = state();
  setLoadingKeepingData();
  auto service = ref().read(ticketServiceProvider);
  // Read now, because the request is moved into createTicket() on the next step.
  const bool withDiagnostic = request.logAttachmentIds && !request.logAttachmentIds->empty();
  const auto result = co_await service->createTicket(std::move(request));
  if (result.isSuccess()) co_return Unit{};
  if (withDiagnostic) {
    logger().error(kDiagnose + " Create ticket with diagnostic attachment failed: failureType=" +
                   failureTypeName(result.failure()));
  } else {
    logger().error("upload ticket failed", result.failureOrNull());
  }
  // Nothing was stored, so no delivery would end the loading state. The
  // list from before belongs to its session: another one's is not put back.
  if (mounted() && session.isCurrent(askedIn)) {
    const auto now = state();
    // A list delivered during the request has already ended the loading and is newer than
    // `before`, so it stays.
    if (now.isLoading() && before.hasValue() && !before.isLoading()) setState(before);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<std::vector<std::int64_t>>> TicketController::uploadImage(
    std::vector<MultipartFilePart> files) {
  const auto self = this->self<TicketController>();
  auto service = ref().read(ticketServiceProvider);
  auto result = co_await service->createImage(std::move(files));
  if (result.isSuccess()) co_return result.value();
  logger().error("upload image failed", result.failureOrNull());
  co_return std::nullopt;
}

const StreamNotifierProvider<TicketController> ticketControllerProvider("ticketControllerProvider");

}  // namespace zorva
