/*
 * Declares the node service that wraps a NodeRepository, and the lookup it uses to decide on a
 * retry after a restricted answer. The public methods return results, while the private static
 * coroutines do the work and may throw, so they are run through the error handler.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/logger/logger.h"
#include "feature/node/data/node_repository.h"
#include "feature/node/data/node_service.h"
#include "platform/state/provider.h"

namespace zorva {

// Must be owned by a shared_ptr, as nodeServiceProvider does: several methods call
// shared_from_this, which throws without an owner.
class NodeServiceImpl : public NodeService,
                        public AppLogger<NodeServiceImpl>,
                        public std::enable_shared_from_this<NodeServiceImpl> {
 public:
  NodeServiceImpl(Ref ref, std::shared_ptr<NodeRepository> repository)
      : ref_(std::move(ref)), repository_(std::move(repository)) {}

  QCoro::Task<Result<ServerModel>> getActiveServerConfig(bool useCache = false) override;
  QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() override;
  QCoro::Task<Result<Unit>> refresh(bool retryRestrictedForMember = true) override;
  QCoro::Task<Result<Unit>> refreshIfNeeded() override;
  QCoro::Task<Result<Unit>> clearSessionCache() override;
  Stream<Result<std::vector<NodeModel>>> watchNodeList() override;
  Stream<Result<std::vector<NodeGroup>>> watchNodeCityGroups() override;
  Stream<Result<std::vector<NodeGroup>>> watchNodeCountryGroups() override;
  QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() override;

 private:
  using Self = std::shared_ptr<NodeServiceImpl>;
  // Self is taken by value so that the coroutine frame itself owns the service across every
  // suspension.
  static QCoro::Task<NodeModel> activeNode(Self self);
  static QCoro::Task<ServerModel> activeServer(Self self, bool useCache);
  static QCoro::Task<Unit> runRefresh(Self self, bool retryRestrictedForMember);
  // Not static, so the caller has to keep the service alive while awaiting it; runRefresh does so
  // through its self.
  QCoro::Task<bool> shouldRetryRestrictedRefresh();
  std::vector<NodeGroup> groupNodesByCity(const std::vector<NodeModel>& nodes) const;

  Ref ref_;
  // Fixed for the life of the service.
  std::shared_ptr<NodeRepository> repository_;
};

// The line type of the signed-in user's current membership (the user
// service's user), none without one.
using MembershipLineTypeLookup = std::function<QCoro::Task<Result<std::optional<LineType>>>()>;
extern const Provider<MembershipLineTypeLookup> membershipLineTypeLookupProvider;

extern const Provider<std::shared_ptr<NodeService>> nodeServiceProvider;

}  // namespace zorva
