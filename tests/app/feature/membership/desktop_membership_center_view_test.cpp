/*
 * Checks the desktop membership page in two layers: plain functions that choose the card, colours,
 * titles and the moment to load more, then the whole view on a live provider container. The view
 * tests set up an account and a history on the backend, open the page and pump events until the
 * expected widgets exist, finding them by object name. They cover both account states, paging by
 * scroll, pull to refresh, reuse of row widgets across tabs and a change of account while answers
 * are under way. Replies are held back where the order of arrival is the point of the test.
 */
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include "../account/support/account_fixtures.h"
#include "background_task.h"
#include "component/refresh/refresh_scroll_view.h"
#include "components/button/zorva_text_button.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/localization/translations_provider.h"
#include "core/theme/app_theme.h"
#include "feature/device/presentation/device_controller.h"
#include "feature/membership/presentation/desktop_membership_center_view.h"
#include "feature/membership/presentation/membership_balance_change_controller.h"
#include "feature/membership/presentation/membership_history_item.h"
#include "feature/membership/presentation/membership_pagination_controller.h"
#include "feature/membership/presentation/membership_tab_filter.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/ui/provider_scope.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

using nlohmann::json;

// Creates the folder when needed, because saving an image does not create missing directories.
QString membershipPngPath(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/membership";
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

DeviceModel deviceOf(DeviceType type) {
  DeviceModel d;
  d.deviceType = type;
  return d;
}

// The three expiry dates are all different, so a card that took another line's date would show a
// wrong number of seconds.
TEST(DesktopMembershipCenterParts, CardOfEachLine) {
  UserModel u;
  u.premiumExpiresAt = QDateTime::fromSecsSinceEpoch(3000, Qt::UTC);
  u.proExpiresAt = QDateTime::fromSecsSinceEpoch(2000, Qt::UTC);
  u.standardExpiresAt = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
  const struct {
    std::optional<LineType> line;
    const char* asset;
    std::int64_t expirySecs;
  } cases[] = {
      {LineType::premium, "assets/images/membership_card-premium.webp", 3000},
      {LineType::standard, "assets/images/membership_card-standard.webp", 1000},
      {LineType::pro, "assets/images/membership_card-pro.webp", 2000},
  };
  for (const auto& c : cases) {
    u.currMembershipLineType = c.line;
    const auto card = activeMembershipCard(u);
    EXPECT_EQ(card.asset, c.asset);
    ASSERT_TRUE(card.expiresAt);
    EXPECT_EQ(card.expiresAt->toSecsSinceEpoch(), c.expirySecs);
  }
  u.currMembershipLineType = LineType::premium;
  // With its own date gone, the premium card has no expiry at all. It must not borrow the
  // later-listed Pro or Standard date, both of which are still set.
  u.premiumExpiresAt.reset();
  EXPECT_FALSE(activeMembershipCard(u).expiresAt);
}

TEST(DesktopMembershipCenterParts, ConnectedDevicesLeaveOutWeb) {
  EXPECT_EQ(connectedDeviceCount({deviceOf(DeviceType::desktop), deviceOf(DeviceType::desktop),
                                  deviceOf(DeviceType::mobile), deviceOf(DeviceType::web)}),
            3);
  EXPECT_EQ(connectedDeviceCount({}), 0);
  EXPECT_EQ(connectedDeviceCount({deviceOf(DeviceType::web)}), 0);
}

// The colour follows the line for purchases and system entries, but gifts, lottery and referral
// entries share one colour whatever line they gave. That is why giftY1 and premiumY2 differ here.
TEST(DesktopMembershipCenterParts, IconBackgroundByGroup) {
  const std::pair<MembershipTypeName, QRgb> cases[] = {
      {MembershipTypeName::signupD3, 0xFFF0F2FF},       {MembershipTypeName::proM1, 0xFFFFF7EB},
      {MembershipTypeName::premiumY2, 0xFFFFF7EB},      {MembershipTypeName::giftY1, 0xFFFFEEEE},
      {MembershipTypeName::lotteryD1, 0xFFFFEEEE},      {MembershipTypeName::referralM2, 0xFFFFEEEE},
      {MembershipTypeName::otherStandardY2, 0xFFFFEEEE}, {MembershipTypeName::otherProD7, 0xFFFFF7EB},
      {MembershipTypeName::otherPremiumY2, 0xFFFFF7EB},
  };
  for (const auto& [type, rgb] : cases) EXPECT_EQ(historyIconBackground(type).rgba(), rgb) << wireName(type).toStdString();
}

// The limit is strict: 159.9 from the end loads and 160 does not. A negative distance, as when
// scrolled beyond the end, counts as near. More pages must exist and no load may be running.
TEST(DesktopMembershipCenterParts, LoadMoreOnlyNearTheEndWhenMoreAndIdle) {
  const struct {
    double distance;
    bool hasMore, loading, loads;
  } cases[] = {
      {159.9, true, false, true}, {160, true, false, false}, {0, true, false, true}, {-20, true, false, true},
      {10, false, false, false},  {10, true, true, false},
  };
  for (const auto& c : cases) {
    MembershipPaginationState s;
    s.hasMore = c.hasMore;
    s.isLoadingMore = c.loading;
    EXPECT_EQ(shouldLoadMoreHistory(c.distance, s), c.loads) << c.distance << " " << c.hasMore << c.loading;
  }
}

TEST(DesktopMembershipCenterParts, EveryEntryTypeHasATitleInEnglishAndChinese) {
  // The 35 types end with otherPremiumY2.
  ASSERT_EQ(static_cast<int>(MembershipTypeName::otherPremiumY2), 34);
  const auto en = buildTranslations(AppLocale::en);
  const auto zh = buildTranslations(AppLocale::zhHans);
  for (int i = 0; i < 35; ++i) {
    const auto type = static_cast<MembershipTypeName>(i);
    const std::string wire = wireName(type).toStdString();
    for (const auto* t : {en.get(), zh.get()}) {
      const QString title = membershipEntryTitle(*t, type);
      EXPECT_FALSE(title.isEmpty()) << wire;
      // A title that begins like a translation key would mean the key was shown in place of its
      // text.
      EXPECT_FALSE(title.startsWith("pages.")) << wire;
    }
    // Equal titles would mean that one language carries the other's text.
    EXPECT_NE(membershipEntryTitle(*en, type), membershipEntryTitle(*zh, type)) << wire;
  }
  // The English titles name what the entry gave, not only its length.
  const std::pair<MembershipTypeName, const char*> english[] = {
      {MembershipTypeName::signupD3, "Sign-up bonus: Pro (3 days)"},
      {MembershipTypeName::proM1, "Purchased Pro (1 month)"},
      {MembershipTypeName::giftY1, "Complimentary Premium (1 year)"},
      {MembershipTypeName::lotteryD1, "Redeemed Standard (1 day)"},
      {MembershipTypeName::lotteryM1, "Lucky Wheel: Pro (1 month)"},
      {MembershipTypeName::otherProM1, "System update: Pro (1 month)"},
      {MembershipTypeName::otherPremiumY2, "System update: Premium (2 years)"},
  };
  // lotteryD1 reads as redeemed and lotteryM1 as Lucky Wheel, so a title cannot be put together
  // from the name's prefix and length alone.
  for (const auto& [type, text] : english) EXPECT_EQ(membershipEntryTitle(*en, type), text) << text;
}

class DesktopMembershipCenterViewTest : public MembershipTest {
 protected:
  // Theme and animation settings live in a process-wide host. They are set before the page is
  // built, and animations are off so that grabbed images and waits do not depend on a transition.
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    MembershipTest::SetUp();
  }
  // Deleting the host also deletes the view, its child. This comes before the base teardown
  // because the view was given a reference to the container. The shared locale and animation
  // settings are put back for the tests that follow.
  void TearDown() override {
    delete host;
    host = nullptr;
    LocaleSettings::instance().setLocale(AppLocale::en);
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    MembershipTest::TearDown();
  }
  // Without a line the user keeps the fixture's defaults, which is the state with no membership.
  // The same device list goes into the summary and the device endpoint, so the two sources cannot
  // disagree.
  void account(std::optional<const char*> line, json devices) {
    json user = userJson();
    if (line) {
      user["currMembershipLineType"] = *line;
      user["premiumExpiresAt"] = "2027-03-01T00:00:00Z";
      user["proExpiresAt"] = "2027-02-01T00:00:00Z";
    }
    json summary = summaryJson(42, devices);
    summary["user"] = user;
    setAccountAndFetch({{"summary", summary}, {"devices", devices}});
  }
  // The theme is chosen per locale and held apart from the locale preference, so both have to be
  // changed for the page to match.
  void setLocale(AppLocale locale) {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
  }
  // The provider scope is attached to the host before the view is created, so it is in place from
  // the moment the view and its children look for it.
  DesktopMembershipCenterView* open(QSize size = {1280, 800}) {
    host = new QWidget();
    host->resize(size);
    setProviderScope(host, container.get());
    view = new DesktopMembershipCenterView(*container, false, host);
    view->resize(size);
    host->show();
    return view;
  }
  // The page counts as settled once it shows either the active card or the purchase hero. Rows and
  // device count may still be loading, so tests wait for those separately.
  bool settled() {
    return view->findChild<QWidget*>("desktop_membership.active") ||
           view->findChild<QWidget*>("desktop_membership.no_membership");
  }
  int historyRows() {
    int n = 0;
    for (auto* w : view->findChildren<QWidget*>()) n += w->objectName().startsWith("desktop_membership.history_row.");
    return n;
  }
  // The marker keeps a missing label apart from one that exists with empty text.
  QString textOfValue(const char* key) {
    auto* l = view->findChild<QLabel*>(key);
    return l ? l->text() : QString("<none>");
  }

  QWidget* host = nullptr;
  DesktopMembershipCenterView* view = nullptr;
};

TEST_F(DesktopMembershipCenterViewTest, ActiveLineShowsCardMetricsBannerAndInvoices) {
  json devices = json::array({deviceJson(1), deviceJson(2), deviceJson(3), deviceJson(4)});
  // Of the four devices the third becomes mobile and the fourth web. Web is left out, so the page
  // must show 3.
  devices[2]["deviceType"] = "MOBILE";
  devices[3]["deviceType"] = "WEB";
  account("PREMIUM", devices);
  setMembership({{"seedBalanceChanges", 6}});
  open();
  ASSERT_TRUE(pumpUntil([&] { return settled() && historyRows() == 6 && textOfValue("desktop_membership.devices.value") == "3"; }))
      << textOfValue("desktop_membership.devices.value").toStdString() << " rows " << historyRows();
  EXPECT_TRUE(view->findChild<QWidget*>("desktop_membership.upgrade_banner"));
  EXPECT_EQ(textOfValue("desktop_membership.status"), "Active");
  EXPECT_FALSE(textOfValue("desktop_membership.expiry.value").isEmpty());
  // Ids 3 and 6 are sign-up credits without a transaction.
  int invoices = 0;
  for (auto* row : view->findChildren<QWidget*>()) {
    if (!row->objectName().startsWith("desktop_membership.history_row.")) continue;
    // The entry id is the last part of the row's object name, as in history_row.6.
    const std::int64_t id = row->objectName().section('.', -1).toLongLong();
    const bool hasInvoice = row->findChild<ui::ZorvaTextButton*>("desktop_membership.invoice") != nullptr;
    // Ids 1, 2, 4 and 5 carry a transaction and get an invoice button, 3 and 6 do not, which gives
    // the total of four below.
    EXPECT_EQ(hasInvoice, id % 3 != 0) << id;
    invoices += hasInvoice;
  }
  EXPECT_EQ(invoices, 4);
  for (auto locale : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale.first);
    ASSERT_TRUE(pumpUntil([&] { return settled() && historyRows() == 6; }));
    // Finding the widgets does not mean they have been painted. This lets pending layout and paint
    // events run before the picture is taken.
    QTest::qWait(50);
    ASSERT_TRUE(view->grab().save(membershipPngPath(QString("desktop_membership_active_1280x800_%1").arg(locale.second))));
  }
}

TEST_F(DesktopMembershipCenterViewTest, NoLineShowsPurchaseHeroWithoutBanner) {
  account(std::nullopt, json::array());
  open();
  ASSERT_TRUE(pumpUntil([&] { return settled() && view->findChild<QWidget*>("desktop_membership.no_history"); }));
  EXPECT_TRUE(view->findChild<QWidget*>("desktop_membership.no_membership"));
  EXPECT_FALSE(view->findChild<QWidget*>("desktop_membership.upgrade_banner"));
  EXPECT_EQ(textOfValue("desktop_membership.no_history"), "No records yet");
  // The card's place is a drawn surface, not a flat white block that reads
  // as a picture that failed to load.
  auto* tile = view->findChild<QWidget*>("desktop_membership.card_tile");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->width(), 174);
  // Trims 20 pixels from each side, so that the border and rounded corners cannot supply the
  // colours counted next.
  const QImage inner = tile->grab().toImage().copy(tile->rect().adjusted(20, 20, -20, -20));
  QSet<QRgb> colours;
  for (int y = 0; y < inner.height(); y += 2)
    for (int x = 0; x < inner.width(); x += 2) colours.insert(inner.pixel(x, y));
  // A flat block would give a single colour. Three or more among the sampled pixels, every second
  // one in each direction, show that something is drawn inside.
  EXPECT_GE(colours.size(), 3);
  for (auto locale : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale.first);
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    QTest::qWait(50);
    ASSERT_TRUE(view->grab().save(membershipPngPath(QString("desktop_membership_none_1280x800_%1").arg(locale.second))));
  }
}

TEST_F(DesktopMembershipCenterViewTest, ScrollingToTheEndLoadsOnePageAtATime) {
  account("PRO", json::array({deviceJson(1)}));
  setMembership({{"seedBalanceChanges", 80}});
  open();
  ASSERT_TRUE(pumpUntil([&] {
    return settled() && historyRows() == 50 && container->read(membershipPaginationControllerProvider).hasMore;
  }));
  ScrollEngine& engine = view->scrollView()->engine();
  // Read anew at each use, because the extent grows when further rows are added.
  auto end = [&] { return engine.metrics().maxScrollExtent; };
  // The rows can exist before the layout has given them their height. Jumping earlier would work
  // with a short extent, where even the top lies near the end.
  ASSERT_TRUE(pumpUntil([&] { return end() > 400; }));
  // All three positions lie within 160 of the end, so each one qualifies for a load. One request
  // in total shows that the first jump blocks the others while its page is loading.
  engine.jumpTo(end() - 100);
  engine.jumpTo(end() - 50);
  engine.jumpTo(end());
  EXPECT_EQ(view->loadMoreRequests(), 1);
  // The first page brings 50 rows and a further one 25, so 80 entries appear as 50, 75 and finally
  // 80.
  ASSERT_TRUE(pumpUntil([&] { return historyRows() == 75; })) << historyRows();
  EXPECT_EQ(view->loadMoreRequests(), 1);
  engine.jumpTo(0);
  EXPECT_EQ(view->loadMoreRequests(), 1);
  // A new approach to the end asks for the next page, once.
  ASSERT_TRUE(container->read(membershipPaginationControllerProvider).hasMore);
  // Waits for the longer list to be laid out, so that the next jumps are measured from its real
  // end.
  ASSERT_TRUE(pumpUntil([&] { return end() > 400; }));
  engine.jumpTo(end() - 100);
  engine.jumpTo(end());
  EXPECT_EQ(view->loadMoreRequests(), 2);
  // The last page holds the remaining five entries.
  ASSERT_TRUE(pumpUntil([&] { return historyRows() == 80; })) << historyRows();
}

// A pull past the top starts the history over: the further pages go, page 1
// is asked for again, and the indicator stays until that answer is in.
TEST_F(DesktopMembershipCenterViewTest, PullStartsTheHistoryOverWithTheIndicatorUntilPageOneIsIn) {
  account("PRO", json::array({deviceJson(1)}));
  setMembership({{"seedBalanceChanges", 80}});
  open();
  const std::string path = "/api/v1/private/membership-balance-changes";
  ASSERT_TRUE(pumpUntil([&] { return settled() && historyRows() == 50; }));
  ScrollEngine& engine = view->scrollView()->engine();
  ASSERT_TRUE(pumpUntil([&] { return engine.metrics().maxScrollExtent > 400; }));
  engine.jumpTo(engine.metrics().maxScrollExtent);
  ASSERT_TRUE(pumpUntil([&] { return historyRows() == 75; })) << historyRows();
  // The first 50 rows stand for pages 1 and 2 at 25 a page, so one further load brings the number
  // to 3.
  ASSERT_EQ(container->read(membershipPaginationControllerProvider).page, 3);
  engine.jumpTo(0);
  settle();
  // The ampersand belongs to the match: without it page=10 would count as a first page too.
  auto firstPages = [&] {
    int n = 0;
    for (const auto& q : queriesOf("GET", path)) n += q.find("page=1&") != std::string::npos;
    return n;
  };
  // Opening the page has already asked for page 1 and the user summary, so both are compared with
  // the counts from just before the pull.
  const int before = firstPages();
  const int userAsked = countRequests("GET", "/api/v1/private/users/me/summary");

  // Held before the drag begins, so the answer cannot arrive before the indicator has been looked
  // at.
  backend.holdReplies(path);
  engine.beginDrag();
  // Six steps of about 66.7 add up to a pull of 400 past the top, and the release has no speed of
  // its own.
  for (int i = 0; i < 6; ++i) engine.updateDrag(400.0 / 6);
  engine.endDrag(0);
  ASSERT_TRUE(pumpUntil([&] { return view->scrollView()->isRefreshing(); }));
  auto* indicator = view->findChild<QWidget*>("desktop_membership_refresh_indicator");
  ASSERT_NE(indicator, nullptr);
  EXPECT_TRUE(indicator->isVisible());
  // Taken while page 1 is still held: the further pages are dropped when the pull starts, not when
  // the answer comes.
  const auto reset = container->read(membershipPaginationControllerProvider);
  EXPECT_EQ(reset.page, MembershipPaginationState{}.page);
  EXPECT_TRUE(reset.additionalItems.empty());
  ASSERT_TRUE(pumpUntil([&] { return firstPages() == before + 1; })) << firstPages();
  // Gives the page time to end the refresh too early. The indicator has to outlast this, since the
  // request is out but unanswered.
  settle();
  EXPECT_TRUE(indicator->isVisible()) << "page 1 is still on its way";
  EXPECT_TRUE(view->scrollView()->isRefreshing());

  backend.hold(path, false);
  ASSERT_TRUE(pumpUntil([&] { return !view->scrollView()->isRefreshing(); }));
  EXPECT_FALSE(indicator->isVisible());
  ASSERT_TRUE(pumpUntil([&] { return historyRows() == 50; })) << historyRows();
  // Still one more than before the pull: neither the reset of the pages nor the end of the refresh
  // may ask for page 1 again.
  EXPECT_EQ(firstPages(), before + 1);
  EXPECT_EQ(countRequests("GET", "/api/v1/private/users/me/summary"), userAsked)
      << "the user is not refreshed";
}

// Rows of entries shown again are kept; the page must still read, focus and
// look as if it were built anew.
TEST_F(DesktopMembershipCenterViewTest, TabChangesKeepRowsAndTheirOrderForFocusAndAccessibility) {
  account("PREMIUM", json::array({deviceJson(1)}));
  setMembership({{"seedBalanceChanges", 6}});
  open();
  ASSERT_TRUE(pumpUntil([&] { return settled() && historyRows() == 6; }));
  // The first look once the page stops changing.
  QImage firstLook = view->grab().toImage();
  // The exchange stores the new picture and returns the previous one, so this ends when two grabs
  // 50 ms apart are equal. The last one stays as the reference.
  pumpUntil([&] {
    QTest::qWait(50);
    const QImage now = view->grab().toImage();
    return std::exchange(firstLook, now) == now;
  });
  auto rowsById = [&] {
    std::map<QString, QWidget*> out;
    for (auto* w : view->findChildren<QWidget*>())
      if (w->objectName().startsWith("desktop_membership.history_row.")) out[w->objectName()] = w;
    return out;
  };
  auto filter = container->read(membershipTabFilterProvider.notifier());
  filter->set(MembershipTabEnum::premium);
  ASSERT_TRUE(pumpUntil([&] { return historyRows() == 2; })) << historyRows();
  const auto premiumRows = rowsById();
  filter->set(MembershipTabEnum::all);
  ASSERT_TRUE(pumpUntil([&] { return historyRows() == 6; })) << historyRows();
  const auto allRows = rowsById();
  // Compares widget addresses, not contents: the two premium rows must be the same objects after
  // the other four have come back around them.
  for (const auto& [name, row] : premiumRows) EXPECT_EQ(allRows.at(name), row) << name.toStdString();
  // The wait may run out without failing; the comparison after it is what reports a difference.
  pumpUntil([&] { return view->grab().toImage() == firstLook; }, 5000);
  EXPECT_EQ(view->grab().toImage(), firstLook);

  // On screen, among the children and along the focus chain: the same order.
  std::vector<QWidget*> onScreen;
  for (const auto& [name, row] : allRows) onScreen.push_back(row);
  // y() is relative to the parent, so this order holds because the rows share one, the same parent
  // whose children are read below.
  std::sort(onScreen.begin(), onScreen.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
  std::vector<QWidget*> asChildren;
  for (QObject* o : onScreen.front()->parentWidget()->children())
    if (o->objectName().startsWith("desktop_membership.history_row."))
      asChildren.push_back(static_cast<QWidget*>(o));
  // A kept row holds its old place among the children unless it is moved. Assistive tools and
  // stacking follow that order, so it must match the one on screen.
  EXPECT_EQ(asChildren, onScreen);
  std::vector<QWidget*> invoicesOnScreen, invoicesInChain;
  for (QWidget* row : onScreen)
    if (auto* invoice = row->findChild<QWidget*>("desktop_membership.invoice"))
      invoicesOnScreen.push_back(invoice);
  int manageAt = -1, firstInvoiceAt = -1, i = 0;
  // The focus chain is a ring, so the walk starts after the host and ends on reaching it again.
  // The counter gives each widget's position for the comparison below.
  for (QWidget* w = host->nextInFocusChain(); w != host; w = w->nextInFocusChain(), ++i) {
    if (w->objectName() == "desktop_membership.manage") manageAt = i;
    if (w->objectName() == "desktop_membership.invoice") {
      if (firstInvoiceAt < 0) firstInvoiceAt = i;
      invoicesInChain.push_back(w);
    }
  }
  EXPECT_EQ(invoicesInChain, invoicesOnScreen);
  ASSERT_GE(manageAt, 0);
  // Also fails when no invoice was found, since its position would still be -1.
  EXPECT_LT(manageAt, firstInvoiceAt);
}

// Answers the first account asked for, arriving after the next account
// signed in, belong to nobody: the page shows the next account only, at every
// moment on the way.
TEST_F(DesktopMembershipCenterViewTest, TheNextAccountNeverSeesAnswersAskedForByThePreviousOne) {
  account("PREMIUM", json::array({deviceJson(1), deviceJson(2), deviceJson(3)}));
  setMembership({{"seedBalanceChanges", 80}});
  open();
  ASSERT_TRUE(pumpUntil([&] {
    return settled() && historyRows() == 50 && textOfValue("desktop_membership.devices.value") == "3" &&
           container->read(membershipPaginationControllerProvider).hasMore;
  }));

  // From here every answer is made when its request arrives and sent later.
  const std::vector<std::string> paths{"/api/v1/private/users/me/summary", "/api/v1/private/devices",
                                       "/api/v1/private/membership-balance-changes"};
  // Counts from before the three calls, so that the arrival of each new request can be told from
  // the ones made on opening.
  std::vector<int> before;
  for (const auto& path : paths) {
    backend.holdReplies(path);
    before.push_back(countRequests("GET", path));
  }
  // Turns a task without a result into one that yields true, so that Running has a value to hold.
  // It captures nothing and takes the task by value, so the coroutine owns what it awaits.
  auto done = [](QCoro::Task<> task) -> QCoro::Task<bool> {
    co_await std::move(task);
    co_return true;
  };
  Running<bool> user(done(container->read(userControllerProvider.notifier())->refresh()));
  Running<bool> devices(done(container->read(deviceControllerProvider.notifier())->refresh()));
  Running<bool> furtherPage(
      done(container->read(membershipPaginationControllerProvider.notifier())->loadMore()));
  // All three requests must have reached the backend before the sign-out. Their answers are then
  // already made from the first account's data.
  ASSERT_TRUE(pumpUntil([&] {
    for (std::size_t i = 0; i < paths.size(); ++i)
      if (countRequests("GET", paths[i]) == before[i]) return false;
    return true;
  }));
  const int historyAsked = countRequests("GET", paths[2]);

  ASSERT_TRUE(runTask(container->read(authSessionServiceProvider)->terminate(std::nullopt, std::nullopt))
                  .isSuccess());
  // The next account differs in all that is checked: no line, one device in place of three, and a
  // single entry with id 501.
  json next = summaryJson(43, json::array({deviceJson(9)}));
  next["user"] = userJson(43);
  setAccount({{"summary", next}, {"devices", json::array({deviceJson(9)})}});
  setMembership({{"balanceChanges", json::array({balanceChangeJson(501)})}});
  signIn();
  // The next account's own first history page is held too.
  ASSERT_TRUE(pumpUntil([&] { return countRequests("GET", paths[2]) > historyAsked; }));

  for (const auto& path : paths) backend.hold(path, false);
  // Anything of the first account: its line, its devices, its history.
  std::vector<std::string> seen;
  // Collects traces instead of failing at once, so it can run on each turn of the wait and the
  // final message can name what showed up first.
  auto look = [&] {
    if (view->findChild<QWidget*>("desktop_membership.active")) seen.push_back("its line");
    if (textOfValue("desktop_membership.devices.value") == "3") seen.push_back("its devices");
    for (auto* row : view->findChildren<QWidget*>()) {
      if (row->objectName().startsWith("desktop_membership.history_row.") &&
          row->objectName() != "desktop_membership.history_row.501")
        seen.push_back(row->objectName().toStdString());
    }
  };
  // Looking inside the condition catches content that appears for a moment and is gone again by
  // the end.
  ASSERT_TRUE(pumpUntil([&] {
    look();
    return user.done() && devices.done() && furtherPage.done() &&
           view->findChild<QWidget*>("desktop_membership.no_membership") && historyRows() == 1;
  })) << historyRows()
      << " rows, first account: " << (seen.empty() ? "nothing" : seen.front());
  // The old calls are done, but updates they queued may still be due, so the page gets one more
  // look.
  settle();
  look();
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(seen.empty()) << seen.front();
  // The first account's load of a further page must not move the next account's page number.
  EXPECT_EQ(container->read(membershipPaginationControllerProvider).page, MembershipPaginationState{}.page);
}

}  // namespace
}  // namespace zorva::test
