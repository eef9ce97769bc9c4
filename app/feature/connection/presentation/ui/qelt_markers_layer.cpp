/*
 * Draws the node groups of the current zoom level as buttons over the map and turns mouse and key
 * input on them into taps and connects. Provider values enter through build(), which refills one
 * set of parallel vectors indexed by marker; layoutMarkers() then projects them to rectangles, and
 * painting, hit testing and focus read those. Indexes hold only until the next rebuild, so hover,
 * press, focus and a waiting tap are carried across it by key. The location menu is a separate
 * child widget, matched to the expanded location after every rebuild and moved together with the
 * markers.
 */
#include "feature/connection/presentation/ui/qelt_markers_layer.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "core/localization/country_localizations.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/toast/toasts.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/connection/presentation/ui/desktop_location_menu.h"
#include "feature/connection/presentation/ui/qelt_markers_layer_accessible.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_curves.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/map/map_view.h"

namespace zorva {

namespace {
// Only a settled, connected state yields an id. While the state reloads or has failed the result
// is empty, even if an earlier value is still held, so no marker is drawn as selected then.
std::optional<std::int64_t> connectedNodeId(const AsyncValue<ConnectionState>& v) {
  const ConnectionState* s = v.valueOrNull();
  if (!s || v.hasError() || v.isLoading() || s->connectionStatus != CoreStatus::connected)
    return std::nullopt;
  return s->activeNode.id;
}

bool holdsNode(const NodeGroup& g, std::optional<std::int64_t> id) {
  if (!id) return false;
  for (const NodeModel& n : g.nodes())
    if (n.id == *id) return true;
  return false;
}
}  // namespace

QeltMarkersLayer::QeltMarkersLayer(ProviderContainer& container, MapView& map, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent ? parent : &map), map_(&map), clock_(&clock) {
  installMarkersLayerAccessibility();
  setObjectName(QStringLiteral("markers_layer"));
  setAccessibleName(QStringLiteral("markers"));
  // Qt must not fill the widget's background, or the map underneath would be covered.
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt sends move events only while a button is held, and hover would not work.
  setMouseTracking(true);
  setFocusPolicy(Qt::TabFocus);
  setGeometry(map.rect());
  // The run stands at its end at start: the first markers show at once.
  entry_.setStartValue(0.0);
  // The animated value is the elapsed time in ms, not a 0 to 1 progress, because each marker works
  // out its own progress from its own delay.
  entry_.setEndValue(double(kMarkerRunMs));
  entry_.setDuration(kMarkerRunMs);
  connect(&entry_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { applyEntry(v.toDouble()); });
  connect(&entry_, &QVariantAnimation::finished, this, [this] { applyEntry(kMarkerRunMs); });
  lookFadeTicker_.setInterval(16);
  connect(&lookFadeTicker_, &QTimer::timeout, this, [this] {
    const Milliseconds now = clock_->elapsed();
    for (const LookFade& f : lookFades_) updateMarker(markerIndex(f.key));
    // Erased after the updates above, so a fade that has just run out still gets one last repaint,
    // which draws the new look alone.
    std::erase_if(lookFades_, [&](const LookFade& f) { return now - f.start >= lookFadeMs_; });
    if (lookFades_.empty()) lookFadeTicker_.stop();
  });
  // The listener is handed to the map and may be called after the layer is gone; the guarded
  // pointer makes it do nothing then.
  QPointer<QeltMarkersLayer> self(this);
  map.addCameraListener([self] {
    if (self) self->layoutMarkers();
  });
  requestBuild();
}

QeltMarkersLayer::~QeltMarkersLayer() { dropAccessibleChildren(); }

// The only place expanded_ changes. The layer's own taps merely ask for a change through the
// handler. Without a handler no menu is shown, whatever the location says.
void QeltMarkersLayer::setExpandedLocation(std::optional<ExpandedLocation> location, OnExpanded onChanged) {
  expanded_ = std::move(location);
  onExpanded_ = std::move(onChanged);
  updateLocationMenu();
}

// Brings the menu widget in line with expanded_ and the menu lists: an equal group keeps its
// widget and is only moved, a different one gets a new widget, and none removes the old one. Each
// path ends in layoutMarkers(), which rebuildMarkers() relies on to fill the rectangles it has
// reset.
void QeltMarkersLayer::updateLocationMenu() {
  // The open group comes from its own kind of list whatever the level shows,
  // so a country opened in the server list gets its menu over city markers.
  std::optional<NodeGroup> found;
  if (expanded_ && onExpanded_)
    for (const NodeGroup& g : expanded_->city ? menuCityGroups_ : menuCountryGroups_)
      if (g.country() == expanded_->country && g.city() == expanded_->city && g.totalNode() > 1) {
        found = g;
        break;
      }
  if (menu_ && found && menuGroup_ == found) {
    layoutMarkers();
    return;
  }
  // Later: the menu may be inside its own row's click right now.
  if (menu_) {
    menu_->hide();
    menu_->deleteLater();
    menu_ = nullptr;
  }
  menuGroup_ = found;
  if (found) {
    auto countries = container().read(countryLocalizationsProvider);
    QPointer<QeltMarkersLayer> self(this);
    auto* menu = new DesktopLocationMenu(
        found->nodes(),
        [countries](const NodeModel& n) { return tAsCountry(n.countryCode, *countries); },
        [self](const NodeModel& n) {
          if (self) self->tapMenuNode(n);
        },
        this);
    // Country DE with city Berlin gives "desktop_location_menu_marker.DE.Berlin"; a country group
    // ends after DE.
    QString key = QStringLiteral("desktop_location_menu_marker.") + found->country();
    if (found->city()) key += QStringLiteral(".") + *found->city();
    menu->setObjectName(key);
    // A menu created during the entry run starts at the layer's present fade instead of flashing
    // at full strength; applyEntry() carries this effect on and removes it.
    if (isAnimating()) {
      auto* effect = new QGraphicsOpacityEffect(menu);
      effect->setOpacity(fade_);
      menu->setGraphicsEffect(effect);
    }
    menu->show();
    menu_ = menu;
  }
  layoutMarkers();
}

// A tap on the node already connected only closes the menu. When sign-in or quota stops the
// connect, the method returns early and the menu stays open.
void QeltMarkersLayer::tapMenuNode(const NodeModel& node) {
  // A busy node's row is disabled; nothing to say if one gets here anyway.
  if (node.color == NodeStatusColor::grey) return;
  if (!isAuthenticated_) {
    handleUnauthorized(container());
    return;
  }
  if (node.id != activeNodeId_.value_or(-1)) {
    if (connectBlockedByQuota(container(), this)) return;
    startTask("qelt_markers_layer: container",
              container().read(connectionControllerProvider.notifier())->handleNodeListTap(node));
  }
  if (onExpanded_) onExpanded_(std::nullopt);
}

DesktopLocationMenu* QeltMarkersLayer::locationMenu() const { return menu_.data(); }

// Relies on keys_ being as long as groups_. An empty key, which markerKey() gives for a bad index,
// finds nothing because each stored key starts with "marker.", so "no marker" stays -1 across a
// rebuild.
int QeltMarkersLayer::markerIndex(const QString& key) const {
  for (int i = 0; i < markerCount(); ++i)
    if (keys_[i] == key) return i;
  return -1;
}

QString QeltMarkersLayer::markerKey(int index) const {
  return index >= 0 && index < markerCount() ? keys_[index] : QString();
}

QString QeltMarkersLayer::markerName(int index) const {
  if (index < 0 || index >= markerCount()) return {};
  return names_[index];
}

QRect QeltMarkersLayer::markerRect(int index) const {
  return index >= 0 && index < markerCount() ? rects_[index] : QRect();
}

// The button keeps its place within the square while the marker pops in: at a width of half kSide,
// s is 0.5 and both its offset and its size halve.
QRectF QeltMarkersLayer::markerButtonRect(int index) const {
  if (index < 0 || index >= markerCount()) return {};
  const QRect r = rects_[index];
  const double s = r.width() / double(MarkerSprites::kSide);
  const QRectF b = MarkerSprites::buttonRect();
  return {r.x() + b.x() * s, r.y() + b.y() * s, b.width() * s, b.height() * s};
}

bool QeltMarkersLayer::isMarkerShown(int index) const {
  return index >= 0 && index < markerCount() && shown_[index];
}

// Pressed wins over hovered when both name the same marker. The result depends on pressed_ and
// hovered_, so lookWillChange() has to read it before they change.
MarkerLook QeltMarkersLayer::markerLook(int index) const {
  if (index < 0 || index >= markerCount()) return {};
  MarkerLook look;
  look.selected = selected_[index];
  look.busy = groups_[index].status() == NodeStatusColor::grey;
  look.nodeCount = groups_[index].totalNode();
  look.interaction = index == pressed_   ? MarkerInteraction::pressed
                     : index == hovered_ ? MarkerInteraction::hovered
                                         : MarkerInteraction::none;
  return look;
}

int QeltMarkersLayer::markerAtPoint(const QPointF& point) const {
  // Later markers are drawn over earlier ones.
  for (int i = markerCount() - 1; i >= 0; --i)
    if (shown_[i] && markerButtonRect(i).contains(point)) return i;
  return -1;
}

void QeltMarkersLayer::build() {
  const auto auth = watch(authNotifierProvider);
  isAuthenticated_ = auth.valueOrNull() && auth.valueOrNull()->isAuthenticated;
  const double zoom = watch(mapZoomNotifierProvider);
  const MarkerLevel level = markerLevelForZoom(zoom);
  // The first build has no earlier level to differ from, so it never replays the entry; later only
  // a real change of level does, not every zoom step.
  const bool replay = levelKnown_ && level != level_;
  level_ = level;
  levelKnown_ = true;
  activeNodeId_ = connectedNodeId(watch(connectionControllerProvider));
  // Loading or failed: a list counts as empty, even with an earlier value.
  auto listOf = [](const auto& v) {
    return v.valueOrNull() && !v.isLoading() && !v.hasError() ? *v.valueOrNull() : std::vector<NodeGroup>{};
  };
  const auto countries = watch(nodeCountryGroupProvider);
  const auto cities = watch(nodeCityGroupProvider);
  countryGroups_ = listOf(countries);
  cityGroups_ = listOf(cities);
  // The open menu keeps a reloading list's earlier value: it stays open
  // through a refresh.
  auto menuListOf = [](const auto& v) {
    return v.valueOrNull() ? *v.valueOrNull() : std::vector<NodeGroup>{};
  };
  // Both menu lists must be set before rebuildMarkers(), which looks the open group up in them at
  // its end.
  menuCountryGroups_ = menuListOf(countries);
  menuCityGroups_ = menuListOf(cities);
  rebuildMarkers(level == MarkerLevel::city ? cityGroups_ : countryGroups_, activeNodeId_);
  if (replay) {
    // rebuildMarkers() leaves new markers at full size or at the point of a run still going.
    // Stopping first lets start() begin again, as it does nothing on a running animation, and
    // applying 0 hides the markers until the first tick.
    entry_.stop();
    applyEntry(0);
    entry_.start();
  }
}

void QeltMarkersLayer::rebuildMarkers(const std::vector<NodeGroup>& groups,
                                      std::optional<std::int64_t> activeId) {
  // Read while the old lists still stand; after the assignment below these indexes could mean
  // other markers.
  const QString focusedKey = markerKey(focused_), hoveredKey = markerKey(hovered_),
                pressedKey = markerKey(pressed_), pendingKey = markerKey(pendingTap_);
  const int count = static_cast<int>(groups.size());
  // Compared with the old count, so this has to come before groups_ is replaced. A refresh with
  // the same number of markers keeps the accessible children.
  if (count != markerCount()) dropAccessibleChildren();
  groups_ = groups;
  keys_.clear();
  selected_.clear();
  names_.clear();
  // What a screen reader says: the city, or the country in the interface language.
  const auto countries = container().read(countryLocalizationsProvider);
  for (const NodeGroup& g : groups_) {
    names_.push_back(g.city() ? *g.city() : tAsCountry(g.country(), *countries));
    keys_.push_back(g.city() ? QStringLiteral("marker.%1.%2").arg(g.country(), *g.city())
                             : QStringLiteral("marker.%1").arg(g.country()));
    selected_.push_back(holdsNode(g, activeId));
  }
  scale_.assign(count, 1.0);
  opacity_.assign(count, 1.0);
  rects_.assign(count, QRect());
  shown_.assign(count, false);
  // Input in flight follows its marker by key; a marker that went takes it along.
  focused_ = markerIndex(focusedKey);
  hovered_ = markerIndex(hoveredKey);
  pressed_ = markerIndex(pressedKey);
  pendingTap_ = markerIndex(pendingKey);
  // The timer callbacks read pressed_ and pendingTap_ when they fire, so a marker that moved in
  // the list is still the one acted on, and one that went has its timer cancelled.
  if (pressed_ < 0) longPressTimer_.cancel();
  if (pendingTap_ < 0) doubleTapTimer_.cancel();
  // A refresh in the middle of the run would otherwise show the markers at full size until the
  // next tick.
  if (entry_.state() == QAbstractAnimation::Running) applyEntry(entry_.currentValue().toDouble());
  updateLocationMenu();
}

// With a 600 ms run, index 3 waits 60 ms: at 330 ms it is (330 - 60) / 540 = 0.5 of its way, where
// the curve already gives about 1.09. From index 8 on the wait stays at 150 ms, which leaves 450
// ms for the pop.
double QeltMarkersLayer::entryProgress(int index, double elapsedMs) {
  static const QEasingCurve pop(QEasingCurve::OutBack);
  const double delay = markerPopDelayMs(index);
  return pop.valueForProgress(std::clamp((elapsedMs - delay) / (kMarkerRunMs - delay), 0.0, 1.0));
}

double QeltMarkersLayer::markerOpacity(int index) const {
  return index >= 0 && index < markerCount() ? opacity_[index] : 0.0;
}

// The overshoot goes into the size only: a progress of 1.09 scales the marker by 1.09, while its
// opacity stops at 1.
void QeltMarkersLayer::applyEntry(double elapsedMs) {
  for (size_t i = 0; i < scale_.size(); ++i) {
    const double progress = entryProgress(static_cast<int>(i), elapsedMs);
    scale_[i] = std::max(0.0, progress);
    opacity_[i] = std::clamp(progress, 0.0, 1.0);
  }
  // The fade takes the first half of the run: at 150 of 600 ms the curve is given 0.5, from 300 ms
  // on 1. At the end 1.0 is set directly, so the test below surely takes the menu's effect off.
  fade_ = elapsedMs >= kMarkerRunMs
              ? 1.0
              : ui::easeOut().valueForProgress(std::min(1.0, elapsedMs / (kMarkerRunMs / 2.0)));
  // The menu is a widget of its own: it fades with an effect, only while the run lasts.
  if (menu_) {
    if (fade_ >= 1.0) {
      // Setting no effect also deletes the old one, which the widget owns.
      menu_->setGraphicsEffect(nullptr);
    } else {
      auto* effect = qobject_cast<QGraphicsOpacityEffect*>(menu_->graphicsEffect());
      if (!effect) {
        effect = new QGraphicsOpacityEffect(menu_);
        menu_->setGraphicsEffect(effect);
      }
      effect->setOpacity(fade_);
    }
  }
  layoutMarkers();
}

// Needs groups_ and scale_ of equal length. Only rectangles and visibility are worked out here, so
// it is cheap enough to run on every camera change.
void QeltMarkersLayer::layoutMarkers() {
  if (geometry() != map_->rect()) setGeometry(map_->rect());
  const QRect area = rect();
  for (int i = 0; i < markerCount(); ++i) {
    const LatLng& g = groups_[i].coordinates();
    const QPointF at = map_->screenPoint({g.latitude, g.longitude});
    // A square of 34 at scale 1.09 becomes 37 wide, centred on the group's screen point. At scale
    // 0 the side is 0, and the marker is neither drawn nor open to input.
    const int side = std::max(0, static_cast<int>(std::lround(MarkerSprites::kSide * scale_[i])));
    rects_[i] = QRect(static_cast<int>(std::lround(at.x() - side / 2.0)),
                      static_cast<int>(std::lround(at.y() - side / 2.0)), side, side);
    shown_[i] = side > 0 && rects_[i].intersects(area);
  }
  // Dropped without a blend, since the marker is no longer drawn.
  if (hovered_ >= 0 && !shown_[hovered_]) hovered_ = -1;
  // Placed by the group's own coordinates rather than a marker's rectangle, because at this level
  // the open group may have no marker.
  if (menu_ && menuGroup_) {
    const LatLng& g = menuGroup_->coordinates();
    const QSizeF size(kLocationMenuWidth, desktopLocationMenuHeight(menuGroup_->totalNode()));
    const QPointF topLeft =
        desktopLocationMenuTopLeft(map_->screenPoint({g.latitude, g.longitude}), size, QSizeF(map_->size()));
    menu_->setGeometry(QRect(topLeft.toPoint(), size.toSize()));
    menu_->raise();
  }
  // The map repaints itself (and with it this layer) on camera changes;
  // this covers the entry run and list changes.
  update();
}

void QeltMarkersLayer::paintEvent(QPaintEvent* e) {
  if (groups_.empty()) return;
  QPainter p(this);
  const QRect dirty = e->rect();
  const Milliseconds now = clock_->elapsed();
  for (int i = 0; i < markerCount(); ++i) {
    // Only markers touching the dirty area are drawn, which keeps the single-marker repaints of
    // updateMarker() small.
    if (!shown_[i] || !rects_[i].intersects(dirty)) continue;
    const double opacity = fade_ * opacity_[i];
    const QRect& r = rects_[i];
    auto draw = [&](const MarkerLook& look, double alpha) {
      p.setOpacity(alpha);
      const QImage& img = sprites_.sprite(this, look);
      // At full size the picture is drawn without stretching; smoothing is turned on just for the
      // scaled squares of the entry run.
      if (r.width() == MarkerSprites::kSide) {
        p.drawImage(r.topLeft(), img);
      } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(r), img);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
      }
    };
    // A hover or press change blends from the look before over the interaction time.
    const LookFade* fading = nullptr;
    if (!lookFades_.empty())
      for (const LookFade& f : lookFades_)
        if (f.key == keys_[i]) fading = &f;
    // The divisor is at least 1, so a zero duration cannot divide by zero. Halfway through a fade
    // t is 0.5: the old look is drawn in full and the new one at half strength over it, so the
    // marker does not turn see-through in between.
    const double t =
        fading ? double((now - fading->start).count()) / std::max<qint64>(1, lookFadeMs_.count()) : 1.0;
    if (t < 1.0) {
      draw(fading->from, opacity);
      draw(markerLook(i), opacity * std::max(0.0, t));
    } else {
      draw(markerLook(i), opacity);
    }
  }
  if (focusOutline_ && hasFocus() && isMarkerShown(focused_)) {
    const auto& sem = ui::ZorvaSemanticThemeData::of(this);
    const double w = sem.focusRingWidth;
    p.setOpacity(1.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(sem.focusRingColor, w));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so moving in by half its width keeps the whole ring inside the
    // button: a width of 2 moves each side in by 1.
    p.drawEllipse(markerButtonRect(focused_).adjusted(w / 2, w / 2, -w / 2, -w / 2));
  }
  // Over the markers, under the menu widget itself.
  if (menu_) menu_->paintShadow(p, fade_);
}

// Accepts -1, so callers can pass the old and the new index without checking them.
void QeltMarkersLayer::updateMarker(int index) {
  if (index < 0 || index >= markerCount()) return;
  // The focus ring is drawn just inside the button; the square covers both.
  update(rects_[index]);
}

// Must run before hovered_ or pressed_ is assigned, since it records the look those still give. A
// marker has at most one fade, as a new one replaces the old. With a duration of zero the look
// simply switches. The duration is shared by all fades under way.
void QeltMarkersLayer::lookWillChange(int index) {
  if (index < 0 || index >= markerCount()) return;
  const auto duration = std::chrono::duration_cast<Milliseconds>(
      ui::ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
  std::erase_if(lookFades_, [&](const LookFade& f) { return f.key == keys_[index]; });
  if (duration.count() <= 0) return;
  lookFadeMs_ = duration;
  lookFades_.push_back({keys_[index], markerLook(index), clock_->elapsed()});
  if (!lookFadeTicker_.isActive()) lookFadeTicker_.start();
}

// Checks the time itself, because a finished fade stays in the list until the next tick.
bool QeltMarkersLayer::isLookBlending(int index) const {
  const QString key = markerKey(index);
  for (const LookFade& f : lookFades_)
    if (f.key == key && clock_->elapsed() - f.start < lookFadeMs_) return true;
  return false;
}

// Both markers change look, the one left and the one entered, so both are recorded before hovered_
// moves.
void QeltMarkersLayer::setHovered(int index) {
  if (index == hovered_) return;
  lookWillChange(hovered_);
  lookWillChange(index);
  updateMarker(hovered_);
  hovered_ = index;
  updateMarker(hovered_);
  if (index >= 0)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();  // the map's hand again
}

void QeltMarkersLayer::mousePressEvent(QMouseEvent* e) {
  const int hit = e->button() == Qt::LeftButton ? markerAtPoint(e->position()) : -1;
  // While a marker is held, a press elsewhere or with another button is accepted but does nothing,
  // so the map does not react in the middle of a marker press.
  if (hit < 0 && pressed_ < 0) {
    // Not ours: the map below pans and zooms.
    e->ignore();
    return;
  }
  e->accept();
  if (hit < 0) return;
  focusOutline_ = false;
  updateMarker(focused_);
  lookWillChange(hit);
  pressed_ = hit;
  longPressed_ = false;
  updateMarker(hit);
  QPointer<QeltMarkersLayer> self(this);
  longPressTimer_ = clock_->startTimer(kLongPress, [self] {
    if (!self || self->pressed_ < 0) return;
    const int index = self->pressed_;
    self->longPressed_ = true;
    self->lookWillChange(index);
    // With the press cleared here, the later release finds nothing pressed, and a long press is
    // not followed by a tap.
    self->pressed_ = -1;
    self->updateMarker(index);
    self->connectGroup(index);
  });
}

// Moves during a press are kept from the map, so holding a marker does not pan it. Otherwise the
// event goes on to the map, and hover is updated only while no button is down.
void QeltMarkersLayer::mouseMoveEvent(QMouseEvent* e) {
  if (pressed_ >= 0) {
    e->accept();
    return;
  }
  if (e->buttons() == Qt::NoButton) setHovered(markerAtPoint(e->position()));
  e->ignore();
}

void QeltMarkersLayer::mouseReleaseEvent(QMouseEvent* e) {
  if (pressed_ < 0 || e->button() != Qt::LeftButton) {
    if (pressed_ < 0) e->ignore();
    return;
  }
  e->accept();
  longPressTimer_.cancel();
  const int index = pressed_;
  lookWillChange(index);
  pressed_ = -1;
  updateMarker(index);
  // Letting go outside the button abandons the tap.
  if (longPressed_ || !markerButtonRect(index).contains(e->position())) return;
  // A tap waits to see whether a second one follows (a double tap connects).
  if (doubleTapTimer_.isActive() && pendingTap_ == index) {
    doubleTapTimer_.cancel();
    pendingTap_ = -1;
    connectGroup(index);
    return;
  }
  // A tap on a second marker ends the wait of the first: tap A, then B 200 ms later, and A's tap
  // runs at once while B starts its own 300 ms.
  if (doubleTapTimer_.isActive() && pendingTap_ >= 0) {
    const int other = pendingTap_;
    doubleTapTimer_.cancel();
    throttledTap(other);
  }
  pendingTap_ = index;
  QPointer<QeltMarkersLayer> self(this);
  doubleTapTimer_ = clock_->startTimer(kDoubleTap, [self] {
    if (!self || self->pendingTap_ < 0) return;
    const int index = self->pendingTap_;
    self->pendingTap_ = -1;
    self->throttledTap(index);
  });
}

// Qt reports the second press as a double click instead of a press. Unless it is passed on,
// pressed_ would stay -1 and the second release would not count.
void QeltMarkersLayer::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double tap on a marker; elsewhere the map zooms.
  if (e->button() == Qt::LeftButton && markerAtPoint(e->position()) >= 0)
    mousePressEvent(e);
  else
    e->ignore();
}

void QeltMarkersLayer::leaveEvent(QEvent*) { setHovered(-1); }

void QeltMarkersLayer::throttledTap(int index) {
  const QString key = markerKey(index);
  if (key.isEmpty()) return;
  const auto last = lastTaps_.constFind(key);
  // A tap finished at 1000 ms drops one at 1400 and lets one at 1500 through. Dropped taps do not
  // extend the window, and it is kept by key, so a rebuild does not reset it.
  if (last != lastTaps_.cend() && clock_->elapsed() - *last < kTapThrottle) return;
  QPointer<QeltMarkersLayer> self(this);
  tapGroup(index);
  // The window starts when the tap's work is done.
  if (self) lastTaps_.insert(key, clock_->elapsed());
}

// An index of -1 clears the focused marker and announces nothing.
void QeltMarkersLayer::setFocused(int index, bool fromKeyboard) {
  updateMarker(focused_);
  focused_ = index;
  focusOutline_ = fromKeyboard;
  updateMarker(focused_);
  if (index >= 0) notifyAccessible(index, QAccessible::Focus);
}

void QeltMarkersLayer::focusInEvent(QFocusEvent* e) {
  const bool keyboard = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
  if (focused_ < 0 || !isMarkerShown(focused_)) {
    // Tab enters at the first marker on the map, Shift+Tab at the last.
    int first = -1;
    // With markers 1, 2 and 4 shown, Tab stops at 1, while Shift+Tab lets each later one replace
    // it and ends at 4. With none shown the result is -1.
    for (int i = 0; i < markerCount(); ++i)
      if (shown_[i] && (first < 0 || e->reason() == Qt::BacktabFocusReason)) first = i;
    setFocused(first, keyboard);
  } else {
    setFocused(focused_, keyboard);
  }
}

// focused_ is kept, so focus that returns while the marker is still shown lands on it again.
void QeltMarkersLayer::focusOutEvent(QFocusEvent*) {
  focusOutline_ = false;
  updateMarker(focused_);
}

bool QeltMarkersLayer::focusNextPrevChild(bool next) {
  if (hasFocus()) {
    // With nothing focused, forward starts at 0, while backward starts at -2 and leaves the layer
    // at once.
    for (int i = focused_ + (next ? 1 : -1); i >= 0 && i < markerCount(); i += next ? 1 : -1)
      if (shown_[i]) {
        setFocused(i, true);
        return true;
      }
    // Past the last marker focus goes on to the next control.
    setFocused(-1, false);
  }
  return ConsumerWidget::focusNextPrevChild(next);
}

void QeltMarkersLayer::keyPressEvent(QKeyEvent* e) {
  // Only these four modifiers count; the keypad's Enter carries a keypad modifier of its own and
  // must still work.
  const auto mods =
      e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool activate = e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (activate && mods == Qt::NoModifier && isMarkerShown(focused_)) {
    focusOutline_ = true;
    updateMarker(focused_);
    // Keys skip the double-tap wait but share the throttle with the mouse.
    throttledTap(focused_);
    return;
  }
  // Arrows and +/- go to the map.
  e->ignore();
}

void QeltMarkersLayer::toast(const char* key) {
  showInfoToast(container().read(translationsProvider)->text(QString::fromLatin1(key)), this);
}

// Returns whether the tap was used up; false sends tapGroup() on to the node list. Tapping the
// group that is already open asks for it to be closed.
bool QeltMarkersLayer::toggleDesktopLocationMenu(const NodeGroup& group) {
  if (!onExpanded_ || group.totalNode() < 2) return false;
  const ExpandedLocation key{group.city(), group.country()};
  onExpanded_(expanded_ == key ? std::nullopt : std::optional<ExpandedLocation>(key));
  return true;
}

void QeltMarkersLayer::tapGroup(int index) {
  if (index < 0 || index >= markerCount()) return;
  // A copy, so the group stays valid even if a handler called below leads to groups_ being
  // replaced.
  const NodeGroup group = groups_[index];
  const bool city = group.city().has_value();
  if (group.status() == NodeStatusColor::grey) {
    toast(city ? "pages.home.connection.marker.nodeBusy" : "pages.home.connection.marker.countryAllBusy");
    return;
  }
  if (toggleDesktopLocationMenu(group)) return;
  // Set before the list opens, so that it opens already filtered.
  container().read(countryFilterProvider.notifier())->set(group.country());
  if (onOpenNodeList) onOpenNodeList();
}

// Reached by a long press or a double tap. The checks run in order: a busy group gets a message, a
// group holding the connected node does nothing, then sign-in and quota can stop it, and last a
// node is picked.
void QeltMarkersLayer::connectGroup(int index) {
  if (index < 0 || index >= markerCount()) return;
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
  if (connectBlockedByQuota(container(), this)) return;
  const auto best = pickBestNode(group.nodes());
  // A group that is not grey can still yield no node to pick, which is reported as all busy.
  if (!best) {
    toast(city ? "pages.home.connection.marker.cityAllBusy" : "pages.home.connection.marker.countryAllBusy");
    return;
  }
  startTask("qelt_markers_layer: container",
            container().read(connectionControllerProvider.notifier())->handleMarkerLongPress(*best));
}

}  // namespace zorva
