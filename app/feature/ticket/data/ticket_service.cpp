/*
 * Forwards each ticket call to the repository and hands the outcome back as a Result. Every method
 * first copies the repository pointer into a local, then passes a small lambda to
 * ServiceErrorHandler, safeCall for tasks and safeStream for streams, so the repository call
 * itself starts inside the handler. Calls that yield no value go through one helper that turns
 * them into a Unit.
 */
#include "feature/ticket/data/ticket_service.h"

#include "core/error/service_error_handler.h"

namespace zorva {
namespace {

// Gives a task without a value the Unit that Result<Unit> needs. The task is taken by value so
// that this coroutine's frame owns it while it waits; an exception from it leaves through co_await
// and reaches the safeCall around it.
QCoro::Task<Unit> ticketUnit(QCoro::Task<> work) {
  co_await std::move(work);
  co_return Unit{};
}

}  // namespace

Stream<Result<std::vector<TicketModel>>> TicketServiceImpl::watchTickets() {
  // The lambda holds its own share of the repository instead of this, so the stream does not
  // depend on how long the service lives.
  auto repository = repository_;
  return ServiceErrorHandler::safeStream<std::vector<TicketModel>>([repository] { return repository->watchTickets(); });
}

QCoro::Task<Result<bool>> TicketServiceImpl::hasCachedData() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<bool>([repository] { return repository->hasCachedData(); });
}

QCoro::Task<Result<Unit>> TicketServiceImpl::refresh() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>([repository] { return ticketUnit(repository->refresh()); });
}

QCoro::Task<Result<Unit>> TicketServiceImpl::createTicket(CreateTicketRequest request) {
  auto repository = repository_;
  // The request is captured by value, since the work may go on after the caller's argument is
  // gone.
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, request] { return ticketUnit(repository->createTicket(request)); });
}

Stream<Result<TicketModel>> TicketServiceImpl::watchTicketById(std::int64_t id) {
  auto repository = repository_;
  return ServiceErrorHandler::safeStream<TicketModel>([repository, id] { return repository->watchTicketById(id); });
}

QCoro::Task<Result<TicketModel>> TicketServiceImpl::getTicketById(std::int64_t id) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<TicketModel>(
      [repository, id] { return repository->getTicketById(id); });
}

QCoro::Task<Result<Unit>> TicketServiceImpl::replyByUser(std::int64_t ticketId, UserReplyRequest request) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, ticketId, request] { return ticketUnit(repository->replyByUser(ticketId, request)); });
}

QCoro::Task<Result<Unit>> TicketServiceImpl::deleteMessage(std::int64_t messageId) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, messageId] { return ticketUnit(repository->deleteMessage(messageId)); });
}

QCoro::Task<Result<std::vector<std::int64_t>>> TicketServiceImpl::createImage(std::vector<MultipartFilePart> files) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<std::vector<std::int64_t>>(
      [repository, files] { return repository->createImage(files); });
}

const Provider<std::shared_ptr<TicketService>> ticketServiceProvider(
    "ticketServiceProvider",
    [](Ref ref) -> std::shared_ptr<TicketService> {
      // Uses read, not watch, so this provider does not subscribe to the repository's provider.
      return std::make_shared<TicketServiceImpl>(ref.read(ticketRepositoryProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva
