/*
 * Builds the profile tab and the rating dialog its menu can open. The page holds one child at a
 * time, either the desktop profile view or a narrow column of bell, header cards and menu, and a
 * change of width class swaps one for the other. Page and menu share the same rebuild pattern:
 * make the new content, detach the old, then add the new to a layout set up in the constructor.
 * Taps start detached navigation tasks that hold plain pointers to the router or container, so
 * both must outlive these widgets.
 */
#include "screen/page/profile_page.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "component/asset/svg_image.h"
#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_text_button.h"
#include "component/profile/profile_page_widgets.h"
#include "component/row/qelt_list_item_warp.h"
#include "component/row/red_dot.h"
#include "component/scaffold/qelt_app_bar.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/profile/profile_services.h"
#include "core/responsive/window_size_class.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/ui/entry/lottery_banner.h"
#include "feature/user/presentation/membership_card.h"
#include "feature/user/presentation/user_controller.h"
#include "feature/user/presentation/user_info_card.h"
#include "feature/user/presentation/user_views_clock.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/scroll_view.h"
#include "screen/page/desktop_profile_view.h"

namespace zorva {

namespace {

// What one menu row needs. The key becomes the object name and the title also serves as the
// accessible name, both set on the tappable part of the row.
struct MenuItem {
  QString title;
  SvgGenImage icon;
  QString key;
  std::function<void()> onTap;
};

// A row with icon, title, chevron and the divider under it.
class MenuRow : public QWidget {
 public:
  // The caller supplies the clock for the tap handling, so the rows of one list share a single
  // time source.
  MenuRow(const MenuItem& item, Clock& taps, QWidget* parent) : QWidget(parent) {
    const auto& c = colorsOf(this);
    auto* body = new QWidget();
    auto* line = new QHBoxLayout(body);
    line->setContentsMargins(20, 16, 20, 16);
    line->setSpacing(8);
    line->addWidget(new SvgImage(item.icon, QSizeF(20, 20)));
    auto* title = profileLabel(item.title, textOf(this).body, c.textPrimary, body);
    title->setObjectName("profile_menu_title");
    line->addWidget(title, 1);
    line->addWidget(new SvgImage(assets::svg::arrowRight, QSizeF(20, 20)));
    QeltListItemWarpParams wp;
    wp.child = body;
    wp.onTap = item.onTap;
    wp.padding = ui::ZorvaInsets{0, 0, 0, 0};
    auto* warp = new QeltListItemWarp(wp, this, taps);
    warp->setObjectName(item.key);
    warp->setAccessibleName(item.title);
    auto* column = new QVBoxLayout(this);
    // The one pixel at the bottom stays free of child widgets. Without it the tappable part would
    // cover the divider that paintEvent draws there.
    column->setContentsMargins(0, 0, 0, 1);
    column->addWidget(warp);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The line is inset like the row's content: in a row 400 wide it starts at x 20 and is 360
    // long.
    p.fillRect(QRect(20, height() - 1, width() - 40, 1), colorsOf(this).border);
  }
};

// Waits for the store listing task, then closes the dialog. The route may be destroyed during the
// wait, so it is held by a guarded pointer and tested again afterwards; the container is used only
// before the wait.
QCoro::Task<> rateThenClose(ProviderContainer* c, QPointer<ui::ZorvaDialogRoute> route) {
  auto open = c->read(profileServicesProvider).openReviewStoreListing;
  co_await open(route);
  if (route) route->pop();
}

// The notification bell with its dot. It follows the user on its own, so a
// new unread count does not rebuild the page and its header cards.
class ProfileBell : public ConsumerWidget {
 public:
  ProfileBell(ProviderContainer& container, Router& router) : ConsumerWidget(container) {
    setFixedSize(40, 40);
    QeltIconButtonParams ip;
    ip.child = IconSpec{assets::svg::ringing, QSizeF(20, 20), std::nullopt};
    Router* r = &router;
    ip.onTap = [r] {
      startTask("profile_page: NotificationCenterRoute{}.push", NotificationCenterRoute{}.push(*r));
    };
    button_ = new QeltIconButton(ip, this);
    button_->setObjectName("profile_notification_bell");
    button_->setGeometry(0, 0, 40, 40);
    // Comes last because build() uses button_ without a null test.
    requestBuild();
  }
  // The bar places actions by their size hint.
  QSize sizeHint() const override { return QSize(40, 40); }

 protected:
  void build() override {
    button_->setAccessibleName(watch(translationsProvider)->pages().desktopNavigation().notification());
    const auto user = watch(userControllerProvider);
    // With no user value, for instance before the first one arrives, the count is taken as 0 and
    // no dot is shown.
    const std::int64_t unread = user.valueOrNull() ? user.valueOrNull()->notificationUnreadCount : 0;
    // The dot is touched only when the count crosses zero: going from 3 to 5 unread keeps the
    // existing one, going from 5 to 0 deletes it.
    if (unread > 0 && !dot_) {
      dot_ = new RedDot(this);
      dot_->setObjectName("profile_notification_dot");
      dot_->setGeometry(30, 2, 8, 8);
      // Needed because a child added to a parent that is already visible stays hidden until it is
      // shown.
      dot_->show();
    } else if (unread <= 0 && dot_) {
      // The deletion also clears the QPointer, so a later positive count creates a new dot.
      delete dot_;
    }
  }

 private:
  QeltIconButton* button_;
  QPointer<RedDot> dot_;
};

}  // namespace

namespace {
constexpr int kReviewSideInset = 60;
constexpr int kReviewEndInset = 40;
constexpr double kReviewDividerThickness = 0.5;
}  // namespace

// The builder below captures only copies: the translations and the two pointers. It therefore does
// not depend on this function's locals, but the container and router must live as long as the
// dialog can be tapped.
void showReviewDialog(QWidget* context, ProviderContainer& container, Router& router) {
  const auto t = container.read(translationsProvider);  // fixed for the dialog's life
  ProviderContainer* c = &container;
  Router* r = &router;
  DialogRouteOptions options;
  options.barrierColor = QColor(0, 0, 0, 77);
  openDialogRoute(routeHostFor(context, true), [t, c, r](ui::ZorvaDialogRoute* route) -> QWidget* {
    // As wide as the window less 60 at each side, at most its height less 40 above and below.
    class Card : public QWidget {
     public:
      // In a parent of 400 by 800 the card is 400 - 120 = 280 wide. A parent narrower than 120
      // gives 0, not a negative width, and without a parent the layout's own hint supplies the
      // width to start from.
      QSize sizeHint() const override {
        const QSize room = parentWidget() ? parentWidget()->size() : QWidget::sizeHint();
        const int w = std::max(0, room.width() - 2 * kReviewSideInset);
        return {w, heightForWidth(w)};
      }
      // The layout gives the height because the wrapped body text grows taller as the card
      // narrows. The parent then caps it: at a height of 800 the card gets at most 720.
      int heightForWidth(int w) const override {
        const int h = QWidget::heightForWidth(w);
        return parentWidget() ? std::min(h, std::max(0, parentWidget()->height() - 2 * kReviewEndInset)) : h;
      }

     protected:
      void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
      }
    };
    // A hairline of half a pixel above each button.
    class Hairline : public QWidget {
     public:
      // Widget heights are whole pixels, so the widget takes 1 and paintEvent fills only the upper
      // half of it.
      explicit Hairline(QColor color, QWidget* parent) : QWidget(parent), color_(color) { setFixedHeight(1); }
      QColor color() const { return color_; }

     protected:
      void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Antialiasing lets the half-pixel height show as a fainter line instead of being rounded
        // to whole pixels.
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, width(), kReviewDividerThickness), color_);
      }

     private:
      QColor color_;
    };
    auto* card = new Card();
    card->setObjectName("review_dialog");
    const auto& colors = colorsOf(route);
    const auto& text = textOf(route);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(0);
    auto* title = profileLabel(t->pages().reviewDialog().title(), text.title, colors.textPrimary, card);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(8);
    auto* body = profileLabel(t->pages().reviewDialog().content(), text.body, colors.textSecondary, card);
    body->setAlignment(Qt::AlignHCenter);
    body->setWordWrap(true);
    body->setContentsMargins(20, 0, 20, 0);
    column->addWidget(body);
    column->addSpacing(20);
    // The button actions share this guarded pointer, so an action that runs after the route is
    // gone skips the pop.
    QPointer<ui::ZorvaDialogRoute> guarded(route);
    const std::pair<QString, std::function<void()>> buttons[] = {
        {t->pages().reviewDialog().satisfied(),
         [c, guarded] { startTask("profile_page: rateThenClose", rateThenClose(c, guarded)); }},
        {t->pages().reviewDialog().feedback(),
         [r, guarded, t] {
           // The dialog closes before the ticket page is pushed, so that page does not open while
           // the dialog is still up.
           if (guarded) guarded->pop();
           CreateTicketRoute ticket;
           ticket.initialType = t->pages().ticket().categories().feedback();
           ticket.referenceType = CreateTicketReferenceType::fromReview;
           startTask("profile_page: push", ticket.push(*r));
         }},
        {t->pages().reviewDialog().later(),
         [guarded] {
           if (guarded) guarded->pop();
         }},
    };
    // Object names matched to the buttons above by position. A new button needs a name at the same
    // place here, or the loop reads past the end.
    const char* keys[] = {"review_dialog_rate", "review_dialog_feedback", "review_dialog_later"};
    int i = 0;
    for (const auto& [label, action] : buttons) {
      auto* divider = new Hairline(colors.border, card);
      divider->setObjectName("review_dialog_divider");
      column->addWidget(divider);
      QeltTextButtonParams bp;
      bp.text = label;
      bp.onTap = action;
      bp.textStyle = text.title.withColor(colors.purple500);
      auto* button = new QeltTextButton(bp, card);
      button->setObjectName(keys[i++]);
      button->setAccessibleName(label);
      button->setFixedHeight(44);
      column->addWidget(button);
    }
    return card;
  }, options);
}

// The layout must exist before a build runs, since build() adds the rows through layout().
SettingsList::SettingsList(ProviderContainer& container, Router& router, QWidget* parent)
    : ConsumerWidget(container, parent), router_(&router) {
  setObjectName("settings_list");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

// Finds the labels by the object name MenuRow gives them. While the list is visible, hidden labels
// are left out; while the list itself is hidden, every title counts.
QStringList SettingsList::rowTitles() const {
  QStringList out;
  for (auto* l : findChildren<QLabel*>("profile_menu_title"))
    if (l->isVisibleTo(this) || !isVisible()) out << l->text();
  return out;
}

// Translations are the only thing watched, so a change of them rebuilds the rows with new titles.
void SettingsList::build() {
  const auto t = watch(translationsProvider);
  Router* r = router_;
  ProviderContainer* c = &container();
  QPointer<SettingsList> self(this);
  const auto& m = t->pages().profile().menu();
  const MenuItem items[] = {
      {m.privilege(), assets::svg::profilePrivilege, "profile_menu_privilege",
       [r] {
         startTask("profile_page: PurchaseBottomSheetRoute{}.pus", PurchaseBottomSheetRoute{}.push(*r));
       }},
      {m.invite(), assets::svg::profileInvite, "profile_menu_invite",
       [r] { startTask("profile_page: InviteFriendsRoute{}.push(*r)", InviteFriendsRoute{}.push(*r)); }},
      {m.setting(), assets::svg::profileSetting, "profile_menu_setting",
       [r] { startTask("profile_page: ProfileSettingRoute{}.push(*r)", ProfileSettingRoute{}.push(*r)); }},
      {m.help(), assets::svg::profileHelp, "profile_menu_help",
       [r] { startTask("profile_page: HelperCenterRoute{}.push(*r)", HelperCenterRoute{}.push(*r)); }},
      {m.rate(), assets::svg::profileReview, "profile_menu_rate",
       [self, c, r] {
         if (self) showReviewDialog(self, *c, *r);
       }},
      {m.about(), assets::svg::profileAbout, "profile_menu_about",
       [r] { startTask("profile_page: AboutRoute{}.push(*r)", AboutRoute{}.push(*r)); }},
      {m.logout(), assets::svg::profileSignout, "profile_menu_logout",
       [c, r] {
         // Read at the tap and not watched, so the check uses the current sign-in state. Without a
         // value, or when signed out, the tap does nothing.
         const auto auth = c->read(authNotifierProvider);
         if (auth.valueOrNull() && auth.valueOrNull()->isAuthenticated)
           startTask("profile_page: LogoutBottomSheetRoute{}.push(", LogoutBottomSheetRoute{}.push(*r));
       }},
  };
  auto* next = new QWidget();
  auto* column = new QVBoxLayout(next);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Clock& taps = *c->read(userViewsClockProvider);
  for (const auto& item : items) column->addWidget(new MenuRow(item, taps, next));
  // Detaching takes the old rows out of the layout and out of reach of rowTitles() at once. Their
  // deletion waits for the event loop, so a rebuild started from one of their own events does not
  // destroy them midway.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = next;
  layout()->addWidget(next);
}

// The caller picks the first form, because the page has no reliable size of its own before it is
// laid out.
ProfilePage::ProfilePage(ProviderContainer& container, Router& router, bool desktopAtStart, QWidget* parent)
    : ConsumerWidget(container, parent), router_(&router), desktop_(desktopAtStart) {
  setObjectName("profile_page");
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

// The window's width, as the router measures it: the page itself is narrower
// by the rail beside it.
bool ProfilePage::windowIsDesktopWidth() const {
  return QeltWindowSizeClass::fromContext(this).isDesktopWidth();
}

// Rebuilds only when the width class flips, so resizing within one class keeps the current content
// and its state.
void ProfilePage::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  const bool wide = windowIsDesktopWidth();
  if (wide != desktop_) {
    desktop_ = wide;
    requestBuild();
  }
}

QWidget* ProfilePage::buildHeader(QWidget* parent) {
  auto* header = new QWidget(parent);
  header->setObjectName("profile_header");
  auto* column = new QVBoxLayout(header);
  const auto& space = spacingOf(this);
  const int inset = qRound(space.xl);
  column->setContentsMargins(inset, 0, inset, qRound(space.md));
  column->setSpacing(qRound(space.md));
  column->addWidget(new LotteryBanner(container(), QStringLiteral("profile_lottery_banner"), header));
  column->addWidget(new UserInfoCard(container(), header));
  Router* r = router_;
  MembershipCardActions actions;
  actions.onViewMore = [r] {
    startTask("profile_page: MembershipCenterRoute{}.push(*", MembershipCenterRoute{}.push(*r));
  };
  actions.onGetNow = [r] {
    startTask("profile_page: PurchaseBottomSheetRoute{}.pus", PurchaseBottomSheetRoute{}.push(*r));
  };
  column->addWidget(new MembershipCard(container(), std::move(actions), header));
  return header;
}

// Returns the page without a parent; build() gives it one by adding it to the layout.
QWidget* ProfilePage::buildNarrow() {
  auto* page = new QWidget();
  page->setObjectName("profile_narrow");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(0);

  auto* bell = new ProfileBell(container(), *router_);
  QeltAppBarParams ap;
  ap.noLeading = true;
  ap.actions = {bell};
  column->addWidget(new QeltAppBar(ap, page));

  // Always scrollable and bouncing, like the app's other lists.
  auto* scroll = new ScrollView(page);
  scroll->setObjectName("profile_list");
  scroll->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  auto* body = new QWidget();
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(0, 0, 0, 40);
  list->setSpacing(0);
  list->addWidget(buildHeader(body));
  list->addWidget(new SettingsList(container(), *router_, body));
  // Takes up any spare height, so that the cards and rows stay together at the top.
  list->addStretch(1);
  scroll->setContent(body);
  column->addWidget(scroll, 1);
  return page;
}

void ProfilePage::build() {
  // Measures again only once the page is visible and has a width; until then the form chosen
  // earlier stands.
  if (width() > 0 && isVisible()) desktop_ = windowIsDesktopWidth();
  QPalette p = palette();
  p.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(p);
  QWidget* next = desktop_ ? new DesktopProfileView(container(), *router_, DesktopProfileDestination::account)
                           : buildNarrow();
  // Same replacement as in SettingsList::build(): the old form leaves the layout now and is
  // deleted later.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = next;
  layout()->addWidget(next);
}

}  // namespace zorva
