#include "platform/os/network_links.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QObject>
#include <QTimer>

namespace zorva {
namespace {

bool vpnAdapterUp() {
  static const QStringList prefixes = {"tun", "tap", "wg", "ppp", "utun", "ipsec", "zorva"};
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
    const QString name = i.name().toLower();
    const QString human = i.humanReadableName().toLower();
    if (i.type() == QNetworkInterface::Virtual && (human.contains("vpn") || human.contains("wireguard")))
      return true;
    for (const QString& p : prefixes)
      if (name.startsWith(p)) return true;
    if (human.contains("vpn") || human.contains("wireguard") || human.contains("tap-windows")) return true;
  }
  return false;
}

LinkList currentLinks() {
  LinkList links;
  auto* info = QNetworkInformation::instance();
  const auto reach = info ? info->reachability() : QNetworkInformation::Reachability::Unknown;
  if (reach == QNetworkInformation::Reachability::Disconnected) {
    links << LinkKind::none;
  } else {
    switch (info ? info->transportMedium() : QNetworkInformation::TransportMedium::Unknown) {
      case QNetworkInformation::TransportMedium::WiFi:
        links << LinkKind::wifi;
        break;
      case QNetworkInformation::TransportMedium::Ethernet:
        links << LinkKind::ethernet;
        break;
      case QNetworkInformation::TransportMedium::Cellular:
        links << LinkKind::mobile;
        break;
      case QNetworkInformation::TransportMedium::Bluetooth:
        links << LinkKind::bluetooth;
        break;
      default:
        links << LinkKind::other;  // unknown counts as connected
        break;
    }
  }
  if (vpnAdapterUp()) links << LinkKind::vpn;
  return links;
}

class QtNetworkLinkMonitor : public NetworkLinkMonitor {
 public:
  QtNetworkLinkMonitor() {
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    if (auto* info = QNetworkInformation::instance()) {
      QObject::connect(info, &QNetworkInformation::reachabilityChanged, &context_, [this] { emitChange(); });
      QObject::connect(info, &QNetworkInformation::transportMediumChanged, &context_,
                       [this] { emitChange(); });
    }
    // Adapters coming and going have no signal of their own.
    poll_.setInterval(5000);
    QObject::connect(&poll_, &QTimer::timeout, &context_, [this] {
      if (currentLinks() != last_) emitChange();
    });
    poll_.start();
  }
  QCoro::Task<LinkList> check() override {
    last_ = currentLinks();
    LinkList copy = last_;
    co_return copy;
  }
  Stream<LinkList> changes() override { return controller_.stream(); }

 private:
  void emitChange() {
    last_ = currentLinks();
    controller_.add(last_);
  }
  QObject context_;
  QTimer poll_;
  LinkList last_;
  StreamController<LinkList> controller_;
};

}  // namespace

std::shared_ptr<NetworkLinkMonitor> platformNetworkLinkMonitor() {
  return std::make_shared<QtNetworkLinkMonitor>();
}

}  // namespace zorva
