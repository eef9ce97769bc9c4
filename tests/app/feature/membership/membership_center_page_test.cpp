/*
 * Checks the membership centre, from its sizing arithmetic up to whole pages fed by a test
 * backend. The plain tests run free functions over tables of inputs. The fixture tests set the
 * account and the balance entries first and then open a widget in a host window, because the page
 * fetches as soon as it is built; later changes need a refresh of the controller. Results arrive
 * through the event loop, so the tests pump until a condition holds. Theme, locale and pop handler
 * are shared by the whole process, so the fixture puts them in a known state. Pictures are saved
 * but compared with nothing.
 */
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <cmath>
#include <limits>

#include "../account/support/account_fixtures.h"
#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_text_button.h"
#include "component/scaffold/route_pop.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "components/navigation/zorva_tab.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/localization/translations_provider.h"
#include "core/router/router_provider.h"
#include "core/theme/app_theme.h"
#include "feature/membership/presentation/card_swiper.h"
#include "feature/membership/presentation/desktop_membership_center_view.h"
#include "feature/membership/presentation/membership_card_view.h"
#include "feature/membership/presentation/membership_center_page.h"
#include "feature/membership/presentation/membership_history_list.h"
#include "feature/membership/presentation/membership_history_tabs.h"
#include "feature/membership/presentation/membership_pagination_controller.h"
#include "feature/membership/presentation/membership_tab_filter.h"
#include "feature/membership/presentation/privilege_comparison_table.h"
#include "feature/membership/presentation/privilege_details_sheet.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_navigation_rail.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/ui/provider_scope.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

using nlohmann::json;

constexpr double kFraction = 343.0 / 375.0;

QString centrePngPath(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/membership";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

// The sizes build on one another. The viewport is capped at 375, the page is the viewport times
// the fraction, the card is the page less 8, and the height keeps the proportion 372 to 335. A
// width of 300 gives 274.4, 266.4 and about 295.8. At 6 the page is about 5.5, so the card stops
// at 0 instead of going negative.
TEST(CardSwiperSizing, FromTheAvailableWidth) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double w;
    // The page view keeps the full width while the viewport stops at 375, so the fraction has to
    // shrink to hold the page at 343: 343 / 1000 = 0.343 in the wide row.
    double viewport, page, pageView, fraction, card, height;
  } cases[] = {
      {375, 375, 343, 375, kFraction, 335, 372},
      {300, 300, 274.4, 300, kFraction, 266.4, 266.4 * 372 / 335},
      // Unbounded (inside a horizontal scroller): as if 375 wide.
      {inf, 375, 343, 375, kFraction, 335, 372},
      {nan, 375, 343, 375, kFraction, 335, 372},
      // Wide: the pages stay 343 and the neighbours show at the sides.
      {1000, 375, 343, 1000, 0.343, 335, 372},
      {0, 0, 0, 0, kFraction, 0, 0},
      {6, 6, 6 * kFraction, 6, kFraction, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_NEAR(cardSwiperViewportWidthForAvailableWidth(c.w, kFraction), c.viewport, 1e-9);
    EXPECT_NEAR(cardSwiperPageWidthForAvailableWidth(c.w, kFraction), c.page, 1e-9);
    EXPECT_NEAR(cardSwiperPageViewWidthForAvailableWidth(c.w, kFraction), c.pageView, 1e-9);
    EXPECT_NEAR(cardSwiperEffectiveViewportFractionForAvailableWidth(c.w, kFraction), c.fraction, 1e-9);
    EXPECT_NEAR(cardSwiperCardWidthForAvailableWidth(c.w, kFraction), c.card, 1e-9);
    EXPECT_NEAR(fallbackCardSwiperHeightForWidth(c.w, kFraction), c.height, 1e-9);
  }
}

// The result is an index into the swiper's cards, counted from 0. A user with no line at all
// starts on the same card as a pro or standard one.
TEST(MembershipCenterParts, PremiumMembersSeeThePremiumCardFirst) {
  const std::pair<std::optional<LineType>, int> cases[] = {
      {LineType::premium, 2}, {LineType::pro, 1}, {LineType::standard, 1}, {std::nullopt, 1}};
  for (const auto& [line, index] : cases) EXPECT_EQ(membershipCenterInitialCard(line), index);
}

TEST(MembershipCenterParts, TheLineTabsReadTheSameInEveryLocale) {
  for (AppLocale locale : {AppLocale::en, AppLocale::ru, AppLocale::zhHans, AppLocale::zhHant}) {
    const auto t = buildTranslations(locale);
    const auto& m = t->pages().membership();
    EXPECT_EQ(QStringList({m.tabPremium(), m.tabPro(), m.tabStandard()}),
              QStringList({"Premium", "Pro", "Standard"}))
        << static_cast<int>(locale);
  }
}

// An empty result means that there is nowhere to go. Index 2 is the entry the desktop rail shows
// as selected, so the user is already there. Indexes outside the rail, such as -1 and 9, must give
// the same empty answer.
TEST(MembershipCenterParts, RailDestinationsGoToTheirPages) {
  const std::pair<int, std::optional<QString>> cases[] = {
      {0, "/Home"}, {1, "/DeviceManagement"}, {2, std::nullopt}, {3, "/DesktopInviteFriends"},
      {4, std::nullopt}, {-1, std::nullopt}, {9, std::nullopt}};
  for (const auto& [index, location] : cases) EXPECT_EQ(membershipRailLocation(index), location) << index;
}

class MembershipCenterTest : public MembershipTest {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    // With animations off, a new selection or scroll position takes effect at once, and geometry
    // can be read straight after it.
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    MembershipTest::SetUp();
    keptRouter = keep(routerProvider);
    router = container->read(routerProvider);
  }
  void TearDown() override {
    // The widgets were built on the container, so they have to go before the base class tears
    // down.
    delete host;
    host = nullptr;
    // Drops the handler a test may have installed; the one in the privilege test refers to a local
    // variable that is gone by now.
    setRoutePopHandler({});
    LocaleSettings::instance().setLocale(AppLocale::en);
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    MembershipTest::TearDown();
  }
  // A line fills both expiry dates, whichever line it is: a PRO account also gets a premium date,
  // one month after its pro date. Without a line the fixture user is sent unchanged. The user
  // replaces the one inside the summary.
  void account(std::optional<const char*> line) {
    json user = userJson();
    if (line) {
      user["proExpiresAt"] = "2027-02-01T00:00:00Z";
      user["currMembershipLineType"] = *line;
      user["premiumExpiresAt"] = "2027-03-01T00:00:00Z";
    }
    json devices = json::array({deviceJson(1)});
    json summary = summaryJson(42, devices);
    summary["user"] = user;
    setAccountAndFetch({{"summary", summary}, {"devices", devices}});
  }
  // The theme is built per locale, so both must change together; the locale alone would leave
  // translated texts under the English theme.
  void setLocale(AppLocale locale) {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
  }
  // The scope is attached to the host before the widget is built, so it is there during
  // construction. The widget gets its own size because no layout ties it to the host. Call this
  // once per test, as host holds a single window, which owns the result.
  template <class W>
  W* open(QSize size) {
    host = new QWidget();
    host->resize(size);
    setProviderScope(host, container.get());
    auto* w = new W(*container, host);
    w->resize(size);
    host->show();
    return w;
  }
  int widgetsNamed(QWidget* root, const QString& prefix) {
    int n = 0;
    for (auto* w : root->findChildren<QWidget*>()) n += w->objectName().startsWith(prefix);
    return n;
  }

  Subscription keptRouter;
  std::shared_ptr<Router> router;
  QWidget* host = nullptr;
};

// The badge needs an active status, and the manage button needs a subscription as well. That is
// why the none and pending rows show no manage button although they are subscriptions. The get
// button follows its own flag alone.
TEST_F(MembershipCenterTest, CardsShowStatusBadgeAndActionsByTheirFields) {
  const QDateTime expiry = QDateTime(QDate(2027, 3, 1), QTime(12, 0), Qt::UTC);
  const struct {
    MembershipStatus status;
    bool expires, subscription, getButton;
    // Null stands for the usual text, the prefix plus the formatted expiry, which the loop puts
    // together. The last row has no expiry and so expects the bare prefix with its trailing space.
    const char* statusText;
    bool badge, manage;
  } cases[] = {
      {MembershipStatus::none, false, true, true, "No active membership", false, false},
      {MembershipStatus::pending, true, true, false, "Pending", false, false},
      {MembershipStatus::active, true, false, true, nullptr, true, false},
      {MembershipStatus::active, true, true, false, nullptr, true, true},
      {MembershipStatus::active, false, true, true, "Expires on ", true, true},
  };
  host = new QWidget();
  setProviderScope(host, container.get());
  for (const auto& c : cases) {
    MembershipCardViewParams p;
    p.status = c.status;
    if (c.expires) p.expiresAt = expiry;
    p.isSubscription = c.subscription;
    p.showGetButton = c.getButton;
    auto* card = new MembershipCardView(*container, p, host);
    const QString text = c.statusText ? QString(c.statusText) : "Expires on " + DateTimeFormatter::format(expiry);
    EXPECT_EQ(card->statusText(), text);
    EXPECT_EQ(card->showsBadge(), c.badge);
    EXPECT_EQ(card->showsManage(), c.manage);
    EXPECT_EQ(card->manageButton() != nullptr, c.manage);
    EXPECT_EQ(card->getButton() != nullptr, c.getButton);
    delete card;
  }
  // Chinese puts the date first.
  const auto zh = buildTranslations(AppLocale::zhHans);
  EXPECT_TRUE(membershipCardStatusText(*zh, MembershipStatus::active, expiry).endsWith(QString::fromUtf8("到期")));
}

TEST_F(MembershipCenterTest, CardsKeepTheirProportionAndTheSwiperItsSelection) {
  host = new QWidget();
  setProviderScope(host, container.get());
  QList<QWidget*> cards;
  for (auto line : {LineType::standard, LineType::pro, LineType::premium}) {
    MembershipCardViewParams p;
    p.lineType = line;
    cards.push_back(new MembershipCardView(*container, p));
  }
  auto* swiper = new CardSwiper(cards, kFraction, 2, host);
  host->show();
  EXPECT_EQ(swiper->heightForWidth(375), 372 + 2 * 24);
  swiper->resize(375, swiper->heightForWidth(375));
  // The 343 wide page is centred in 375, so it starts at 16. The card is 8 narrower than its page
  // and sits 4 further in, at 20. The 24 is the upper margin.
  EXPECT_EQ(cards[2]->geometry(), QRect(20, 24, 335, 372));
  // The neighbour is one page width away, at -323, not one card width.
  EXPECT_EQ(cards[1]->x(), 20 - 343);
  EXPECT_EQ(cards[0]->heightForWidth(335), 372);
  EXPECT_EQ(cards[0]->heightForWidth(1000), 372);
  // A resize to another fraction keeps the page that was shown.
  swiper->resize(800, swiper->heightForWidth(800));
  EXPECT_EQ(swiper->selectedIndex(), 2);
  EXPECT_EQ(cards[2]->geometry().center().x(), 400);
  QTest::keyClick(swiper, Qt::Key_Left);
  EXPECT_EQ(swiper->selectedIndex(), 1);
  EXPECT_EQ(cards[1]->geometry().center().x(), 400);
  swiper->showPage(2, false);
  // Fewer cards while the last is shown: the new last one is selected.
  swiper->setCards({cards[0], cards[1]});
  EXPECT_EQ(swiper->selectedIndex(), 1);
}

// Five entries still make the short form, six make a list, and none gives the empty form. One page
// goes through all three, so the change between forms is covered too.
TEST_F(MembershipCenterTest, FiveEntriesFormOneBlockAndSixAList) {
  account("PRO");
  auto* page = open<MembershipCenterPage>(QSize(420, 860));
  ASSERT_TRUE(page->history());
  for (const auto& [seed, form] : {std::pair{5, "short"}, std::pair{6, "list"}, std::pair{0, "empty"}}) {
    setMembership({{"seedBalanceChanges", seed}});
    runTask(container->read(membershipBalanceChangeControllerProvider.notifier())->refresh());
    ASSERT_TRUE(pumpUntil([&] { return page->history()->form() == form && page->history()->entryCount() == seed; }))
        << seed << " " << page->history()->form().toStdString();
    EXPECT_EQ(widgetsNamed(page->history(), "membership_history.item."), seed);
    // One comparison covers both directions: the short and empty blocks must fill at least the 860
    // high window, and the list must not claim that height.
    EXPECT_EQ(page->history()->form() != "list",
              page->history()->findChild<QWidget*>("membership_history." + QString(form))->minimumHeight() >= 860)
        << form;
  }
}

// An entry needs a plain PRO or PREMIUM plan and a transaction. Row 2 lacks only the transaction,
// row 3 has one but the wrong kind of type, and row 4 fails on both counts, which leaves 1 and 5.
TEST_F(MembershipCenterTest, DetailsOnlyForPurchasedPlansWithAnOrder) {
  account("PRO");
  json entries = json::array();
  const std::tuple<int, const char*, bool> rows[] = {
      {1, "PRO_M3", true}, {2, "PRO_M3", false}, {3, "OTHER_PRO_M3", true}, {4, "SIGNUP_D3", false}, {5, "PREMIUM_Y2", true}};
  for (const auto& [id, type, tx] : rows) {
    json e = balanceChangeJson(id);
    e["membershipTypeName"] = type;
    if (!tx) e.erase("transactionId");
    entries.push_back(e);
  }
  setMembership({{"balanceChanges", entries}});
  auto* page = open<MembershipCenterPage>(QSize(420, 860));
  ASSERT_TRUE(pumpUntil([&] { return page->history()->entryCount() == 5; })) << page->history()->form().toStdString();
  for (const auto& [id, type, tx] : rows) {
    auto* item = page->history()->findChild<QWidget*>(QString("membership_history.item.%1").arg(id));
    ASSERT_TRUE(item) << id;
    const bool details = item->findChild<QWidget*>("membership_history.details") != nullptr;
    EXPECT_EQ(details, id == 1 || id == 5) << type;
  }
  auto* details = static_cast<QeltTextButton*>(
      page->history()->findChild<QWidget*>("membership_history.item.1")->findChild<QWidget*>("membership_history.details"));
  details->qeltParams().onTap();
  // The address ends in 1001 and not in the entry's id 1, so the list id is not what opens the
  // record.
  ASSERT_TRUE(pumpUntil([&] { return router->currentLocation() == "/SubscriptionRecord/1001"; }))
      << router->currentLocation().toStdString();
}

// The tabs are a widget of their own beside the list, which keeps a slot of space for them. They
// follow that slot until it passes under the header and then stay there, so both positions are
// measured on the same widget.
TEST_F(MembershipCenterTest, TheTabsStayPinnedUnderTheHeaderAndFilterTheHistory) {
  account("PREMIUM");
  setMembership({{"seedBalanceChanges", 30}});
  auto* page = open<MembershipCenterPage>(QSize(420, 860));
  ASSERT_TRUE(pumpUntil([&] { return page->history()->entryCount() == 30 && page->swiper(); }))
      << page->history()->entryCount() << " " << (page->swiper() != nullptr)
      << (page->findChild<QWidget*>("membership_center.user_failed") != nullptr);
  EXPECT_EQ(page->swiper()->selectedIndex(), 2);
  test::settle();
  auto* slot = page->findChild<QWidget*>("membership_center.tabs_slot");
  ASSERT_TRUE(slot);
  const int atRest = page->tabs()->y();
  EXPECT_EQ(atRest, page->snap()->list()->y() + slot->y());
  EXPECT_GT(atRest, 300);
  // Scrolled 400 past their resting place, the tabs would be far above the window if they moved
  // with the list.
  page->snap()->engine().jumpTo(atRest + 400);
  EXPECT_EQ(page->tabs()->y(), static_cast<int>(QeltSnapScrollView::kCollapsedExtent));
  EXPECT_EQ(page->tabs()->height(), 52);
  page->snap()->engine().jumpTo(0);
  EXPECT_EQ(page->tabs()->y(), atRest);
  // "Pro" keeps the Pro entries only (every third seeded entry).
  page->tabs()->tabBar()->items()[2]->setFocus();
  QTest::keyClick(page->tabs()->tabBar()->items()[2], Qt::Key_Space);
  EXPECT_EQ(container->read(membershipTabFilterProvider), MembershipTabEnum::pro);
  ASSERT_TRUE(pumpUntil([&] { return page->history()->entryCount() == 10; })) << page->history()->entryCount();
  setMembership({{"seedBalanceChanges", 6}});
  runTask(container->read(membershipBalanceChangeControllerProvider.notifier())->refresh());
  // The refresh ran while the pro filter was on; going back to the first tab must show all 6 new
  // entries and none of the old 30.
  QTest::keyClick(page->tabs()->tabBar()->items()[0], Qt::Key_Space);
  ASSERT_TRUE(pumpUntil([&] { return page->history()->entryCount() == 6; }));
  for (auto locale : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale.first);
    test::settle();
    QTest::qWait(80);
    ASSERT_TRUE(page->grab().save(centrePngPath(QString("membership_centre_420x860_%1").arg(locale.second))));
  }
}

// Takes one page through three forms: at 1280 the desktop view with an extended rail, at 1000 the
// desktop view with a compact one, at 420 the narrow page.
TEST_F(MembershipCenterTest, AWideWindowShowsTheDesktopCentreWithItsOwnRail) {
  account("PRO");
  setMembership({{"seedBalanceChanges", 6}});
  auto* page = open<MembershipCenterPage>(QSize(1280, 800));
  ASSERT_TRUE(page->isDesktopForm());
  auto* rail = page->desktopView()->rail();
  ASSERT_TRUE(rail);
  EXPECT_EQ(rail->params().selectedIndex, 2);
  EXPECT_FALSE(rail->params().isProfileSelected);
  EXPECT_TRUE(rail->params().enableNotificationPopover);
  EXPECT_FALSE(rail->params().enableProfileMenu);
  EXPECT_TRUE(rail->params().isExtended);
  // The shell's branch page brings no rail of its own.
  DesktopMembershipCenterView branch(*container, false, host);
  // The branch view is a local with the host as its parent. It is destroyed when the test body
  // ends and leaves the host's child list then, so the host must not be deleted any earlier than
  // in TearDown.
  EXPECT_FALSE(branch.rail());
  ASSERT_TRUE(pumpUntil([&] { return widgetsNamed(page, "desktop_membership.history_row.") == 6; }));
  for (auto locale : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale.first);
    test::settle();
    QTest::qWait(80);
    ASSERT_TRUE(page->grab().save(centrePngPath(QString("desktop_membership_centre_rail_1280x800_%1").arg(locale.second))));
  }
  setLocale(AppLocale::en);
  rail->params().onDestinationSelected(1);
  ASSERT_TRUE(pumpUntil([&] { return router->currentLocation() == "/DeviceManagement"; }))
      << router->currentLocation().toStdString();
  // Narrower than 1280: compact; narrower than 960: the narrow centre.
  host->resize(1000, 800);
  // No layout resizes the page with its host, so each has to be told the new size.
  page->resize(1000, 800);
  test::settle();
  ASSERT_TRUE(page->isDesktopForm());
  EXPECT_FALSE(page->desktopView()->rail()->params().isExtended);
  host->resize(420, 860);
  page->resize(420, 860);
  ASSERT_TRUE(pumpUntil([&] { return !page->isDesktopForm() && page->snap(); }));
}

// Home is up before the account is known: its user fetch finds nobody, and
// the centre opened later still shows the account set afterwards.
TEST_F(MembershipCenterTest, OpenedAfterHomeShowsTheAccountSetSince) {
  router->go("/Home");
  test::settle();
  account("PREMIUM");
  setMembership({{"seedBalanceChanges", 3}});
  auto* page = open<MembershipCenterPage>(QSize(420, 860));
  ASSERT_TRUE(pumpUntil([&] { return page->swiper() && page->history()->entryCount() == 3; }, 5000))
      << "swiper " << (page->swiper() != nullptr) << " entries " << page->history()->entryCount();
  // Index 2 shows that the premium line has arrived; a user without a line would start on 1.
  EXPECT_EQ(page->swiper()->selectedIndex(), 2);
}

// Row 0 is the column header and not one of the 17 items, so the last row is 17. Rows 1, 7, 11 and
// 15 are section headings with both value cells empty. In row 17 an empty pro cell means that only
// premium includes it.
TEST_F(MembershipCenterTest, ThePrivilegeTableListsTheRowsOfBothLines) {
  host = new QWidget();
  setProviderScope(host, container.get());
  auto* sheet = new PrivilegeDetailsSheet(*container, host);
  sheet->resize(420, 860);
  host->resize(420, 860);
  host->show();
  auto* table = sheet->table();
  ASSERT_EQ(table->itemCount(), 17);
  const QString check = QString::fromUtf8("\u2713");
  const struct {
    int row;
    const char* title;
    QString pro, premium;
  } cases[] = {
      {0, "Memberships", "Pro", "Premium"},
      {1, "VPN", "", ""},
      {2, "Secure, stable VPN", check, check},
      {5, "Data", "Unlimited", "Unlimited"},
      {6, "Network performance", "Standard", "Faster, more stable"},
      {7, "Device security", "", ""},
      {10, "Device connections", "4 (2 mobile, 2 desktop)", "8"},
      {11, "Privacy protection", "", ""},
      {15, "Exclusive services", "", ""},
      {17, "Tailored solutions", "", check},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table->cellText(c.row, 0), c.title) << c.row;
    EXPECT_EQ(table->cellText(c.row, 1), c.pro) << c.row;
    EXPECT_EQ(table->cellText(c.row, 2), c.premium) << c.row;
  }
  // Headings stand apart from the rows above them.
  auto* heading = table->findChild<QWidget*>("privilege_table.cell.7.0");
  auto* row = table->findChild<QWidget*>("privilege_table.cell.8.0");
  // Margins are compared, not positions, so the check does not depend on the height of the text.
  EXPECT_EQ(heading->layout()->contentsMargins().top(), row->layout()->contentsMargins().top() + 24);
  test::settle();
  ASSERT_TRUE(sheet->grab().save(centrePngPath("privilege_sheet_420x860_en")));

  // A new locale redraws every title while the sheet is open.
  setLocale(AppLocale::zhHans);
  // The sheet is not reopened: the cells already on show must change, and that may happen after
  // the call returns, hence the wait.
  ASSERT_TRUE(pumpUntil([&] { return table->cellText(10, 2) == QString::fromUtf8("8 台"); })) << table->cellText(10, 2).toStdString();
  const auto zh = buildTranslations(AppLocale::zhHans);
  EXPECT_EQ(table->cellText(17, 0), zh->text("pages.privilege.customSolution"));
  EXPECT_EQ(table->cellText(0, 0), zh->text("pages.membership.package"));
  EXPECT_EQ(sheet->findChild<QLabel*>("privilege_details.title")->text(), zh->text("pages.membership.exclusivePrivileges"));
  test::settle();
  QTest::qWait(50);
  ASSERT_TRUE(sheet->grab().save(centrePngPath("privilege_sheet_420x860_zh_hans")));

  int pops = 0;
  setRoutePopHandler([&](const QWidget*) { return ++pops, true; });
  sheet->closeButton()->params().onTap();
  EXPECT_EQ(pops, 1);
}

}  // namespace
}  // namespace zorva::test
