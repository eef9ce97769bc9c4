/*
 * Joins the app rail with at most one floating layer, the notification panel or the profile menu,
 * with overlay_ as the state both follow. Rail clicks either toggle a layer or close it and call
 * back to the parent. Opening a layer creates it as a child of the window, places and focuses it,
 * and installs an application-wide event filter that closes it, moves the focus or places it again
 * until hideOverlay removes the filter. syncRail passes the selection, the overlay and the user's
 * data down to the rail.
 */
#include "feature/notification/presentation/ui/desktop/desktop_notification_navigation_rail.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include "component/shell/desktop_app_navigation_rail.h"
#include "core/localization/translations_provider.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_popover.h"
#include "feature/user/presentation/desktop_profile_menu.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_navigation_theme_data.h"
#include "gen/translations.h"
#include "platform/state/provider_container.h"

namespace zorva {

namespace {

// The panel's soft shadow: black at 8 %, 4 down, blur 24.
void addLayerShadow(QWidget* layer) {
  // Setting a second effect would delete the first, so a layer that already has one keeps it.
  if (layer->graphicsEffect()) return;
  auto* shadow = new QGraphicsDropShadowEffect(layer);
  // Alpha 20 of 255 is about 0.078, the 8 % named above.
  shadow->setColor(QColor(0, 0, 0, 20));
  shadow->setOffset(0, 4);
  shadow->setBlurRadius(24);
  layer->setGraphicsEffect(shadow);
}

// isAncestorOf is false for the widget itself, hence the separate comparison. A null root or a
// target that is not a widget gives false.
bool isWithin(const QWidget* root, const QObject* target) {
  const auto* w = qobject_cast<const QWidget*>(target);
  return root && w && (w == root || root->isAncestorOf(w));
}

}  // namespace

DesktopNotificationNavigationRail::DesktopNotificationNavigationRail(
    ProviderContainer& container, DesktopNotificationNavigationRailParams params, QWidget* parent)
    : QWidget(parent), container_(&container), p_(std::move(params)) {
  setObjectName("desktop_notification_navigation_rail");
  if (!p_.push) p_.push = routerPush(container);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  rail_ = new DesktopAppNavigationRail(container, {}, this);
  l->addWidget(rail_);
  // The rail shows the user's picture and unread dot as they change.
  userSub_ = container.listen(userControllerProvider, [this](auto&&...) { syncRail(); });
  syncRail();
}

// The layer normally belongs to the window, so it would outlive the rail while its callbacks still
// hold this. The QPointer is null if the window has already deleted it, and deleting null does
// nothing.
DesktopNotificationNavigationRail::~DesktopNotificationNavigationRail() {
  qApp->removeEventFilter(this);
  delete layer_.data();
}

void DesktopNotificationNavigationRail::setParams(DesktopNotificationNavigationRailParams params) {
  // The old and new flags have to be compared before p_ is overwritten.
  const bool popoverOff = p_.enableNotificationPopover && !params.enableNotificationPopover;
  const bool menuOff = p_.enableProfileMenu && !params.enableProfileMenu;
  // Params without a push keep the present one, so the router's push chosen in the constructor is
  // not lost.
  if (!params.push) params.push = p_.push;
  p_ = std::move(params);
  if ((popoverOff && overlay_ == DesktopRailOverlay::notification) ||
      (menuOff && overlay_ == DesktopRailOverlay::profile)) {
    // p_ is already the new set, and hideOverlay syncs the rail from it, so the steps below are
    // not needed.
    hideOverlay();
    return;
  }
  syncRail();
  // A change of isExtended changes railWidth(), which moves an open layer sideways.
  placeLayer();
}

int DesktopNotificationNavigationRail::railWidth() const {
  const auto& t = ui::ZorvaNavigationRailThemeData::of(this);
  return static_cast<int>(p_.isExtended ? t.extendedWidth : t.collapsedWidth);
}

QSize DesktopNotificationNavigationRail::sizeHint() const { return rail_->sizeHint(); }

// The panel's distance from the bottom adds up to 416 and the menu's to 144. In a window 800 high
// they start at y 384 and 656; in one 400 high the panel would start at -16 and is held at 0.
QPoint DesktopNotificationNavigationRail::layerOffset() const {
  const QWidget* win = window();
  const int h = win ? win->height() : height();
  switch (overlay_) {
    case DesktopRailOverlay::notification:
      return {railWidth() - kPopoverInsetX, std::max(0, h - kPopoverFromBottom)};
    case DesktopRailOverlay::profile:
      return {railWidth() - kMenuInsetX, std::max(0, h - kMenuFromBottom)};
    case DesktopRailOverlay::none:
      break;
  }
  return {};
}

void DesktopNotificationNavigationRail::handleDestination(int index) {
  // With the popover disabled, index 4 goes to the parent's callback like the other destinations.
  if (index == kNotificationIndex && p_.enableNotificationPopover) {
    toggleOverlay(DesktopRailOverlay::notification);
    return;
  }
  // Closed first, so the callback runs with overlay_ already none; with no layer open this does
  // nothing.
  hideOverlay();
  if (p_.onDestinationSelected) p_.onDestinationSelected(index);
}

void DesktopNotificationNavigationRail::handleProfilePressed() {
  if (p_.enableProfileMenu) {
    toggleOverlay(DesktopRailOverlay::profile);
    return;
  }
  hideOverlay();
  if (p_.onProfilePressed) p_.onProfilePressed();
}

// Calls back directly, because handleProfilePressed would open the menu again while it is enabled.
void DesktopNotificationNavigationRail::selectProfile() {
  hideOverlay();
  if (p_.onProfilePressed) p_.onProfilePressed();
}

void DesktopNotificationNavigationRail::selectLogout() {
  hideOverlay();
  if (p_.onLogout) p_.onLogout();
}

void DesktopNotificationNavigationRail::toggleOverlay(DesktopRailOverlay overlay) {
  // A second press on the same destination closes its layer.
  if (overlay_ == overlay) {
    hideOverlay();
    return;
  }
  // Opening one layer replaces the other.
  if (layer_) {
    // Dropped by hand and not through hideOverlay, which would also remove the event filter and
    // sync the rail for a moment with nothing open.
    layer_->hide();
    layer_->deleteLater();
    layer_ = nullptr;
  }
  overlay_ = overlay;
  showLayer();
  syncRail();
}

void DesktopNotificationNavigationRail::hideOverlay() {
  // Makes repeated calls harmless, for example when an action closes a layer that is already
  // closed.
  if (overlay_ == DesktopRailOverlay::none) return;
  overlay_ = DesktopRailOverlay::none;
  qApp->removeEventFilter(this);
  if (layer_) {
    // Later: the layer's own tap may be what closes it.
    layer_->hide();
    layer_->deleteLater();
    layer_ = nullptr;
  }
  syncRail();
}

void DesktopNotificationNavigationRail::showLayer() {
  // The window is the parent so that the layer can reach beyond the rail's narrow area without
  // being clipped. It is also remembered for the resize check in eventFilter.
  QWidget* host = window();
  window_ = host;
  QWidget* layer = nullptr;
  if (overlay_ == DesktopRailOverlay::notification) {
    DesktopNotificationPopoverParams pp;
    pp.onClose = [this] { hideOverlay(); };
    pp.push = p_.push;
    layer = new DesktopNotificationPopover(*container_, std::move(pp), host);
  } else {
    // The labels are read once, so an open menu keeps them until it is opened again.
    const auto t = container_->read(translationsProvider);
    DesktopProfileMenuParams mp;
    mp.profileLabel = t->pages().desktopNavigation().profile();
    mp.logoutLabel = t->pages().profile().menu().logout();
    mp.onProfile = [this] { selectProfile(); };
    mp.onLogout = [this] { selectLogout(); };
    layer = new DesktopProfileMenu(std::move(mp), host);
  }
  addLayerShadow(layer);
  layer->setFocusPolicy(Qt::StrongFocus);
  layer_ = layer;
  placeLayer();
  layer->show();
  layer->raise();
  // eventFilter handles keys only when they go to a widget in the layer, so without this Escape
  // and Tab would not work until the user clicked into it.
  layer->setFocus(Qt::PopupFocusReason);
  // Presses, keys and the window's resizes while the layer is open.
  qApp->installEventFilter(this);
}

void DesktopNotificationNavigationRail::placeLayer() {
  if (!layer_) return;
  QWidget* host = layer_->parentWidget();
  // Turns the rail's corner into the host's coordinates. mapTo needs an ancestor, so a rail that
  // is itself the window uses the origin instead.
  const QPoint origin = host && host != this ? mapTo(host, QPoint(0, 0)) : QPoint(0, 0);
  layer_->setGeometry(QRect(origin + layerOffset(), layer_->sizeHint()));
}

// Builds the complete params each time from p_, overlay_ and the user, so the rail holds no state
// that could drift from them.
void DesktopNotificationNavigationRail::syncRail() {
  DesktopAppNavigationRailParams rp;
  // No selection becomes -1, which matches none of the indices 0 to 4.
  rp.selectedIndex = p_.selectedIndex.value_or(-1);
  rp.isProfileSelected = p_.isProfileSelected || overlay_ == DesktopRailOverlay::profile;
  rp.isExpanded = p_.isExtended;
  rp.isNotificationOpen = overlay_ == DesktopRailOverlay::notification;
  rp.onDestinationSelected = [this](int index) { handleDestination(index); };
  rp.onProfilePressed = [this] { handleProfilePressed(); };
  const auto user = container_->read(userControllerProvider);
  // Until a user value exists, the picture and the count keep their defaults.
  if (const UserModel* model = user.valueOrNull()) {
    rp.avatarPath = model->avatarPath;
    rp.unreadCount = model->notificationUnreadCount;
  }
  rail_->setParams(std::move(rp));
}

bool DesktopNotificationNavigationRail::withinLayer(const QObject* target) const {
  return isWithin(layer_, target);
}

// Compares the global point with the bounds of both widgets, so presses on their empty areas count
// as inside. A hidden widget covers nothing.
bool DesktopNotificationNavigationRail::withinTapGroup(QPoint global) const {
  const auto covers = [&](const QWidget* w) {
    return w && w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global);
  };
  return covers(layer_) || covers(this);
}

// Returns true whenever a layer is open, even with nothing to focus, so the key is consumed and
// the focus cannot leave the layer. False means that there is no layer.
bool DesktopNotificationNavigationRail::moveFocusWithinLayer(bool next) {
  if (!layer_) return false;
  // The layer's focusable widgets in focus-chain order.
  QList<QWidget*> chain;
  // The focus chain is a ring through the whole window, so the walk ends on coming back to the
  // layer, and widgets outside it are skipped.
  for (QWidget* w = layer_->nextInFocusChain(); w && w != layer_; w = w->nextInFocusChain()) {
    if (!layer_->isAncestorOf(w)) continue;
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) chain.push_back(w);
  }
  if (chain.isEmpty()) return true;
  // Gives -1 while the layer itself has the focus, as right after opening: Tab then goes to the
  // first widget and Backtab to the last. Otherwise the index wraps: among three widgets, forward
  // from 2 gives 3 % 3 = 0 and back from 0 gives (0 + 2) % 3 = 2. Adding size - 1 instead of
  // subtracting 1 keeps the remainder from going negative.
  const qsizetype at = chain.indexOf(QApplication::focusWidget());
  qsizetype to = 0;
  if (at < 0)
    to = next ? 0 : chain.size() - 1;
  else
    to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
  chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool DesktopNotificationNavigationRail::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the events of the whole application, so it stands aside at once when nothing
  // is open.
  if (overlay_ == DesktopRailOverlay::none) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // The rail and the layer are one group: a tap on either reaches its own
      // handlers. Judged by place, as an ignored press travels up to the window.
      if (watched->isWidgetType() &&
          !withinTapGroup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
        hideOverlay();
      // The press is not consumed even when it closes the layer, so whatever was clicked still
      // reacts to it.
      return false;
    case QEvent::KeyPress: {
      if (!withinLayer(watched)) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape) {
        hideOverlay();
        return true;
      }
      // Ctrl and Alt combinations pass through. Going back may arrive as Backtab or as Tab with
      // Shift, and both count as backward.
      if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
          !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return moveFocusWithinLayer(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return false;
    }
    case QEvent::Resize:
      // The layer is placed from the window's bottom, so a new window height moves it even if the
      // rail stays as it was.
      if (watched == window_) placeLayer();
      return false;
    default:
      return false;
  }
}

// A layer in the window does not follow the rail by itself, so the rail's own resizes and moves
// place it again.
void DesktopNotificationNavigationRail::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeLayer();
}

void DesktopNotificationNavigationRail::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  placeLayer();
}

}  // namespace zorva
