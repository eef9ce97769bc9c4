/*
 * Combines Qt's reachability and medium with a scan for VPN adapters into one list of links.
 * Change signals and a timer both lead to publish, which awaits current and sends the list to the
 * stream; check awaits the same function but answers its caller directly. The medium is read
 * before the scan moves to a worker thread. The last list seen is shared between these paths and
 * decides whether a poll has news.
 */
#include "platform/os/network_links.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QObject>
#include <QTimer>
#include <QtConcurrent/QtConcurrent>

#include <qcoro/qcorofuture.h>
#include "platform/async/detached_task.h"

namespace zorva {

bool scanForVpnAdapter() {
  // Matched against the start of the lower-cased name, so "tun0" is caught by "tun", while "utun3"
  // needs an entry of its own.
  static const QStringList prefixes = {"tun", "tap", "wg", "ppp", "utun", "ipsec", "zorva"};
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    // An adapter that is installed but down does not count, whatever its name.
    if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
    const QString name = i.name().toLower();
    const QString human = i.humanReadableName().toLower();
    if (i.type() == QNetworkInterface::Virtual && (human.contains("vpn") || human.contains("wireguard")))
      return true;
    for (const QString& p : prefixes)
      if (name.startsWith(p)) return true;
    // The readable name is the fallback for adapters whose system name starts with none of the
    // prefixes.
    if (human.contains("vpn") || human.contains("wireguard") || human.contains("tap-windows")) return true;
  }
  return false;
}

namespace {

// Reachability and medium; cheap, and QNetworkInformation lives on this thread.
LinkList mediumLinks() {
  LinkList links;
  auto* info = QNetworkInformation::instance();
  // With no backend loaded both values are Unknown, which is not Disconnected, so the answer is
  // "other" and not "none".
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
  return links;
}

class QtNetworkLinkMonitor : public NetworkLinkMonitor,
                             public std::enable_shared_from_this<QtNetworkLinkMonitor> {
 public:
  explicit QtNetworkLinkMonitor(VpnAdapterScan scan) : scan_(std::move(scan)) {}

  // After construction: the triggers hold weak references.
  void start() {
    // The instance stays null when no backend can be loaded; then only the timer below reports
    // changes.
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    std::weak_ptr<QtNetworkLinkMonitor> weak = weak_from_this();
    auto changed = [weak] {
      if (auto self = weak.lock()) startTask("network_links: publish", publish(self, true));
    };
    if (auto* info = QNetworkInformation::instance()) {
      // The information object outlives this monitor; with context_ as receiver the connections
      // end when the monitor is destroyed.
      QObject::connect(info, &QNetworkInformation::reachabilityChanged, &context_, changed);
      QObject::connect(info, &QNetworkInformation::transportMediumChanged, &context_, changed);
    }
    poll_.setInterval(5000);
    QObject::connect(&poll_, &QTimer::timeout, &context_, [weak] {
      if (auto self = weak.lock()) startTask("network_links: publish", publish(self, false));
    });
    poll_.start();
  }

  QCoro::Task<LinkList> check() override {
    LinkList result = co_await current(weak_from_this());
    last_ = result;
    co_return result;
  }
  Stream<LinkList> changes() override { return controller_.stream(); }

 private:
  // The links now; the adapter scan runs on a worker and is awaited. Takes a
  // weak reference: the monitor may go while the scan runs.
  static QCoro::Task<LinkList> current(std::weak_ptr<QtNetworkLinkMonitor> weak) {
    auto self = weak.lock();
    if (!self) co_return LinkList{};
    // Read before the await, on the calling thread. The scan function is copied and the strong
    // reference dropped, so a slow scan neither touches the monitor nor keeps it alive.
    LinkList links = mediumLinks();
    VpnAdapterScan scan = self->scan_;
    self.reset();
    const bool vpn = co_await QtConcurrent::run([scan] { return scan(); });
    if (vpn) links << LinkKind::vpn;
    co_return links;
  }

  // A signal always emits; a poll emits only a change. One scan at a time:
  // a poll while one runs is dropped.
  static QCoro::Task<> publish(std::shared_ptr<QtNetworkLinkMonitor> self, bool always) {
    if (self->scanning_ && !always) co_return;
    self->scanning_ = true;
    std::weak_ptr<QtNetworkLinkMonitor> weak = self;
    self.reset();
    // Only a weak reference is held across this await; if the monitor is gone afterwards, the
    // result is discarded.
    const LinkList links = co_await current(weak);
    self = weak.lock();
    if (!self) co_return;
    self->scanning_ = false;
    // With {wifi} stored, a poll that finds {wifi} stays silent and one that finds {wifi, vpn}
    // emits. The stored list starts empty and a scanned one has at least one entry, so a first
    // poll with nothing stored emits.
    if (!always && links == self->last_) co_return;
    self->last_ = links;
    self->controller_.add(links);
  }

  VpnAdapterScan scan_;
  QObject context_;
  QTimer poll_;
  LinkList last_;
  bool scanning_ = false;
  StreamController<LinkList> controller_;
};

}  // namespace

std::shared_ptr<NetworkLinkMonitor> platformNetworkLinkMonitor(VpnAdapterScan scan) {
  auto monitor = std::make_shared<QtNetworkLinkMonitor>(std::move(scan));
  // Must follow make_shared: inside the constructor weak_from_this would still be empty and no
  // trigger could reach the monitor.
  monitor->start();
  return monitor;
}

}  // namespace zorva
