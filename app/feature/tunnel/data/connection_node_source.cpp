/*
 * Adapts the node service to the few calls the tunnel feature needs. Each override forwards to its
 * namesake and returns the result unchanged, errors included. No state is kept here besides the
 * Ref through which the service is looked up.
 */
#include "feature/tunnel/data/connection_node_source.h"

#include "feature/node/data/node_service_impl.h"

namespace zorva {
namespace {

// The node service, read afresh at every call so that a rebuilt service is used.
class NodeServiceSource : public ConnectionNodeSource {
 public:
  explicit NodeServiceSource(Ref ref) : ref_(std::move(ref)) {}
  QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() override {
    return service()->getCurrentActiveNodeAndRefreshNodeList();
  }
  Stream<Result<std::vector<NodeModel>>> watchNodeList() override { return service()->watchNodeList(); }
  QCoro::Task<Result<Unit>> refresh() override { return service()->refresh(); }
  QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() override {
    return service()->fetchAndUpdateUserCountry();
  }

 private:
  std::shared_ptr<NodeService> service() const { return ref_.read(nodeServiceProvider); }
  Ref ref_;
};

}  // namespace

const Provider<std::shared_ptr<ConnectionNodeSource>> connectionNodeSourceProvider(
    "connectionNodeSourceProvider", [](Ref ref) -> std::shared_ptr<ConnectionNodeSource> {
      // Building the source reads no node service yet; the first lookup comes with the first call
      // on it.
      return std::make_shared<NodeServiceSource>(ref);
    });

}  // namespace zorva
