/*
 * Builds the desktop rail from the caller's parameters, the translations and the current user's
 * unread count and avatar. New parameters are stored and a build is requested; the build watches
 * both providers, assembles a complete parameter set and puts a fresh inner rail in place of the
 * old one. The icons are small widgets that rasterise an SVG, tint it and let a subclass draw on
 * top.
 */
#include "view/shell/desktop_app_navigation_rail.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSvgRenderer>

#include "components/navigation/zorva_navigation_rail.h"
#include "core/localization/translations_provider.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/icons/zorva_icons.h"
#include "foundation/theme/zorva_navigation_theme_data.h"
#include "gen/translations.h"

namespace zorva {

namespace {

constexpr int kRailIconSize = 20;
constexpr double kAvatarDiameter = 36;
constexpr double kUnreadDotDiameter = 6;

// A 20x20 vector icon, tinted with the rail's icon colour when one is set.
class NavigationAssetIcon : public QWidget {
 public:
  // The prefix makes this a Qt resource path, so callers pass the file without it.
  explicit NavigationAssetIcon(QString file, QWidget* parent = nullptr)
      : QWidget(parent), file_(":/" + std::move(file)) {
    setFixedSize(kRailIconSize, kRailIconSize);
  }
  QSize sizeHint() const override { return {kRailIconSize, kRailIconSize}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels to stay sharp: at a ratio of 1.5 the 20 x 20 icon is rasterised at 30
    // x 30. Setting the ratio on the image afterwards makes it draw at 20 x 20 again.
    QImage image(QSize(kRailIconSize, kRailIconSize) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      QSvgRenderer renderer(file_);
      renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
      if (auto tint = ui::ambientIconColor(this)) {
        // SourceIn keeps the alpha already in the image and replaces its colour. It needs this
        // separate image, because on the widget itself the fill would also cover what lies behind
        // the icon.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), *tint);
      }
    }
    image.setDevicePixelRatio(dpr);
    QPainter p(this);
    const QPointF origin((width() - kRailIconSize) / 2.0, (height() - kRailIconSize) / 2.0);
    p.drawImage(origin, image);
    paintOver(p, QRectF(origin, QSizeF(kRailIconSize, kRailIconSize)));
  }
  // Hook for drawing over the finished icon, with the icon's square in widget coordinates. It runs
  // after tinting, so what it draws keeps its own colour.
  virtual void paintOver(QPainter&, const QRectF&) {}

 private:
  QString file_;
};

// The notification icon with the red unread dot at its upper right corner.
class NotificationIcon : public NavigationAssetIcon {
 public:
  NotificationIcon(bool unread, QWidget* parent = nullptr)
      : NavigationAssetIcon("assets/svg/desktop_nav_notification.svg", parent), unread_(unread) {
    // The unread state is fixed at construction and shows in the object name; a changed count
    // needs a new icon, which build() makes.
    setObjectName(unread ? "desktop_rail.unread_dot" : "desktop_rail.notification_icon");
  }

 protected:
  void paintOver(QPainter& p, const QRectF& box) override {
    if (!unread_) return;
    // Tucked into the icon's own square: the rail clips its icons to it.
    QRectF dot(box.right() - kUnreadDotDiameter, box.top(), kUnreadDotDiameter, kUnreadDotDiameter);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::argb(0xFFFF1D14));
    p.drawEllipse(dot);
  }

 private:
  bool unread_;
};

ui::ZorvaNavigationDestination assetDestination(const QString& icon, const QString& selectedIcon,
                                                QString label) {
  return {new NavigationAssetIcon(icon), std::move(label), new NavigationAssetIcon(selectedIcon)};
}

}  // namespace

DesktopAppNavigationRail::DesktopAppNavigationRail(ProviderContainer& container,
                                                   DesktopAppNavigationRailParams params, QWidget* parent)
    : ConsumerWidget(container, parent), params_(std::move(params)) {
  setObjectName("desktop_app_navigation_rail");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The inner rail comes from the requested build, so the layout is still empty here.
  requestBuild();
}

void DesktopAppNavigationRail::setParams(DesktopAppNavigationRailParams params) {
  params_ = std::move(params);
  requestBuild();
}

QSize DesktopAppNavigationRail::sizeHint() const {
  const auto& t = ui::ZorvaNavigationRailThemeData::of(this);
  // The width is the part that counts, because build() fixes the widget to it; 600 is only a
  // suggested height.
  return {static_cast<int>(params_.isExpanded ? t.extendedWidth : t.collapsedWidth), 600};
}


void DesktopAppNavigationRail::build() {
  const auto translations = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto& nav = translations->pages().desktopNavigation();
  const UserModel* model = user.valueOrNull();
  // Without a user value the count is 0, which leaves out the red dot.
  unreadCount_ = model ? model->notificationUnreadCount : 0;

  ui::ZorvaNavigationRailParams p;
  p.destinations = {
      assetDestination("assets/svg/connection_page_icon.svg", "assets/svg/connection_page_active_icon.svg",
                       nav.connection()),
      assetDestination("assets/svg/device_page_icon.svg", "assets/svg/device_page_active_icon.svg",
                       nav.devices()),
      assetDestination("assets/svg/desktop_nav_membership.svg", "assets/svg/desktop_nav_membership.svg",
                       nav.membership()),
      assetDestination("assets/svg/desktop_nav_invitation.svg", "assets/svg/desktop_nav_invitation.svg",
                       nav.invitation()),
  };
  p.secondaryDestinations = {
      {new NotificationIcon(unreadCount_ > 0), nav.notification(), new NotificationIcon(unreadCount_ > 0)}};
  p.selectedIndex = params_.selectedIndex;
  // The open notification centre is a highlight next to selectedIndex, not a replacement for it,
  // so the current page can stay marked at the same time.
  if (params_.isNotificationOpen) p.highlightedIndices = {kNotificationIndex};
  p.onDestinationSelected = params_.onDestinationSelected;
  p.extended = params_.isExpanded;
  p.profileAvatar.size = ui::ZorvaAvatarSize::large;
  p.profileAvatar.diameter = kAvatarDiameter;
  // Network pictures come through the shared avatar source; until then a
  // remote path shows the empty figure.
  if (model && model->avatarPath && !model->avatarPath->isEmpty() && !model->avatarPath->startsWith("http"))
    p.profileAvatar.image = *model->avatarPath;
  p.profileLabel = nav.profile();
  p.profileSelected = params_.isProfileSelected;
  p.onProfileTap = params_.onProfilePressed;

  auto* fresh = new ui::ZorvaNavigationRail(std::move(p), this);
  fresh->setObjectName("desktop_app_navigation_rail.rail");
  if (rail_) {
    // replaceWidget() returns the old layout item, which the caller must delete. Deleting the item
    // leaves the old rail widget itself alive.
    delete layout()->replaceWidget(rail_, fresh);
    // Deletion is deferred because a tap handler of the old rail may be what led to this build, as
    // when a tap ends in setParams(). Hiding it keeps it off the screen until the event loop
    // deletes it.
    rail_->deleteLater();
    rail_->hide();
  } else {
    layout()->addWidget(fresh);
  }
  rail_ = fresh;
  // Fixed again on each build, since isExpanded may have changed.
  setFixedWidth(sizeHint().width());
}

}  // namespace zorva
