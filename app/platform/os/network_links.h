#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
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

// QNetworkInformation for reachability and medium ("unknown" counts as a
// link), QNetworkInterface for VPN adapters.
std::shared_ptr<NetworkLinkMonitor> platformNetworkLinkMonitor();

}  // namespace zorva
