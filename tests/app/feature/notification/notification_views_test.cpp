/*
 * Drives the notification page, the desktop popover and the navigation rail as real widgets
 * against a test backend and a local database, and checks what they show, request and open. Each
 * test signs in and stores a user, tells the backend what to answer, and only then opens a widget
 * in a fresh host window, because loading starts with opening. Callbacks write into lists such as
 * the pushed routes, and results are polled while the event loop runs, since answers, database
 * updates and focus changes arrive later. The popover and rail fixtures build on the page fixture
 * and share its host, which owns the widgets placed in it. Theme, animation switch and date
 * language are global, so they are set up and reset around each test.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>

#include "component/empty/qelt_empty_state.h"
#include "component/row/qelt_list_item_warp.h"
#include "component/shell/desktop_app_navigation_rail.h"
#include "components/button/zorva_text_button.h"
#include "components/display/zorva_card.h"
#include "components/display/zorva_list_item.h"
#include "core/database/app_database_provider.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/locale_preferences.h"
#include "core/router/route_page_registry.h"
#include "core/theme/app_theme.h"
#include "feature/notification/data/dao/notification_dao.h"
#include "feature/notification/presentation/controller/notification_controller.h"
#include "feature/notification/presentation/controller/notification_pagination_controller.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_navigation_rail.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_popover.h"
#include "feature/notification/presentation/ui/view/component/notification_list_tile.h"
#include "feature/notification/presentation/ui/view/notification_center.h"
#include "feature/user/presentation/desktop_profile_menu.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/ui/provider_scope.h"
#include "support/notification_test.h"

namespace zorva::test {
namespace {

const std::string kViewsList = "/api/v1/private/notifications";

// Creates the folder on each call, because saving an image does not create missing directories.
QString notificationPngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/notification";
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

QString localeTag(AppLocale locale) { return locale == AppLocale::zhHans ? "zh_hans" : "en"; }

class NotificationViewsTest : public NotificationTest {
 protected:
  // Theme and animations are settled before any widget exists. With animations off, a state is
  // complete as soon as it is reached, which keeps checks and screenshots steady.
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    NotificationTest::SetUp();
  }
  // The widgets hold references to the container, so the host goes first, while what the base
  // fixture owns is still there.
  void TearDown() override {
    closeHost();
    NotificationTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    DateTimeFormatter::setDefaultLanguage("en");
  }

  // The language lives in three places: the stored preference, the theme and the date formatter.
  // They have to change together, or a page would mix the texts of one language with the dates or
  // theme of another. Call it before the page is opened.
  void setLocale(AppLocale locale) {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    DateTimeFormatter::setDefaultLanguage(locale == AppLocale::zhHans ? "zh" : "en");
  }
  // Replaces an earlier host, so a test has one window at a time. The provider scope is attached
  // before any child is added, so widgets built inside can find the container from the start.
  QWidget* makeHost(QSize size) {
    closeHost();
    host = new QWidget();
    host->setObjectName("test_window");
    setProviderScope(host, container.get());
    host->resize(size);
    return host;
  }
  // Deleting the host also deletes its children, so the page pointer is only cleared and never
  // deleted by itself. A second call does no harm, as deleting null does nothing. The short event
  // run afterwards lets work that was already queued finish before the next step.
  void closeHost() {
    delete host;
    host = nullptr;
    page = nullptr;
    pumpUntil([] { return false; }, 30);
  }
  // "back" and "help" go into the same list as the routes, so one list shows the order of
  // everything the page asked for.
  NotificationCenter* openPage(QSize size) {
    makeHost(size);
    NotificationCenterActions a;
    a.onBack = [this] { pushed.push_back("back"); };
    a.push = [this](const QString& location) { pushed.push_back(location); };
    a.onHelpCentre = [this] { pushed.push_back("help"); };
    page = new NotificationCenter(*container, a, host);
    page->resize(size);
    host->show();
    pumpUntil([] { return false; }, 30);
    return page;
  }
  // Gives false when the time runs out, so the caller has to assert the result.
  bool until(const std::function<bool()>& done, int ms = 4000) { return pumpUntil(done, ms); }
  void wait(int ms) {
    pumpUntil([] { return false; }, ms);
  }
  // The pictures are for looking at: they are saved but not compared, and a failed save does not
  // fail the test.
  void grab(const QString& name) {
    wait(40);
    host->grab().save(notificationPngDir() + "/" + name + ".png");
  }
  // A cache as after a first visit, gone: the next open waits for the fetch.
  void forgetCache() {
    // The rows and the paging state go together; paging data without its rows would describe a
    // list that is no longer stored.
    database->execute("DELETE FROM \"notifications\"", {});
    database->execute("DELETE FROM \"pagination_metadata\"", {});
  }
  // The shown row of that notification (a replaced one may wait for its deletion).
  NotificationListTile* tile(std::int64_t id) {
    // Gives null while no such row is visible. Conditions that are polled during an update
    // therefore test the pointer first and look the row up again each time instead of keeping it.
    for (auto* w : page->findChildren<QWidget*>(QStringLiteral("notification_list_tile_%1").arg(id)))
      if (auto* t = dynamic_cast<NotificationListTile*>(w); t && t->isVisible()) return t;
    return nullptr;
  }
  // The root must not be null. Hidden rows are left out, so the count is that of the rows on show.
  QList<NotificationListTile*> tiles(QWidget* root) {
    QList<NotificationListTile*> out;
    for (auto* w : root->findChildren<QWidget*>())
      if (auto* t = dynamic_cast<NotificationListTile*>(w); t && t->isVisible()) out.push_back(t);
    return out;
  }
  // Compares the whole path, so a request for /1 is not mixed up with one for /10. It counts from
  // the first recorded request on, including those that were answered with an error.
  int patches(const std::string& path) {
    int n = 0;
    for (const auto& r : backend.requests())
      if (r["method"] == "PATCH" && r["path"] == path) ++n;
    return n;
  }
  bool markAllEnabled() { return page->markAllButton()->isEnabledButton(); }

  QWidget* host = nullptr;
  NotificationCenter* page = nullptr;
};

// The page in every body state, both sizes and both languages.
// A notification's text comes from the server: a row shows it as typed in
// every language, never as markup (an <img> would read a file).
TEST_F(NotificationViewsTest, ARowShowsTheServersTextAsTyped) {
  const QString hostile = R"(<img src="/dev/zero"><b>x</b>)";
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans, AppLocale::zhHant, AppLocale::ru}) {
    NotificationListTileParams p;
    p.notification.id = 7;
    // One text per language. All four are the same, so whichever one a locale picks is the one
    // with the markup.
    p.notification.content = {hostile, hostile, hostile, hostile};
    p.notification.createdAt = QDateTime::currentDateTimeUtc();
    p.locale = locale;
    NotificationListTile tile(p);
    auto* title = tile.findChild<QLabel*>("notification_list_tile.title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), hostile);
    // The text alone would not prove it: a QLabel left on its automatic format returns the same
    // string but renders it as rich text once it looks like markup.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
  }
}

TEST_F(NotificationViewsTest, PageStatesInBothSizesAndLocales) {
  signIn();
  storeUser(3);
  struct Form {
    QSize size;
    const char* tag;
  };
  const Form forms[] = {{{1280, 800}, "1280x800"}, {{420, 860}, "420x860"}};
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    setLocale(locale);
    const QString title = locale == AppLocale::en ? "Notice 2" : "通知 2";
    for (const auto& form : forms) {
      SCOPED_TRACE(QString("%1 %2").arg(localeTag(locale), form.tag).toStdString());
      const QString suffix = QString("_%1_%2").arg(form.tag, localeTag(locale));

      // The first list is slow: ten unread placeholder rows under the skeleton,
      // until the held answer goes.
      forgetCache();
      control({{"count", 6}, {"allRead", false}});
      backend.hold(kViewsList);
      openPage(form.size);
      ASSERT_TRUE(until([&] { return page->bodyCase() == "skeleton"; }));
      const auto skeleton = tiles(page->findChild<QWidget*>("notification_center.skeleton"));
      ASSERT_EQ(skeleton.size(), NotificationCenter::kSkeletonRows);
      for (auto* t : skeleton) EXPECT_TRUE(t->showsUnreadDot());
      EXPECT_EQ(skeleton.front()->title(),
                locale == AppLocale::ru ? "Загрузка уведомления..." : "Loading notification content...");
      EXPECT_FALSE(markAllEnabled());
      grab("page_skeleton" + suffix);

      // Then the list, newest first, with accessible rows and "Mark all as read".
      backend.hold(kViewsList, false);
      ASSERT_TRUE(until([&] { return page->bodyCase() == "list"; }));
      wait(50);
      EXPECT_EQ(tiles(page).size(), 6);
      ASSERT_NE(tile(2), nullptr);
      EXPECT_EQ(tile(2)->title(), title);
      EXPECT_TRUE(tile(2)->accessibleName().startsWith(title + ", "))
          << tile(2)->accessibleName().toStdString();
      // Keyboard focus lands on the card inside the tile, so the card needs the full name too, not
      // only the tile around it.
      EXPECT_EQ(tile(2)->row()->card()->accessibleName(), tile(2)->accessibleName());
      EXPECT_TRUE(markAllEnabled());
      EXPECT_EQ(page->markAllButton()->params().label,
                locale == AppLocale::en ? "Mark all as read" : "全部已读");
      grab("page_list" + suffix);
      closeHost();

      // No notifications: the empty state, whose button opens support.
      forgetCache();
      // Needs the empty cache as well as the empty answer, since stored rows would be shown as a
      // list.
      control({{"count", 0}});
      openPage(form.size);
      ASSERT_TRUE(until([&] { return page->bodyCase() == "empty"; }));
      auto* empty = dynamic_cast<QeltEmptyState*>(page->findChild<QWidget*>("notification_center.empty"));
      ASSERT_NE(empty, nullptr);
      EXPECT_EQ(empty->params().title, locale == AppLocale::en ? "No notifications" : "暂无通知");
      // Calls the button's callback directly; it has to arrive at the page's onHelpCentre, which
      // records "help".
      empty->params().onPressed();
      EXPECT_EQ(pushed.back(), "help");
      grab("page_empty" + suffix);
      closeHost();

      // A list that cannot be read: the no-connection state.
      control({{"count", 3}});
      openPage(form.size);
      ASSERT_TRUE(until([&] { return page->bodyCase() == "list"; }));
      // Spoils the stored content while the list is on show. The page has to notice the change in
      // the database by itself and move from "list" to "error" without being opened again.
      database->execute("UPDATE \"notifications\" SET \"content\" = 'broken'", {});
      ASSERT_TRUE(until([&] { return page->bodyCase() == "error"; }));
      EXPECT_NE(page->findChild<QWidget*>("notification_center.error"), nullptr);
      grab("page_error" + suffix);
      closeHost();
      forgetCache();
    }
  }
}

TEST_F(NotificationViewsTest, PageTapsMarkReadOpenRoutesAndRollBackOnFailure) {
  // The route's page is this one.
  EXPECT_NE(container->read(routePageRegistryProvider)->find("NotificationCenter"), nullptr);
  signIn();
  storeUser(4);
  control({{"count", 4}});
  openPage({420, 860});
  ASSERT_TRUE(until([&] { return page->bodyCase() == "list"; }));

  // An unread announcement: marked read, its dot goes, nothing opens.
  tile(1)->row()->tap();
  // The row is looked up on every poll, because marking it read may replace the tile with a new
  // one.
  ASSERT_TRUE(until([&] { return tile(1) && !tile(1)->showsUnreadDot(); }));
  // The dot goes before the request is answered: wait for the request itself.
  EXPECT_TRUE(until([&] { return patches(kViewsList + "/1") == 1; }));
  EXPECT_TRUE(pushed.empty());

  // A failed mark of a payment: the error toast, the dot back with the rollback;
  // its page opens all the same.
  control({{"failPatch", 500}});
  tile(2)->row()->tap();
  // The toast, the navigation and the returning dot come in no fixed order, so each is waited for
  // separately.
  ASSERT_TRUE(until([&] { return !toasts.empty(); }));
  EXPECT_TRUE(until([&] { return !pushed.empty(); }));
  EXPECT_EQ(pushed, std::vector<QString>{"/MembershipCenter"});
  EXPECT_EQ(toasts.back(), "Failed to mark as read. Please try again.");
  ASSERT_TRUE(until([&] { return tile(2) && tile(2)->showsUnreadDot(); }));
  control({{"failPatch", 0}});

  // Keyboard: Tab reaches a row, Enter on an unread ticket reply marks it and opens its chat.
  page->activateWindow();
  // Focus sits on the card, not on the tile. Tab from row 3 must reach row 4 and Backtab must
  // return, which shows that the rows follow each other in the focus order.
  QWidget* row3 = tile(3)->row()->card();
  row3->setFocus(Qt::TabFocusReason);
  QTest::keyClick(row3, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), tile(4)->row()->card());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), tile(3)->row()->card());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(until([&] { return pushed.size() == 2; }));
  EXPECT_EQ(pushed.back(), "/ChatDetail/43");
  ASSERT_TRUE(until([&] { return patches(kViewsList + "/3") == 1; }));

  // Read by now: a second tap opens it again without any server call.
  ASSERT_TRUE(until([&] { return tile(3) && !tile(3)->showsUnreadDot(); }));
  // Taken after the PATCH for row 3 has arrived and its dot has gone. Taken earlier, a late
  // request of the first tap would look like one made by the second.
  const auto before = backend.requests().size();
  wait(1100);  // the row's tap throttle
  tile(3)->row()->tap();
  ASSERT_TRUE(until([&] { return pushed.size() == 3; }));
  EXPECT_EQ(pushed.back(), "/ChatDetail/43");
  EXPECT_EQ(backend.requests().size(), before);

  // Mark all: the success toast; with nothing unread the button is disabled.
  runTask(page->markAllAsRead());
  EXPECT_EQ(toasts.back(), "Mark all as read");
  ASSERT_TRUE(until([&] { return !markAllEnabled(); }));
  for (auto* t : tiles(page)) EXPECT_FALSE(t->showsUnreadDot()) << t->objectName().toStdString();
}

class PopoverTest : public NotificationViewsTest {
 protected:
  // The popover belongs to the host and goes with it, so the pointer is good until the next host
  // is made. Closing is only counted here: the popover asks for it through onClose, and in these
  // tests nothing removes it.
  DesktopNotificationPopover* openPopover() {
    makeHost({1280, 800});
    DesktopNotificationPopoverParams pp;
    pp.onClose = [this] { ++closes; };
    pp.push = [this](const QString& location) { pushed.push_back(location); };
    popover = new DesktopNotificationPopover(*container, pp, host);
    popover->move(100, 100);
    host->show();
    wait(30);
    return popover;
  }
  // Null means that the row has not been built, which the tests on step-by-step building rely on.
  ui::ZorvaListItem* row(std::int64_t id) {
    return dynamic_cast<ui::ZorvaListItem*>(
        popover->findChild<QWidget*>(QStringLiteral("desktop_notification_row_%1").arg(id)));
  }
  DesktopNotificationPopover* popover = nullptr;
  int closes = 0;
};

TEST_F(PopoverTest, LoadingEmptyAndListWithTheLinkOnlyForAList) {
  signIn();
  storeUser(2);
  // The delay keeps the answer away long enough for the loading state to be seen before the empty
  // one.
  control({{"count", 0}, {"delayMs", 800}});
  openPopover();
  EXPECT_EQ(popover->size(), QSize(420, 312));
  ASSERT_TRUE(until([&] { return popover->bodyCase() == "loading"; }));
  EXPECT_NE(popover->findChild<QWidget*>("desktop_notification_popover.loading"), nullptr);
  ASSERT_TRUE(until([&] { return popover->bodyCase() == "empty"; }));
  EXPECT_FALSE(popover->markAllLink()->isVisible());
  closeHost();

  control({{"count", 3}, {"delayMs", 0}, {"allRead", true}});
  // The cache is emptied while no view is open, so the new popover starts from the backend's three
  // read notifications.
  forgetCache();
  openPopover();
  ASSERT_TRUE(until([&] { return popover->bodyCase() == "list"; }));
  // All read: the link is shown but disabled, and no row has a dot.
  EXPECT_TRUE(popover->markAllLink()->isVisible());
  EXPECT_FALSE(popover->markAllLink()->isEnabledButton());
  ASSERT_NE(row(1), nullptr);
  EXPECT_EQ(row(1)->findChild<QWidget*>("red_dot"), nullptr);
  // The accessible name joins its parts with a comma and a space; the first part is the title.
  EXPECT_EQ(row(1)->accessibleName().section(", ", 0, 0), "Notice 1");
}

TEST_F(PopoverTest, NearTheEndOnePageLoadsWithItsProgressRowAndARowTapCloses) {
  signIn();
  storeUser(80);
  control({{"count", 80}});
  openPopover();
  ASSERT_TRUE(until([&] { return popover->bodyCase() == "list"; }));
  ASSERT_TRUE(until([&] { return container->read(notificationPaginationControllerProvider).hasMore; }));
  EXPECT_TRUE(popover->markAllLink()->isEnabledButton());
  // The answer now takes 600 ms, longer than the 500 ms allowed below for the loading flag to
  // appear, so the flag cannot come and go unseen.
  control({{"delayMs", 600}});
  auto* bar = popover->list()->verticalScrollBar();
  // Half way down is still too far from the end: page 3 must not have been asked for yet.
  bar->setValue(bar->maximum() / 2);
  wait(50);
  const auto early = queriesOf("GET", kViewsList);
  EXPECT_EQ(std::count(early.begin(), early.end(), "page=3&size=25"), 0);
  // Ten pixels before the end is enough to start loading; the user does not have to reach the very
  // bottom.
  bar->setValue(bar->maximum() - 10);
  ASSERT_TRUE(
      until([&] { return container->read(notificationPaginationControllerProvider).isLoadingMore; }, 500))
      << bar->value() << "/" << bar->maximum() << " " << popover->list()->isVisible();
  ASSERT_TRUE(until(
      [&] { return popover->findChild<QWidget*>("desktop_notification_popover.loading_more") != nullptr; }));
  // The maximum is read again, as the progress row may have made the list longer. Row 75 is the
  // last one of page 3 with 25 rows a page (3 × 25 = 75), so its presence shows that the whole
  // page has arrived.
  bar->setValue(bar->maximum());
  ASSERT_TRUE(until([&] { return row(75) != nullptr; }));
  control({{"delayMs", 0}});
  const auto q = queriesOf("GET", kViewsList);
  // Exactly one request, although the bar moved again while the page was loading.
  EXPECT_EQ(std::count(q.begin(), q.end(), "page=3&size=25"), 1);
  // The progress row may be deleted or just hidden; both count as gone.
  ASSERT_TRUE(until([&] {
    auto* more = popover->findChild<QWidget*>("desktop_notification_popover.loading_more");
    return !more || !more->isVisible();
  }));

  // Enter on a focused unread ticket reply: marked read, its chat opened, the panel closed.
  auto* card = row(3)->card();
  // Qt gives keyboard focus only within the active window, so the host is activated before the
  // card takes the focus.
  host->activateWindow();
  card->setFocus(Qt::TabFocusReason);
  QTest::keyClick(card, Qt::Key_Return);
  ASSERT_TRUE(until([&] { return closes == 1; }));
  EXPECT_EQ(pushed, std::vector<QString>{"/ChatDetail/43"});
  ASSERT_TRUE(until([&] { return patches(kViewsList + "/3") == 1; }));

  // A failed "Mark all as read" shows the error toast; a successful one nothing.
  control({{"failPatch", 500}});
  runTask(popover->markAllAsRead());
  ASSERT_FALSE(toasts.empty());
  EXPECT_EQ(toasts.back(), "Failed to mark as read. Please try again.");
  control({{"failPatch", 0}});
  // Success is silent here, unlike on the page, which shows a toast for it. The number of toasts
  // is compared because the earlier error toast is still in the list.
  const auto shownBefore = toasts.size();
  runTask(popover->markAllAsRead());
  EXPECT_EQ(toasts.size(), shownBefore);
  ASSERT_TRUE(until([&] { return !popover->markAllLink()->isEnabledButton(); }));
}

// A long stored list (filled before answers were cut to the page asked)
// builds its rows a step at a time as it is scrolled to its end.
TEST_F(PopoverTest, ALongListBuildsOnlyTheRowsScrolledTo) {
  signIn();
  storeUser(0);
  std::vector<NotificationModel> stored;
  for (int i = 1; i <= 2000; ++i) {
    NotificationModel m;
    m.id = i;
    m.userId = 42;
    m.content = {"简", "Stored " + QString::number(i), "繁", "ru"};
    m.notificationType = NotificationType::other;
    m.priority = NotificationPriority::normal;
    m.isRead = true;
    // Each row is one minute older than the one before, so newest first is the order of the ids:
    // row 1 on top, row 2000 last. That is why rows 50 and 51 lie on either side of the first
    // step's end.
    m.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 - i * 60, Qt::UTC);
    m.updatedAt = m.createdAt;
    stored.push_back(m);
  }
  NotificationDao(*database).saveNotifications(stored);
  // The server is down: the stored rows stay.
  control({{"failGet", 500}});
  openPopover();
  ASSERT_TRUE(until([&] { return popover->bodyCase() == "list"; }));
  EXPECT_EQ(popover->builtRows(), DesktopNotificationPopover::kRowsPerStep);
  EXPECT_NE(row(50), nullptr);
  EXPECT_EQ(row(51), nullptr);
  auto* bar = popover->list()->verticalScrollBar();
  // The end of the scroll bar is the end of the rows built so far, so one jump adds one step, from
  // 50 to 100 rows, and not the whole list.
  bar->setValue(bar->maximum());
  ASSERT_TRUE(until([&] { return popover->builtRows() == 2 * DesktopNotificationPopover::kRowsPerStep; }));
  EXPECT_NE(row(100), nullptr);
  EXPECT_EQ(row(101), nullptr);
}

class RailTest : public NotificationViewsTest {
 protected:
  // The rail stands 12 pixels from the window's left and top edges, and the positions expected in
  // the tests start from that. The extra widget at x = 900 is there to be clicked as "outside":
  // the popover ends at 244 + 420 = 664, well clear of it.
  DesktopNotificationNavigationRail* openRail(bool extended = true) {
    makeHost({1280, 800});
    DesktopNotificationNavigationRailParams p = params(extended);
    rail = new DesktopNotificationNavigationRail(*container, p, host);
    rail->setGeometry(12, 12, rail->sizeHint().width(), 776);
    outside = new QWidget(host);
    outside->setObjectName("outside");
    outside->setGeometry(900, 100, 200, 200);
    host->show();
    host->activateWindow();
    wait(30);
    return rail;
  }
  // Both pop-ups are switched on and every callback writes to the log, so an empty log means that
  // the rail handled the action itself.
  DesktopNotificationNavigationRailParams params(bool extended) {
    DesktopNotificationNavigationRailParams p;
    p.selectedIndex = 0;
    p.onDestinationSelected = [this](int i) { log << QString("destination %1").arg(i); };
    p.onProfilePressed = [this] { log << "profile"; };
    p.onLogout = [this] { log << "logout"; };
    p.isExtended = extended;
    p.enableNotificationPopover = true;
    p.enableProfileMenu = true;
    p.push = [this](const QString& location) { pushed.push_back(location); };
    return p;
  }
  // Gives the position in the host's coordinates, in which the rail is placed too. A layer must be
  // open.
  QPoint layerPos() const { return rail->layer()->mapTo(host, QPoint(0, 0)); }

  DesktopNotificationNavigationRail* rail = nullptr;
  QWidget* outside = nullptr;
  QStringList log;
};

TEST_F(RailTest, LayersOpenBesideTheRailTakeFocusAndCloseByEscapeTapOrFlag) {
  signIn();
  storeUser(2);
  control({{"count", 2}});
  openRail();
  ASSERT_TRUE(until([&] { return rail->rail()->showsUnreadDot(); }));

  // Destination 4 opens the panel at (rail width - 4, window height - 416).
  rail->handleDestination(4);
  ASSERT_EQ(rail->openOverlay(), DesktopRailOverlay::notification);
  EXPECT_EQ(rail->layer()->objectName(), "desktop_notification_popover");
  EXPECT_EQ(layerPos(), QPoint(12 + 236 - 4, 12 + 800 - 416));
  EXPECT_TRUE(rail->rail()->params().isNotificationOpen);
  // While the popover is enabled, destination 4 is not passed on to the callback.
  EXPECT_TRUE(log.isEmpty());
  ASSERT_TRUE(until([&] { return rail->layer()->hasFocus(); }));

  // Tab stays inside: rows and link only; Escape closes and is consumed.
  auto* panel = static_cast<DesktopNotificationPopover*>(rail->layer());
  ASSERT_TRUE(until([&] { return panel->bodyCase() == "list"; }));
  wait(50);
  QSet<QWidget*> visited;
  // Six Tabs over three stops go round twice, so the focus also has to wrap from the last stop to
  // the first without leaving the panel.
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* f = QApplication::focusWidget();
    ASSERT_TRUE(f && panel->isAncestorOf(f)) << (f ? f->objectName().toStdString() : "none");
    visited.insert(f);
  }
  EXPECT_EQ(visited.size(), 3);  // the link and two rows
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::none);
  // Closing clears the layer, so a pointer taken from it must be fetched again after each opening.
  EXPECT_EQ(rail->layer(), nullptr);
  EXPECT_FALSE(rail->rail()->params().isNotificationOpen);

  // Destination 4 again toggles; the profile destination replaces the panel by the menu.
  rail->handleDestination(4);
  rail->handleDestination(4);
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::none);
  rail->handleDestination(4);
  rail->handleProfilePressed();
  ASSERT_EQ(rail->openOverlay(), DesktopRailOverlay::profile);
  EXPECT_EQ(rail->layer()->objectName(), "desktop_profile_menu");
  EXPECT_EQ(rail->layer()->size(), QSize(180, 96));
  EXPECT_EQ(layerPos(), QPoint(12 + 236 - 8, 12 + 800 - 144));
  EXPECT_TRUE(rail->rail()->params().isProfileSelected);
  ASSERT_TRUE(until([&] { return rail->layer()->hasFocus(); }));

  // A press on the rail is not outside; a press beside both closes.
  const QPoint onRail(rail->width() - 2, 420);
  QWidget* railPart = rail->childAt(onRail);
  ASSERT_NE(railPart, nullptr);
  // The events go to the child under the point, as a real click would, with the point converted
  // into the child's own coordinates.
  QTest::mousePress(railPart, Qt::LeftButton, {}, railPart->mapFrom(rail, onRail));
  QTest::mouseRelease(railPart, Qt::LeftButton, {}, railPart->mapFrom(rail, onRail));
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::profile) << log.join(",").toStdString();
  QTest::mouseClick(outside, Qt::LeftButton);
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::none);
  EXPECT_FALSE(rail->rail()->params().isProfileSelected);

  // The menu's entries close it first, then call back; Enter activates the focused one.
  rail->handleProfilePressed();
  // Good only until an entry is activated, since that closes the menu; the next opening is read
  // from the rail again.
  auto* menu = static_cast<DesktopProfileMenu*>(rail->layer());
  EXPECT_EQ(menu->profileItem()->accessibleName(), "Profile");
  EXPECT_EQ(menu->logoutItem()->accessibleName(), "Log out");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), menu->logoutItem());
  QTest::keyClick(menu->logoutItem(), Qt::Key_Return);
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::none);
  EXPECT_EQ(log, QStringList{"logout"});
  rail->handleProfilePressed();
  static_cast<DesktopProfileMenu*>(rail->layer())->profileItem()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(log, (QStringList{"logout", "profile"}));

  // Other destinations close the layer and call back.
  rail->handleDestination(4);
  rail->handleDestination(1);
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::none);
  EXPECT_EQ(log.back(), "destination 1");

  // Signing out turns the flags off: an open layer closes; taps then call back.
  rail->handleDestination(4);
  // The rail is not rebuilt: new parameters alone have to close the open layer. With the flags
  // off, the same two calls reach the callbacks, which the last two log entries show.
  auto p = params(true);
  p.enableNotificationPopover = false;
  p.enableProfileMenu = false;
  rail->setParams(p);
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::none);
  rail->handleDestination(4);
  rail->handleProfilePressed();
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::none);
  EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"destination 4", "profile"}));
}

// On a white page both pop-ups stand apart from it: their edge is drawn,
// not white on white.
TEST_F(RailTest, ThePopoverAndTheProfileMenuShowTheirEdgeOnAWhitePage) {
  signIn();
  storeUser(2);
  control({{"count", 2}});
  openRail();
  QPalette white = host->palette();
  white.setColor(QPalette::Window, Qt::white);
  host->setPalette(white);
  // A plain widget that is not told to fill its background may leave the white unpainted.
  host->setAutoFillBackground(true);
  for (const bool profile : {false, true}) {
    SCOPED_TRACE(profile ? "profile menu" : "notification popover");
    if (profile)
      rail->handleProfilePressed();
    else
      rail->handleDestination(4);
    ASSERT_NE(rail->layer(), nullptr);
    wait(30);
    // The whole window is captured, not the layer alone, so the picture shows the edge against the
    // page behind it.
    const QImage shot = host->grab().toImage();
    const QPoint at = layerPos();
    // The middle of the layer's left and top edges.
    const QRgb left = shot.pixel(at.x(), at.y() + rail->layer()->height() / 2);
    const QRgb top = shot.pixel(at.x() + rail->layer()->width() / 2, at.y());
    // Pure white has a grey value of 255; staying below 250 demands a visible line and allows a
    // light one.
    EXPECT_LT(qGray(left), 250) << "left edge white on white";
    EXPECT_LT(qGray(top), 250) << "top edge white on white";
    // Closes the layer before the next round, so the menu is opened on its own and not as a
    // replacement of the popover.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
}

TEST_F(RailTest, LayersNeverGoAboveTheRailInALowWindowAndFollowTheNarrowRail) {
  signIn();
  storeUser(0);
  openRail(false);
  host->resize(1000, 300);
  rail->setGeometry(12, 12, rail->sizeHint().width(), 276);
  rail->handleDestination(4);
  // The usual formula would give 12 + 300 - 416 = -104, above the window, so the top stops at the
  // rail's own top, 12.
  EXPECT_EQ(layerPos(), QPoint(12 + 68 - 4, 12));
  EXPECT_FALSE(rail->rail()->showsUnreadDot());
  host->resize(1000, 700);
  wait(20);
  // The open layer moves along with the window, to 12 + 700 - 416 = 296. The test leaves the rail
  // at its height of 276, so it is the window's height that counts.
  EXPECT_EQ(layerPos(), QPoint(12 + 68 - 4, 12 + 700 - 416));
  rail->handleProfilePressed();
  EXPECT_EQ(layerPos(), QPoint(12 + 68 - 8, 12 + 700 - 144));
}

}  // namespace
}  // namespace zorva::test
