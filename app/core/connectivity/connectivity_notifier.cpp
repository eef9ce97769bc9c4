/*
 * Publishes the machine's links as shared state. build() delivers the monitor's first check, and
 * later change events replace that value until the provider is disposed; the queries just read the
 * latest state.
 */
#include "core/connectivity/connectivity_notifier.h"

namespace zorva {

const Provider<std::shared_ptr<NetworkLinkMonitor>> networkLinkMonitorProvider(
    "networkLinkMonitorProvider", [](Ref) { return platformNetworkLinkMonitor(); });

const AsyncNotifierProvider<ConnectivityNotifier> connectivityNotifierProvider(
    "connectivityNotifierProvider");

QCoro::Task<LinkList> ConnectivityNotifier::build() {
  Ref r = ref();
  // Shared because the dispose callback is registered before the wait, while the real subscription
  // is assigned after it.
  auto subscription = std::make_shared<Subscription>();
  r.onDispose([subscription] { subscription->cancel(); });
  auto monitor = r.read(networkLinkMonitorProvider);
  LinkList first = co_await monitor->check();
  *subscription = monitor->changes().listen([this](const LinkList& links) {
    if (state().isLoading()) return;  // before the first value takes effect
    setState(AsyncValue<LinkList>::data(links));
  });
  co_return first;
}

// A list holding LinkKind::none counts as offline even if it names other links too.
bool ConnectivityNotifier::isOnline(const LinkList& links) {
  return !links.isEmpty() && !links.contains(LinkKind::none);
}

bool ConnectivityNotifier::isConnected() const {
  const auto s = state();
  if (!s.hasValue()) return true;
  return isOnline(*s.valueOrNull());
}

bool ConnectivityNotifier::hasVpn() const {
  const auto s = state();
  if (!s.hasValue()) return false;
  return s.valueOrNull()->contains(LinkKind::vpn);
}

}  // namespace zorva
