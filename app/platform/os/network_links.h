#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <functional>
#include <memory>

#include "platform/enum/enum_meta.h"
#include "platform/stream/stream.h"

namespace zorva {

// Kinds of network link the platform reports.
ZORVA_ENUM(LinkKind, bluetooth, wifi, ethernet, mobile, vpn, other, none)

using LinkList = QList<LinkKind>;

// The machine's links: a one-shot query and every change with the whole new list.
class NetworkLinkMonitor {
 public:
  virtual ~NetworkLinkMonitor() = default;
  virtual QCoro::Task<LinkList> check() = 0;
  virtual Stream<LinkList> changes() = 0;
};

// Whether a VPN adapter is up.
using VpnAdapterScan = std::function<bool()>;
// The scan over QNetworkInterface: it asks the operating system for every
// adapter, which can take long, so callers run it on a worker thread.
bool scanForVpnAdapter();

// QNetworkInformation for reachability and medium ("unknown" counts as a
// link), the adapter scan for VPN adapters: on a worker thread at every check,
// every change and every 5 s (adapters coming and going have no signal).
std::shared_ptr<NetworkLinkMonitor> platformNetworkLinkMonitor(VpnAdapterScan scan = scanForVpnAdapter);

}  // namespace zorva
