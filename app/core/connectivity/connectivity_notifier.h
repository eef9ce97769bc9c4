#pragma once

#include "platform/os/network_links.h"
#include "platform/state/async_providers.h"
#include "platform/state/provider.h"

namespace zorva {

extern const Provider<std::shared_ptr<NetworkLinkMonitor>> networkLinkMonitorProvider;

// The shared view of the machine's links. Fails open: without a value the
// machine counts as online and without a VPN.
class ConnectivityNotifier : public AsyncNotifier<LinkList> {
 public:
  QCoro::Task<LinkList> build() override;
  bool isConnected() const;
  bool hasVpn() const;
  static bool isOnline(const LinkList& links);
};

extern const AsyncNotifierProvider<ConnectivityNotifier> connectivityNotifierProvider;

}  // namespace zorva
