/*
 * Puts the trelis desktop service client behind the bridge and session interfaces that the app
 * works with. A caller loads the bindings through the bridge, then connects, and gets back a
 * session that owns one client and forwards every call to it. The provider at the end hands out
 * the bridge by its interface, so using it names no trelis type.
 */
#include "feature/tunnel/data/leaf_service_bridge.h"

#include "core/trelis/desktop_service_client.h"
#include "core/trelis/desktop_service_client_events.h"

namespace zorva {
namespace {

// Names, not the namespace: batched with other files, a using-directive here
// would reach theirs too.
using trelis::connectLeafService;
using trelis::DesktopServiceClient;
using trelis::DesktopServiceEvent;
using trelis::DesktopServiceRevisionFilter;
using trelis::DesktopServiceSnapshot;
using trelis::DesktopServiceStatus;
using trelis::initializeTrelis;
using trelis::isTrelisInitialized;

class TrelisSession : public LeafServiceSession {
 public:
  explicit TrelisSession(DesktopServiceClient client) : client_(std::move(client)) {}

  QCoro::Task<DesktopServiceStatus> start(QString config) override { return client_.start(config); }
  QCoro::Task<DesktopServiceStatus> reload(QString config) override { return client_.reload(config); }
  QCoro::Task<DesktopServiceStatus> stop() override { return client_.stop(); }
  QCoro::Task<DesktopServiceSnapshot> snapshot() override { return client_.snapshot(); }
  QCoro::Task<> close() override { return client_.close(); }
  std::shared_ptr<DesktopServiceRevisionFilter> revisionFilter() override {
    return trelis::revisionFilter(client_);
  }
  // The stream gets a filter obtained from the same client by the same call as in
  // revisionFilter().
  Stream<DesktopServiceEvent> revisionedEvents() override {
    return trelis::revisionedEvents(client_, trelis::revisionFilter(client_));
  }

 private:
  DesktopServiceClient client_;
};

class TrelisBridge : public LeafServiceBridge {
 public:
  QCoro::Task<> initialize() override {
    // The bindings keep one load for the process and share a running one.
    if (!isTrelisInitialized()) co_await initializeTrelis();
  }
  // The client is moved into the session, which owns it from then on; a failed connect throws
  // before any session exists.
  QCoro::Task<std::shared_ptr<LeafServiceSession>> connect() override {
    DesktopServiceClient client = co_await connectLeafService();
    co_return std::make_shared<TrelisSession>(std::move(client));
  }
};

}  // namespace

std::shared_ptr<LeafServiceBridge> makeTrelisLeafServiceBridge() { return std::make_shared<TrelisBridge>(); }

// The Ref is ignored, so the bridge depends on no other provider.
const Provider<std::shared_ptr<LeafServiceBridge>> leafServiceBridgeProvider(
    "leafServiceBridgeProvider", [](Ref) { return makeTrelisLeafServiceBridge(); });

}  // namespace zorva
