/*
 * Runs each node request inside ServiceErrorHandler, so what the repository or the picking code
 * throws reaches the caller as an error result. Picking the active node combines the node list
 * with the stored preference, and a changed pick is written back before its server is looked up. A
 * forced refresh can run twice, with a token refresh in between, when a signed-in member gets a
 * restricted answer. Coroutines and stream closures hold their own shared pointers, so work under
 * way survives the release of the service.
 */
#include "feature/node/data/node_service_impl.h"

#include "core/error/service_error_handler.h"
#include "core/network/auth_notifier.h"
#include "core/network/token_refresh_controller.h"
#include "core/network/token_service.h"
#include "core/preferences/preferences.h"
#include "feature/node/data/node_repository_impl.h"
#include "feature/tunnel/data/node_failure.h"
#include "feature/user/data/user_service.h"
#include "platform/state/async_providers.h"

namespace zorva {

// Throws when nothing can be picked, so it has to run under safeCall. With 7 stored and nodes 3
// and 7 both connectable it returns 7 and writes nothing; if 7 is not connectable it returns 3 and
// stores 3.
QCoro::Task<NodeModel> NodeServiceImpl::activeNode(Self self) {
  const std::vector<NodeModel> nodes = co_await self->repository_->getNodeList();
  if (nodes.empty()) throwFailure(NodeFailure::notAvailable());
  // Read after the list has arrived, so a choice made while it was loading still counts.
  const std::int64_t activeId = self->ref_.read(Preferences::activeNodeId);
  const NodeModel* picked = nullptr;
  for (const NodeModel& n : nodes) {
    if (n.id == activeId && n.isConnectable()) {
      picked = &n;
      break;
    }
  }
  if (!picked) {
    for (const NodeModel& n : nodes) {
      if (n.isConnectable()) {
        picked = &n;
        break;
      }
    }
  }
  if (!picked) {
    // One entry with a negative id and a colour other than grey is enough for the restricted
    // failure; without such an entry the same dead end is reported as all busy.
    const bool restricted = std::any_of(nodes.begin(), nodes.end(), [](const NodeModel& n) {
      return n.id < 0 && n.color != NodeStatusColor::grey;
    });
    if (restricted) throwFailure(NodeFailure::restricted());
    throwFailure(NodeFailure::allBusy());
  }
  const NodeModel node = *picked;
  if (node.id != activeId) {
    auto entry = self->ref_.read(Preferences::activeNodeId.notifier());
    co_await entry->update(node.id);
  }
  co_return node;
}

QCoro::Task<ServerModel> NodeServiceImpl::activeServer(Self self, bool useCache) {
  const NodeModel node = co_await activeNode(self);
  co_return co_await self->repository_->getServerByNodeId(node.id, useCache);
}

QCoro::Task<Result<ServerModel>> NodeServiceImpl::getActiveServerConfig(bool useCache) {
  auto self = shared_from_this();
  co_return co_await ServiceErrorHandler::safeCall<ServerModel>(
      [self, useCache] { return activeServer(self, useCache); });
}

// Nothing here calls refresh; how fresh the list is depends on the repository's getNodeList.
QCoro::Task<Result<NodeModel>> NodeServiceImpl::getCurrentActiveNodeAndRefreshNodeList() {
  auto self = shared_from_this();
  co_return co_await ServiceErrorHandler::safeCall<NodeModel>([self] { return activeNode(self); });
}

// True only for a signed-in user with a refresh token and a current membership line type. An error
// result from the token or membership lookup counts as no, so the first restricted answer then
// simply stands.
QCoro::Task<bool> NodeServiceImpl::shouldRetryRestrictedRefresh() {
  const AuthState auth = co_await readFuture(ref_.container(), authNotifierProvider);
  if (!auth.isAuthenticated) co_return false;
  auto tokens = ref_.read(tokenServiceProvider);
  const auto refreshToken = co_await tokens->getRefreshToken();
  if (refreshToken.isError() || !refreshToken.value()) co_return false;
  const MembershipLineTypeLookup lookup = ref_.read(membershipLineTypeLookupProvider);
  const auto lineType = co_await lookup();
  co_return lineType.isSuccess() && lineType.value().has_value();
}

// A restricted answer is no failure here: without a retry, or when the second refresh is
// restricted too, the call still succeeds.
QCoro::Task<Unit> NodeServiceImpl::runRefresh(Self self, bool retryRestrictedForMember) {
  const NodeRefreshResult result = co_await self->repository_->refresh();
  if (!retryRestrictedForMember || !result.restricted) co_return Unit{};
  if (!(co_await self->shouldRetryRestrictedRefresh())) co_return Unit{};

  // The token refresh below must not start the bridge's own node refresh.
  auto gate = self->ref_.read(tokenRefreshedNodeRefreshGateProvider);
  // Paused before the token refresh is triggered and held through the second node refresh.
  gate->pauseBridgeRefreshes();
  std::exception_ptr failed;
  try {
    auto controller = self->ref_.read(tokenRefreshControllerProvider);
    co_await controller->triggerCentralizedRefresh();
    co_await self->repository_->refresh();
  } catch (...) {
    // The exception is kept rather than passed on at once, so that the gate is resumed on the
    // failing path as well.
    failed = std::current_exception();
  }
  gate->resumeBridgeRefreshes();
  if (failed) std::rethrow_exception(failed);
  co_return Unit{};
}

QCoro::Task<Result<Unit>> NodeServiceImpl::refresh(bool retryRestrictedForMember) {
  auto self = shared_from_this();
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [self, retryRestrictedForMember] { return runRefresh(self, retryRestrictedForMember); });
}

namespace {

// Gives a task without a value the Unit that safeCall<Unit> expects; an exception passes through
// the await unchanged.
QCoro::Task<Unit> asUnit(QCoro::Task<> task) {
  co_await std::move(task);
  co_return Unit{};
}

}  // namespace

QCoro::Task<Result<Unit>> NodeServiceImpl::refreshIfNeeded() {
  // Only the repository is needed, and this copy in the coroutine frame keeps it alive until the
  // call ends.
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository] { return asUnit(repository->refreshIfNeeded()); });
}

QCoro::Task<Result<Unit>> NodeServiceImpl::clearSessionCache() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository] { return asUnit(repository->clearSessionCache()); });
}

QCoro::Task<Result<QString>> NodeServiceImpl::fetchAndUpdateUserCountry() {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<QString>(
      [repository] { return repository->fetchAndUpdateUserCountryCode(); });
}

Stream<Result<std::vector<NodeModel>>> NodeServiceImpl::watchNodeList() {
  auto repository = repository_;
  return ServiceErrorHandler::safeStream<std::vector<NodeModel>>(
      [repository] { return repository->watchNodeList(); });
}

std::vector<NodeGroup> NodeServiceImpl::groupNodesByCity(const std::vector<NodeModel>& nodes) const {
  // The qualification is needed: unqualified, the name would find this member instead of the free
  // function. The callback only logs the node whose coordinates could not be parsed.
  return zorva::groupNodesByCity(nodes, [this](const NodeModel& n) {
    logger().warning("Failed to parse node coordinates for node " + QString::number(n.id) +
                     ", latitude: " + n.latitude + ", longitude: " + n.longitude);
  });
}

Stream<Result<std::vector<NodeGroup>>> NodeServiceImpl::watchNodeCityGroups() {
  // Grouping by city logs through the service, so an open stream has to keep the whole service
  // alive; the country variant needs just the repository.
  auto self = shared_from_this();
  return ServiceErrorHandler::safeStream<std::vector<NodeGroup>>([self] {
    return self->repository_->watchNodeList().map(
        [self](const std::vector<NodeModel>& nodes) { return self->groupNodesByCity(nodes); });
  });
}

Stream<Result<std::vector<NodeGroup>>> NodeServiceImpl::watchNodeCountryGroups() {
  auto repository = repository_;
  return ServiceErrorHandler::safeStream<std::vector<NodeGroup>>([repository] {
    return repository->watchNodeList().map(
        [](const std::vector<NodeModel>& nodes) { return groupNodesByCountry(nodes); });
  });
}

namespace {

// Through the user service: a stored copy older than its freshness is
// refreshed first, so a membership bought since is seen.
QCoro::Task<Result<std::optional<LineType>>> currentMembershipLineType(std::shared_ptr<UserService> users) {
  const Result<UserModel> user = co_await users->getUser();
  // Passed on as an error, so a failed lookup stays distinct from a user without a membership,
  // which is a success holding none.
  if (user.isError()) co_return Error<std::optional<LineType>>(user.failureOrNull());
  co_return Success(user.value().currMembershipLineType);
}

}  // namespace

const Provider<MembershipLineTypeLookup> membershipLineTypeLookupProvider(
    "membershipLineTypeLookupProvider", [](Ref ref) -> MembershipLineTypeLookup {
      // The user service is read on each call, not when the provider is built, so a lookup uses
      // the one current at that moment.
      return [ref] { return currentMembershipLineType(ref.read(userServiceProvider)); };
    });

const Provider<std::shared_ptr<NodeService>> nodeServiceProvider(
    "nodeServiceProvider", [](Ref ref) -> std::shared_ptr<NodeService> {
      // Watched, so a rebuilt repository brings a new service; streams opened on the old service
      // stay with the old repository.
      return std::make_shared<NodeServiceImpl>(ref, ref.watch(nodeRepositoryProvider));
    });

}  // namespace zorva
