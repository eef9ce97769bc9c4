/*
 * Builds the desktop rail from params_ and keeps finished rails for reuse. The constructor and
 * setParams() request a build; build() then looks up texts and avatar and compares a key of the
 * content with the last one. A new key discards the kept rails, after which the rail for the
 * current selection is taken from built_ or made, and the former one is hidden. If the avatar is
 * not ready, fetchAvatar() loads it and requests another build, which finds the picture. The icon
 * classes draw tinted vector images and keep the unread dot beside its icon.
 */
#include "component/shell/desktop_app_navigation_rail.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

#include "component/row/red_dot.h"
#include "components/navigation/zorva_navigation_rail.h"
#include "core/avatar/avatar_image.h"
#include "core/localization/translations_provider.h"
#include "foundation/icons/zorva_icons.h"
#include "foundation/theme/zorva_navigation_theme_data.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr int kRailIconSize = 20;
constexpr double kAvatarDiameter = 36;

// A 20x20 vector icon, tinted with the rail's icon colour when one is set.
class NavigationAssetIcon : public QWidget {
 public:
  explicit NavigationAssetIcon(SvgGenImage file, QWidget* parent = nullptr)
      : QWidget(parent), file_(file.resource()) {
    setFixedSize(kRailIconSize, kRailIconSize);
  }
  QSize sizeHint() const override { return {kRailIconSize, kRailIconSize}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const qreal dpr = devicePixelRatioF();
    // Drawn at device resolution and then labelled with the ratio, so it stays sharp yet covers 20
    // logical pixels: at a ratio of 2 the image is 40x40.
    QImage image(QSize(kRailIconSize, kRailIconSize) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      QSvgRenderer renderer(file_);
      renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
      if (auto tint = ui::ambientIconColor(this)) {
        // SourceIn keeps the alpha of the drawn icon and replaces its colour. It needs the
        // separate transparent image; on the widget's own opaque background the fill would become
        // a solid square.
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
  virtual void paintOver(QPainter&, const QRectF&) {}

 private:
  QString file_;
};

// The notification icon with the red unread dot 2 above and 2 beyond its
// upper right corner. The rail clips each icon to its square, so the dot is
// a sibling of the icon and follows it.
class NotificationIcon : public NavigationAssetIcon {
 public:
  NotificationIcon(bool unread, QWidget* parent = nullptr)
      : NavigationAssetIcon(assets::svg::desktopNavNotification, parent), unread_(unread) {
    setObjectName(unread ? "desktop_rail.unread_dot" : "desktop_rail.notification_icon");
  }
  // The dot is a child of the icon's parent, so Qt does not delete it along with the icon. If the
  // parent deleted it first, the QPointer is null and the delete does nothing.
  ~NotificationIcon() override { delete dot_; }

 protected:
  bool event(QEvent* e) override {
    // The base class goes first, so that placeDot() sees the new parent, position and visibility.
    const bool handled = NavigationAssetIcon::event(e);
    switch (e->type()) {
      case QEvent::ParentChange:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        placeDot();
        break;
      default:
        break;
    }
    return handled;
  }

 private:
  void placeDot() {
    // Icons are created without a parent and get one later; the ParentChange event then brings the
    // call here again.
    if (!unread_ || !parentWidget()) return;
    // After a move to another parent the old dot would stay behind in the former one, so it is
    // replaced.
    if (!dot_ || dot_->parentWidget() != parentWidget()) {
      delete dot_;
      dot_ = new RedDot(parentWidget());
      dot_->setObjectName("desktop_rail.unread_dot.badge");
      dot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QSize d = dot_->sizeHint();
    // The right edge lands 2 beyond the icon: for an icon at x 10 and 20 wide with a dot 8 wide, x
    // is 10 + 20 + 2 - 8 = 24 and the dot ends at 32.
    dot_->setGeometry(x() + width() + 2 - d.width(), y() - 2, d.width(), d.height());
    dot_->setVisible(isVisible());
    dot_->raise();
  }

  bool unread_;
  QPointer<RedDot> dot_;
};

ui::ZorvaNavigationDestination assetDestination(SvgGenImage icon, SvgGenImage selectedIcon, QString label) {
  return {new NavigationAssetIcon(icon), std::move(label), new NavigationAssetIcon(selectedIcon)};
}

}  // namespace

DesktopAppNavigationRail::DesktopAppNavigationRail(ProviderContainer& container,
                                                   DesktopAppNavigationRailParams params, QWidget* parent)
    : ConsumerWidget(container, parent), params_(std::move(params)) {
  setObjectName("desktop_app_navigation_rail");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void DesktopAppNavigationRail::setParams(DesktopAppNavigationRailParams params) {
  params_ = std::move(params);
  requestBuild();
}

// The path is taken by value because a reference could dangle once the coroutine suspends. The
// container is fetched before the await for the same reason: afterwards this may be gone, which
// self tells.
QCoro::Task<> DesktopAppNavigationRail::fetchAvatar(std::optional<QString> path) {
  QPointer<DesktopAppNavigationRail> self(this);
  ProviderContainer& c = container();
  QImage picture;
  try {
    picture = co_await avatarPicture(c, path);
  } catch (...) {
    co_return;  // the empty figure stays
  }
  // The picture is not handed over here; the next build looks it up again. A null picture requests
  // no build, since nothing new could be shown.
  if (self && !picture.isNull()) self->requestBuild();
}

QSize DesktopAppNavigationRail::sizeHint() const {
  const auto& t = ui::ZorvaNavigationRailThemeData::of(this);
  return {static_cast<int>(params_.isExpanded ? t.extendedWidth : t.collapsedWidth), 600};
}


void DesktopAppNavigationRail::build() {
  const auto translations = watch(translationsProvider);
  const auto& nav = translations->pages().desktopNavigation();
  const qint64 unreadCount = params_.unreadCount;
  const std::optional<QString>& avatarPath = params_.avatarPath;

  // The picture is decoded off the UI thread once; the rail is built with it.
  const std::optional<QImage> picture = avatarPath ? avatarPictureNow(container(), avatarPath) : std::nullopt;
  // The lookup has three outcomes: no value means not ready yet, a null image means nothing to
  // show, and a real image also yields the file.
  const std::optional<QString> avatar =
      picture && !picture->isNull() ? avatarImageFileNow(container(), avatarPath) : std::nullopt;
  // Remembering the address stops repeated builds from starting the same fetch again. A failed
  // address is therefore not retried until another one has been asked for in between.
  if (!picture && avatarPath && avatarPath != fetchedAvatar_) {
    // A picture not fetched or decoded yet: build again once it is.
    fetchedAvatar_ = avatarPath;
    startTask("desktop_app_navigation_rail: fetchAvatar", fetchAvatar(avatarPath));
  }
  // Holds what a kept rail has baked in apart from the selection; a new visible input must join
  // it, or old rails are shown unchanged. Unread counts enter as zero or more, so going from 3 to
  // 5 rebuilds nothing. The null character keeps neighbouring texts apart: "ab", "c" differs from
  // "a", "bc".
  const QString contentKey = QStringList{nav.connection(), nav.devices(), nav.membership(), nav.invitation(),
                                         nav.notification(), nav.profile(), avatar.value_or(QString()),
                                         QString::number(unreadCount > 0), QString::number(params_.isExpanded),
                                         QString::number(params_.isNotificationOpen)}
                                 .join(QChar(0));
  if (contentKey != contentKey_) {
    contentKey_ = contentKey;
    for (auto* old : std::as_const(built_)) {
      layout()->removeWidget(old);
      // Hidden at once, because deleteLater() leaves the widget alive until the event loop gets to
      // it.
      old->hide();
      old->deleteLater();
    }
    built_.clear();
    // It pointed to one of the discarded rails, and the hide step below must not touch that.
    rail_ = nullptr;
  }
  // Gives each pair of index and profile flag its own number: index 1 is 2 without the profile and
  // 3 with it.
  const int selection = params_.selectedIndex * 2 + (params_.isProfileSelected ? 1 : 0);
  ui::ZorvaNavigationRail* shown = built_.value(selection, nullptr);
  if (!shown) {
    ui::ZorvaNavigationRailParams p;
    p.destinations = {
        assetDestination(assets::svg::connectionPageIcon, assets::svg::connectionPageActiveIcon,
                         nav.connection()),
        assetDestination(assets::svg::devicePageIcon, assets::svg::devicePageActiveIcon,
                         nav.devices()),
        assetDestination(assets::svg::desktopNavMembership, assets::svg::desktopNavMembership,
                         nav.membership()),
        assetDestination(assets::svg::desktopNavInvitation, assets::svg::desktopNavInvitation,
                         nav.invitation()),
    };
    p.secondaryDestinations = {
        {new NotificationIcon(unreadCount > 0), nav.notification(), new NotificationIcon(unreadCount > 0)}};
    p.selectedIndex = params_.selectedIndex;
    // Marks the notification entry as active while selectedIndex keeps pointing to the page behind
    // the pop-up.
    if (params_.isNotificationOpen) p.highlightedIndices = {kNotificationIndex};
    // Taps reach the creator's current handlers, also from a kept rail.
    p.onDestinationSelected = [this](int i) {
      if (params_.onDestinationSelected) params_.onDestinationSelected(i);
    };
    p.extended = params_.isExpanded;
    p.profileAvatar.size = ui::ZorvaAvatarSize::large;
    p.profileAvatar.diameter = kAvatarDiameter;
    p.profileAvatar.image = avatar;
    p.profileAvatar.pixels = picture;
    p.profileLabel = nav.profile();
    p.profileSelected = params_.isProfileSelected;
    p.onProfileTap = [this] {
      if (params_.onProfilePressed) params_.onProfilePressed();
    };
    shown = new ui::ZorvaNavigationRail(std::move(p), this);
    shown->setObjectName("desktop_app_navigation_rail.rail");
    layout()->addWidget(shown);
    built_.insert(selection, shown);
  }
  // The former rail is hidden and stays in built_, ready for a return to its selection.
  if (rail_ && rail_ != shown) rail_->hide();
  shown->show();
  rail_ = shown;
  setFixedWidth(sizeHint().width());
}

}  // namespace zorva
