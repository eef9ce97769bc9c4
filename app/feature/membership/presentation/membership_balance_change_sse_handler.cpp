#include "feature/membership/presentation/membership_balance_change_sse_handler.h"

#include "core/network/sse_client.h"
#include "feature/membership/data/membership_balance_change_service.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

// Each refresh is its own coroutine, so that a provider that cannot be built
// fails that refresh alone, at its await.
QCoro::Task<> membershipEventUserRefresh(ProviderContainer* c) {
  auto user = c->read(userControllerProvider.notifier());
  if (!user) throw std::runtime_error("the user controller is not available");
  co_await user->refresh();
}

QCoro::Task<> membershipEventConnectionRefresh(ProviderContainer* c) {
  auto connection = c->read(connectionControllerProvider.notifier());
  if (!connection) throw std::runtime_error("the connection controller is not available");
  co_await connection->refresh(false);
}

QCoro::Task<> membershipEventBalanceChangeRefresh(ProviderContainer* c) {
  auto service = c->read(membershipBalanceChangeServiceProvider);
  // Its failure stays in the Result: the repository has logged it.
  co_await service->refresh();
}

}  // namespace

MembershipBalanceChangeSseHandler::MembershipBalanceChangeSseHandler(Ref ref) : ref_(std::move(ref)) {
  auto sse = ref_.read(sseClientProvider);
  ProviderContainer* container = &ref_.container();
  events_ = sse->events().listen([container](const SseEvent& event) {
    if (event.kind == SseEvent::Kind::membershipChanged)
      startTask("membership_balance_change_sse_handler: handleMembershipBalanceChangeEvent",
                handleMembershipBalanceChangeEvent(container));
  });
}

QCoro::Task<> MembershipBalanceChangeSseHandler::handleMembershipBalanceChangeEvent(ProviderContainer* c) {
  const Logger log(QStringLiteral("MembershipBalanceChangeSseHandler"));
  // Started together; each awaited on its own, so one failure neither hides
  // another nor leaves a refresh unawaited.
  auto user = membershipEventUserRefresh(c);
  auto connection = membershipEventConnectionRefresh(c);
  auto balance = membershipEventBalanceChangeRefresh(c);
  const char* names[] = {"user", "connection", "balance changes"};
  QCoro::Task<>* tasks[] = {&user, &connection, &balance};
  for (int i = 0; i < 3; ++i) {
    std::exception_ptr error;
    try {
      co_await std::move(*tasks[i]);
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      log.error(QStringLiteral("Membership change: the %1 refresh failed").arg(names[i]), LogError(error));
    }
  }
}

const Provider<std::shared_ptr<MembershipBalanceChangeSseHandler>> membershipBalanceChangeSseHandlerProvider(
    "membershipBalanceChangeSseHandlerProvider",
    [](Ref ref) { return std::make_shared<MembershipBalanceChangeSseHandler>(std::move(ref)); });

}  // namespace zorva
