#include "feature/connection/presentation/ui/qelt_markers_layer.h"

#include <QGraphicsOpacityEffect>
#include <QRegion>

#include "core/localization/country_localizations.h"
#include "core/localization/translations_provider.h"
#include "feature/connection/presentation/ui/desktop_location_menu.h"
#include "core/network/auth_notifier.h"
#include "core/toast/toasts.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "platform/map/map_view.h"
#include "view/component/row/qelt_marker_button.h"

namespace zorva {

namespace {
constexpr int kMarkerSide = 34;

std::optional<std::int64_t> connectedNodeId(const AsyncValue<ConnectionState>& v) {
  const ConnectionState* s = v.valueOrNull();
  if (!s || v.hasError() || v.isLoading() || s->connectionStatus != CoreStatus::connected) return std::nullopt;
  return s->activeNode.id;
}

bool holdsNode(const NodeGroup& g, std::optional<std::int64_t> id) {
  if (!id) return false;
  for (const NodeModel& n : g.nodes())
    if (n.id == *id) return true;
  return false;
}
}  // namespace

QeltMarkersLayer::QeltMarkersLayer(ProviderContainer& container, MapView& map, QWidget* parent)
    : ConsumerWidget(container, parent ? parent : &map), map_(&map) {
  setObjectName(QStringLiteral("markers_layer"));
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(map.rect());
  // The run stands at its end at start: the first markers show at once.
  entry_.setStartValue(0.0);
  entry_.setEndValue(double(kMarkerRunMs));
  entry_.setDuration(kMarkerRunMs);
  connect(&entry_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { applyEntry(v.toDouble()); });
  connect(&entry_, &QVariantAnimation::finished, this, [this] { applyEntry(kMarkerRunMs); });
  QPointer<QeltMarkersLayer> self(this);
  map.addCameraListener([self] {
    if (self) self->layoutMarkers();
  });
  requestBuild();
}

void QeltMarkersLayer::setExpandedLocation(std::optional<ExpandedLocation> location, OnExpanded onChanged) {
  expanded_ = std::move(location);
  onExpanded_ = std::move(onChanged);
  updateLocationMenu();
}

void QeltMarkersLayer::updateLocationMenu() {
  int found = -1;
  if (expanded_ && onExpanded_)
    for (int i = 0; i < static_cast<int>(groups_.size()); ++i)
      if (groups_[i].country() == expanded_->country && groups_[i].city() == expanded_->city &&
          groups_[i].totalNode() > 1)
        found = i;
  // Later: the menu may be inside its own row's click right now.
  if (menu_) {
    menu_->hide();
    menu_->deleteLater();
    menu_ = nullptr;
  }
  menuGroup_ = found;
  if (found >= 0) {
    auto countries = container().read(countryLocalizationsProvider);
    QPointer<QeltMarkersLayer> self(this);
    auto* menu = new DesktopLocationMenu(
        groups_[found].nodes(),
        [countries](const NodeModel& n) {
          return n.city.isEmpty() ? tAsCountry(n.countryCode, *countries) : n.city + QStringLiteral(" · ") + n.name;
        },
        [self](const NodeModel& n) {
          if (self) self->tapMenuNode(n);
        },
        this);
    QString key = QStringLiteral("desktop_location_menu_marker.") + groups_[found].country();
    if (groups_[found].city()) key += QStringLiteral(".") + *groups_[found].city();
    menu->setObjectName(key);
    menu->show();
    menu_ = menu;
  }
  layoutMarkers();
}

void QeltMarkersLayer::tapMenuNode(const NodeModel& node) {
  if (node.color == NodeStatusColor::grey) {
    toast("pages.home.connection.marker.nodeBusy");
    return;
  }
  if (!isAuthenticated_) {
    handleUnauthorized(container());
    return;
  }
  if (node.id != activeNodeId_.value_or(-1)) {
    const auto user = container().read(userControllerProvider);
    std::optional<UserModel> current;
    if (user.valueOrNull()) current = *user.valueOrNull();
    if (container().read(connectGateProvider)->checkAndBlockForPurchaseSync(this, current)) return;
    container().read(connectionControllerProvider.notifier())->handleNodeListTap(node);
  }
  if (onExpanded_) onExpanded_(std::nullopt);
}

QeltMarkerButton* QeltMarkersLayer::markerAt(int index) const {
  return index >= 0 && index < markerCount() ? markers_[index].data() : nullptr;
}

void QeltMarkersLayer::build() {
  const auto auth = watch(authNotifierProvider);
  isAuthenticated_ = auth.valueOrNull() && auth.valueOrNull()->isAuthenticated;
  const double zoom = watch(mapZoomNotifierProvider);
  const MarkerLevel level = markerLevelForZoom(zoom);
  const bool replay = levelKnown_ && level != level_;
  level_ = level;
  levelKnown_ = true;
  activeNodeId_ = connectedNodeId(watch(connectionControllerProvider));
  const auto groups = level == MarkerLevel::city ? watch(nodeCityGroupProvider) : watch(nodeCountryGroupProvider);
  // Loading or failed: the level draws nothing, even with an earlier list.
  const bool data = groups.valueOrNull() && !groups.isLoading() && !groups.hasError();
  rebuildMarkers(data ? *groups.valueOrNull() : std::vector<NodeGroup>{}, activeNodeId_);
  if (replay) {
    entry_.stop();
    applyEntry(0);
    entry_.start();
  }
}

void QeltMarkersLayer::rebuildMarkers(const std::vector<NodeGroup>& groups, std::optional<std::int64_t> activeId) {
  for (auto& m : markers_) delete m.data();
  markers_.clear();
  groups_ = groups;
  scale_.assign(groups_.size(), 1.0);
  QPointer<QeltMarkersLayer> self(this);
  for (int i = 0; i < static_cast<int>(groups_.size()); ++i) {
    const NodeGroup& g = groups_[i];
    QeltMarkerButtonParams p;
    p.isSelected = holdsNode(g, activeId);
    p.isBusy = g.status() == NodeStatusColor::grey;
    p.nodeCount = g.totalNode();
    p.onTap = [self, i] {
      if (self) self->tapGroup(i);
    };
    p.onDoubleTap = [self, i] {
      if (self) self->connectGroup(i);
    };
    p.onLongPress = p.onDoubleTap;
    auto* marker = new QeltMarkerButton(std::move(p), this);
    const QString name = g.city() ? QStringLiteral("marker.%1.%2").arg(g.country(), *g.city())
                                  : QStringLiteral("marker.%1").arg(g.country());
    marker->setObjectName(name);
    marker->setAccessibleName(g.city() ? *g.city() : g.country());
    marker->show();
    markers_.emplace_back(marker);
  }
  if (entry_.state() == QAbstractAnimation::Running) applyEntry(entry_.currentValue().toDouble());
  updateLocationMenu();
}

void QeltMarkersLayer::applyEntry(double elapsedMs) {
  static const QEasingCurve pop(QEasingCurve::OutBack);
  for (size_t i = 0; i < scale_.size(); ++i) {
    const double t = std::clamp((elapsedMs - markerPopDelayMs(static_cast<int>(i))) / (kMarkerRunMs / 2.0), 0.0, 1.0);
    scale_[i] = pop.valueForProgress(t);
  }
  const double fade = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::min(1.0, elapsedMs / (kMarkerRunMs / 2.0)));
  if (elapsedMs >= kMarkerRunMs) {
    setGraphicsEffect(nullptr);
  } else {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
      effect = new QGraphicsOpacityEffect(this);
      setGraphicsEffect(effect);
    }
    effect->setOpacity(fade);
  }
  layoutMarkers();
}

void QeltMarkersLayer::layoutMarkers() {
  if (geometry() != map_->rect()) setGeometry(map_->rect());
  QRegion region;
  for (size_t i = 0; i < markers_.size(); ++i) {
    QeltMarkerButton* m = markers_[i];
    if (!m) continue;
    const LatLng& g = groups_[i].coordinates();
    const QPointF at = map_->screenPoint({g.latitude, g.longitude});
    const int side = std::max(0, static_cast<int>(std::lround(kMarkerSide * scale_[i])));
    const QRect r(static_cast<int>(std::lround(at.x() - side / 2.0)), static_cast<int>(std::lround(at.y() - side / 2.0)),
                  side, side);
    m->setGeometry(r);
    m->setVisible(side > 0 && r.intersects(rect()));
    if (m->isVisibleTo(this)) region += r;
  }
  if (menu_ && menuGroup_ >= 0) {
    const LatLng& g = groups_[menuGroup_].coordinates();
    const QSizeF size(kLocationMenuWidth, desktopLocationMenuHeight(groups_[menuGroup_].totalNode()));
    const QPointF topLeft = desktopLocationMenuTopLeft(map_->screenPoint({g.latitude, g.longitude}), size, QSizeF(map_->size()));
    const QRect r(topLeft.toPoint(), size.toSize());
    menu_->setGeometry(r);
    menu_->raise();
    region += r;
  }
  // Input elsewhere goes to the map below (an empty mask would mean none).
  setMask(region.isEmpty() ? QRegion(-2, -2, 1, 1) : region);
}

void QeltMarkersLayer::toast(const char* key) {
  showInfoToast(container().read(translationsProvider)->text(QString::fromLatin1(key)), this);
}

bool QeltMarkersLayer::toggleDesktopLocationMenu(const NodeGroup& group) {
  if (!onExpanded_ || group.totalNode() < 2) return false;
  const ExpandedLocation key{group.city(), group.country()};
  onExpanded_(expanded_ == key ? std::nullopt : std::optional<ExpandedLocation>(key));
  return true;
}

void QeltMarkersLayer::tapGroup(int index) {
  if (index < 0 || index >= static_cast<int>(groups_.size())) return;
  const NodeGroup group = groups_[index];
  const bool city = group.city().has_value();
  if (group.status() == NodeStatusColor::grey) {
    toast(city ? "pages.home.connection.marker.nodeBusy" : "pages.home.connection.marker.countryAllBusy");
    return;
  }
  if (toggleDesktopLocationMenu(group)) return;
  container().read(countryFilterProvider.notifier())->set(group.country());
  if (onOpenNodeList) onOpenNodeList();
}

void QeltMarkersLayer::connectGroup(int index) {
  if (index < 0 || index >= static_cast<int>(groups_.size())) return;
  const NodeGroup group = groups_[index];
  const bool city = group.city().has_value();
  if (group.status() == NodeStatusColor::grey) {
    toast(city ? "pages.home.connection.marker.nodeBusy" : "pages.home.connection.marker.countryAllBusy");
    return;
  }
  if (holdsNode(group, activeNodeId_)) return;
  if (!isAuthenticated_) {
    handleUnauthorized(container());
    return;
  }
  const auto user = container().read(userControllerProvider);
  std::optional<UserModel> current;
  if (user.valueOrNull()) current = *user.valueOrNull();
  if (container().read(connectGateProvider)->checkAndBlockForPurchaseSync(this, current)) return;
  const auto best = pickBestNode(group.nodes());
  if (!best) {
    toast(city ? "pages.home.connection.marker.cityAllBusy" : "pages.home.connection.marker.countryAllBusy");
    return;
  }
  container().read(connectionControllerProvider.notifier())->handleMarkerLongPress(*best);
}

}  // namespace zorva
