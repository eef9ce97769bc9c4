/*
 * Shows the membership page in one of two forms and swaps the whole widget tree when the width
 * crosses the desktop limit. build() and resizeEvent() decide when, and showForm() takes the old
 * form down and builds the next one. In the narrow form a snap view scrolls the header, an empty
 * slot for the tabs, the history and a blank tail, while the real tabs lie over the list and are
 * placed by hand whenever the list moves or resizes. Cards, tabs and history share no pointers:
 * they meet through the providers of the container, which has to outlive the callbacks set here.
 */
#include "feature/membership/presentation/membership_center_page.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/scaffold/route_pop.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "components/display/zorva_card.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "feature/membership/presentation/card_swiper.h"
#include "feature/membership/presentation/desktop_membership_center_view.h"
#include "feature/membership/presentation/membership_balance_change_controller.h"
#include "feature/membership/presentation/membership_card_view.h"
#include "feature/membership/presentation/membership_history_list.h"
#include "feature/membership/presentation/membership_history_tabs.h"
#include "feature/membership/presentation/membership_pagination_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr SvgGenImage kInviteArt{"assets/svg/membership_invite.svg"};

// Pull-to-refresh: the pagination state is reset before the first page is fetched again, so the
// new list does not start from the old list's position. The task ends when the refresh ends.
QCoro::Task<> refreshHistory(ProviderContainer* c) {
  c->read(membershipPaginationControllerProvider.notifier())->reset();
  co_await c->read(membershipBalanceChangeControllerProvider.notifier())->refresh();
}

QLabel* centreLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent);
}

// The three line cards, or the loading or failure in their place.
class McUserInfo : public ConsumerWidget {
 public:
  // The layout has to exist before the first build, which adds its widgets through layout().
  McUserInfo(ProviderContainer& c, Clock& clock, QWidget* parent)
      : ConsumerWidget(c, parent), clock_(&clock) {
    setObjectName("membership_center.user_info");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    requestBuild();
  }
  CardSwiper* swiper() const { return swiper_; }

 protected:
  // Picks cards, failure or spinner. An error wins over a user that is still held, so the cards
  // give way to the failure text. The translations are watched without using the result, so that a
  // new locale runs this again.
  void build() override {
    watch(translationsProvider);
    const auto user = watch(userControllerProvider);
    if (const UserModel* u = user.valueOrNull(); u && !user.hasError()) {
      QList<QWidget*> cards;
      // The tap callback keeps the container pointer and not this widget, so it does not depend on
      // the widget's lifetime.
      ProviderContainer* c = &container();
      MembershipCardViewParams standard;
      standard.lineType = LineType::standard;
      standard.imagePath = QStringLiteral("assets/images/membership_card-standard.webp");
      standard.status = u->standardStatus;
      standard.expiresAt = u->standardExpiresAt;
      // Built without "Get now"; the lucky wheel would be its way in.
      standard.onGet = [c] {
        startTask("membership_center_page: LuckyWheelRoute{}.push(*c->rea",
                  LuckyWheelRoute{}.push(*c->read(routerProvider)));
      };
      MembershipCardViewParams pro;
      pro.lineType = LineType::pro;
      pro.imagePath = QStringLiteral("assets/images/membership_card-pro.webp");
      pro.status = u->proStatus;
      pro.expiresAt = u->proExpiresAt;
      pro.isSubscription = u->isProSubscription();
      pro.userId = u->id;
      pro.showGetButton = true;
      // Copied once Pro is filled in, so Premium shares the user id and "Get now" and replaces
      // just what differs. A field set on Pro above this line reaches Premium too; onGet stays
      // empty for both.
      MembershipCardViewParams premium = pro;
      premium.lineType = LineType::premium;
      premium.imagePath = QStringLiteral("assets/images/membership_card-premium.webp");
      premium.status = u->premiumStatus;
      premium.expiresAt = u->premiumExpiresAt;
      premium.isSubscription = u->isPremiumSubscription();
      // The order fixes the card indexes: Standard 0, Pro 1, Premium 2.
      // membershipCenterInitialCard() relies on it. The cards are made without a parent and handed
      // to the swiper.
      for (auto* p : {&standard, &pro, &premium}) cards.push_back(new MembershipCardView(container(), *p));
      // The swiper is made once and then given new cards, so the initial card counts just at its
      // creation and not on later changes of the user. clear() takes away the spinner or failure
      // text shown before.
      if (!swiper_) {
        clear();
        swiper_ = new CardSwiper(cards, MembershipCenterPage::kViewportFraction,
                                 membershipCenterInitialCard(u->currMembershipLineType), this);
        layout()->addWidget(swiper_);
      } else {
        swiper_->setCards(cards);
      }
      return;
    }
    // The swiper goes with the rest of the layout. Its pointer has to be nulled too: swiper() then
    // reports none, and the next loaded user gets a new swiper instead of setCards() on a deleted
    // one.
    clear();
    swiper_ = nullptr;
    if (user.hasError()) {
      const auto t = container().read(translationsProvider);
      auto* e = centreLabel(
          t->pages().membership().loadUserInfoFailed(QString::fromStdString(user.errorOrNull()->message)),
          textOf(this).body, colorsOf(this).textTertiary, this);
      e->setObjectName("membership_center.user_failed");
      e->setAlignment(Qt::AlignCenter);
      e->setWordWrap(true);
      e->setMinimumHeight(120);
      layout()->addWidget(e);
    } else {
      auto* box = new QWidget(this);
      box->setObjectName("membership_center.user_loading");
      box->setMinimumHeight(120);
      auto* bl = new QVBoxLayout(box);
      bl->addWidget(new RotatingSpinner(24, 24, std::nullopt, 2, true, box, *clock_), 0, Qt::AlignCenter);
      layout()->addWidget(box);
    }
  }

 private:
  // takeAt() hands the layout item to the caller, hence the delete. The item does not own its
  // widget, which is deleted separately once control is back in the event loop.
  void clear() {
    while (QLayoutItem* item = layout()->takeAt(0)) {
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
  }
  Clock* clock_;
  CardSwiper* swiper_ = nullptr;
};

// The invitation card's texts beside room for the picture at its corner.
class McInviteContent : public ConsumerWidget {
 public:
  // The right margin of 88 keeps the texts off the picture: 72 for its width, 8 to the card's edge
  // and 8 between the two. The picture is not in the layout; resizeEvent() places it.
  McInviteContent(ProviderContainer& c, QWidget* parent) : ConsumerWidget(c, parent) {
    auto* l = new QVBoxLayout(this);
    const auto& sp = spacingOf(this);
    l->setContentsMargins(static_cast<int>(sp.lg), static_cast<int>(sp.lg), 88, static_cast<int>(sp.lg));
    l->setSpacing(static_cast<int>(sp.sm));
    title_ = centreLabel(QString(), textOf(this).subtitle, colorsOf(this).textPrimary, this);
    title_->setWordWrap(true);
    text_ = centreLabel(QString(), textOf(this).caption, colorsOf(this).textSecondary, this);
    text_->setWordWrap(true);
    l->addWidget(title_);
    l->addWidget(text_);
    art_ = new SvgImage(kInviteArt, QSizeF(72, 64), std::nullopt, this);
    requestBuild();
  }

 protected:
  void build() override {
    const auto t = watch(translationsProvider);
    title_->setText(t->pages().membership().inviteForPro());
    text_->setText(t->pages().membership().inviteDescription());
    // Names the widget that holds the content at this moment. The content is created without a
    // parent, so a build may find none.
    if (auto* card = parentWidget()) card->setAccessibleName(title_->text());
  }
  void resizeEvent(QResizeEvent* e) override {
    ConsumerWidget::resizeEvent(e);
    // Pins the 72 x 64 picture 8 from the right and 4 from the bottom. At 300 x 120 it lands at x
    // 220, y 52.
    art_->setGeometry(width() - 72 - 8, height() - 64 - 4, 72, 64);
  }

 private:
  QLabel* title_;
  QLabel* text_;
  SvgImage* art_;
};

// Wraps the card in a holder that adds the side margins. The haptic and the navigation are started
// as separate tasks, so opening the route does not wait for the haptic to finish.
QWidget* inviteSection(ProviderContainer& c, QWidget* parent) {
  auto* holder = new QWidget(parent);
  const auto& sp = spacingOf(parent);
  auto* l = new QVBoxLayout(holder);
  l->setContentsMargins(static_cast<int>(sp.xl), 0, static_cast<int>(sp.xl), 0);
  ui::ZorvaCardParams cp;
  ProviderContainer* pc = &c;
  cp.onTap = [pc] {
    startTask("membership_center_page: read", pc->read(hapticServiceProvider.notifier())->lightImpact());
    startTask("membership_center_page: InviteFriendsRoute{}.push(*pc-",
              InviteFriendsRoute{}.push(*pc->read(routerProvider)));
  };
  ui::ZorvaBoxDecoration d;
  d.color = ui::argb(0xFFFFF7EB);
  d.radius = radiusOf(parent).lg;
  cp.decoration = d;
  cp.child = new McInviteContent(c, nullptr);
  auto* card = new ui::ZorvaCard(cp, holder);
  card->setObjectName("membership_center.invite");
  l->addWidget(card);
  return holder;
}

// Makes the snap view measure its list again without a change of size: the cached layout sizes are
// dropped, then a resize event with equal old and new size runs its resize handling. sendEvent()
// delivers at once, so the event can live on the stack.
void remeasureCentre(QeltSnapScrollView* snap) {
  snap->list()->layout()->invalidate();
  QResizeEvent resize(snap->size(), snap->size());
  QCoreApplication::sendEvent(snap, &resize);
}

}  // namespace

// An index into the cards in the order McUserInfo::build() makes them. Without a line, or with
// Standard, the result is 1, so Standard at 0 is never the first card.
int membershipCenterInitialCard(const std::optional<LineType>& currentLine) {
  return currentLine == LineType::premium ? 2 : 1;
}

// Sets up just the background and an empty column. The form itself comes from the build requested
// last, which needs that column.
MembershipCenterPage::MembershipCenterPage(ProviderContainer& container, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), clock_(&clock) {
  setObjectName("membership_center");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

// The cast holds because showForm() assigns nothing but a McUserInfo here; the header keeps a
// plain QWidget pointer since that type is local to this file. Null in the desktop form, and until
// the user has loaded.
CardSwiper* MembershipCenterPage::swiper() const {
  return userInfo_ ? static_cast<McUserInfo*>(userInfo_)->swiper() : nullptr;
}

void MembershipCenterPage::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  // Resizes within the same width class leave the form alone; a build is requested just when the
  // class differs from the form on show.
  if (QeltWindowSizeClass::fromContext(this).isDesktopWidth() != desktop_) requestBuild();
}

void MembershipCenterPage::build() {
  // The header's texts are the snap view's own: a new locale builds the
  // narrow form again.
  const AppLocale locale = watch(translationsProvider)->meta().locale;
  // The first build lands here as well, since locale_ is still empty. Clearing formShown_ gets
  // showForm() past its early return although the width class is unchanged; the desktop form is
  // kept.
  if (locale != locale_) {
    locale_ = locale;
    if (!desktop_) formShown_ = false;
  }
  showForm(QeltWindowSizeClass::fromContext(this).isDesktopWidth());
}

// Does nothing when the wanted form is already up. Otherwise the old form leaves the page at once
// and is deleted later, and every pointer into it is nulled before building starts. Events still
// coming from the old list then no longer match in eventFilter(), and placeTabs() returns early
// until the new parts exist.
void MembershipCenterPage::showForm(bool desktop) {
  if (formShown_ && desktop == desktop_) return;
  desktop_ = desktop;
  formShown_ = true;
  if (form_) {
    form_->hide();
    form_->setParent(nullptr);
    form_->deleteLater();
  }
  snap_ = nullptr;
  userInfo_ = nullptr;
  tabsSlot_ = nullptr;
  tabs_ = nullptr;
  history_ = nullptr;
  desktopView_ = nullptr;
  if (desktop) {
    desktopView_ = new DesktopMembershipCenterView(container(), true, this);
    form_ = desktopView_;
    layout()->addWidget(form_);
    form_->show();
    return;
  }
  const auto t = container().read(translationsProvider);
  const auto& sp = spacingOf(this);
  // The header, slot, history and tail are made without a parent and passed to the snap view as
  // its children.
  auto* header = new QWidget();
  header->setObjectName("membership_center.header");
  auto* hl = new QVBoxLayout(header);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(0);
  userInfo_ = new McUserInfo(container(), *clock_, header);
  hl->addWidget(userInfo_);
  hl->addWidget(inviteSection(container(), header));
  hl->addSpacing(static_cast<int>(sp.xxl));
  auto* historyTitle = centreLabel(t->pages().membership().history(), textOf(this).title, colorsOf(this).textPrimary,
                                   header);
  historyTitle->setObjectName("membership_center.history_title");
  historyTitle->setContentsMargins(static_cast<int>(sp.xl), 0, 0, 0);
  hl->addWidget(historyTitle);
  hl->addSpacing(static_cast<int>(sp.md));
  // The tabs' place in the list; the tabs themselves float over it and stop
  // under the header.
  tabsSlot_ = new QWidget();
  tabsSlot_->setObjectName("membership_center.tabs_slot");
  tabsSlot_->setFixedHeight(MembershipHistoryTabs::kHeight);
  history_ = new MembershipHistoryList(container(), nullptr, *clock_);
  auto* tail = new QWidget();
  tail->setFixedHeight(70);

  QeltSnapScrollViewParams p;
  p.title = t->pages().membership().myMembership();
  p.children = {header, tabsSlot_, history_, tail};
  p.onBack = [this] { popCurrentRoute(this); };
  // refreshHistory() receives the container as a parameter, which its coroutine frame keeps. A
  // running refresh therefore depends neither on this lambda nor on the page.
  ProviderContainer* c = &container();
  p.onRefresh = [c] { return refreshHistory(c); };
  p.onLoadMore = [this] { loadMore(); };
  snap_ = new QeltSnapScrollView(std::move(p), this, *clock_);
  // The parent is the snap view and not its list, so the tabs do not scroll away with the content.
  // The event filter below reports the list's moves, and placeTabs() answers them.
  tabs_ = new MembershipHistoryTabs(container(), snap_);
  snap_->list()->installEventFilter(this);
  form_ = snap_;
  layout()->addWidget(form_);
  form_->show();
  tabs_->show();
  placeTabs();
  // Runs on a later pass of the event loop. The snap view is the timer's context, so the call is
  // dropped if it is destroyed first, and it is captured by value because snap_ may point to
  // another form by then.
  QTimer::singleShot(0, snap_, [snap = snap_] { remeasureCentre(snap); });
}

// Qt has already updated the list's geometry when these events arrive, so placeTabs() reads the
// new position. The event goes on to the list as usual.
bool MembershipCenterPage::eventFilter(QObject* watched, QEvent* event) {
  if (snap_ && watched == snap_->list() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    placeTabs();
  return ConsumerWidget::eventFilter(watched, event);
}

// The tabs sit on their slot until it would pass under the header, then stay at the header's lower
// edge. With the header ending at 100 and the slot at 560 in the list, a list at y -300 puts them
// at 260; at y -500 the slot is at 60 and they stop at 100.
void MembershipCenterPage::placeTabs() {
  if (!snap_ || !tabs_ || !tabsSlot_) return;
  // The header shrinks with the scroll offset down to its collapsed extent. Rounding up, 120.4 to
  // 121, keeps the tabs from starting above its edge.
  const int headerBottom =
      static_cast<int>(std::ceil(std::max(QeltSnapScrollView::kCollapsedExtent, snap_->maxExtent() - snap_->shrinkOffset())));
  const int slotY = snap_->list()->y() + tabsSlot_->y();
  tabs_->setGeometry(0, std::max(headerBottom, slotY), snap_->width(), MembershipHistoryTabs::kHeight);
  tabs_->raise();
}

void MembershipCenterPage::loadMore() {
  // A reload that still holds entries passes the check below, and so does an error that is not
  // loading.
  const auto history = container().read(membershipBalanceChangeControllerProvider);
  // The first page has not arrived: nothing to continue yet.
  if (history.isLoading() && !history.hasValue()) return;
  startTask("membership_center_page: container",
            container().read(membershipPaginationControllerProvider.notifier())->loadMore());
}

}  // namespace zorva
