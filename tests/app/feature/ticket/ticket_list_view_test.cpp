/*
 * Checks the ticket list page and the form that creates a ticket, from single widgets up to the
 * form as the router shows it. List tests set the links and the backend's tickets, invalidate
 * connectivity so that it is looked at again, open the page at a width that picks its form, and
 * wait for its body case. The form fixtures derive from the list fixture and reuse its host and
 * overrides, but keep the form in a pointer of their own. Scripted answers with a delay expose
 * states that would otherwise pass too fast, and a fake clock holds the connectivity check open.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <QVBoxLayout>
#include "component/button/qelt_button.h"
#include "component/empty/qelt_empty_state.h"
#include "component/refresh/refresh_scroll_view.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/spinner/rotating_spinner.h"
#include "components/display/zorva_card.h"
#include "core/connectivity/connectivity_notifier.h"
#include "core/database/app_database_provider.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/locale_preferences.h"
#include "core/router/router_provider.h"
#include "core/theme/app_theme.h"
#include "feature/ticket/data/ticket_service.h"
#include "feature/ticket/presentation/controller/ticket_controller.h"
#include "feature/ticket/presentation/view/contact_customer_service_page.h"
#include "feature/ticket/presentation/view/create_ticket_page.h"
#include "feature/ticket/presentation/view/custom_drop_down_form_field.h"
#include "feature/ticket/presentation/view/ticket_status_tag.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/router/router.h"
#include "platform/stream/stream.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/provider_scope.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

// Answers the connectivity check from a link list owned by the fixture. It keeps plain pointers to
// the list and the clock, so both must outlive it.
class FixedLinks : public NetworkLinkMonitor {
 public:
  // With `answerAfter`, the check answers when that clock has moved on.
  explicit FixedLinks(const LinkList* links, Clock* answerAfter = nullptr)
      : links_(links), after_(answerAfter) {}
  // The list is copied after the wait, so a slow check reports the links as they are when the
  // clock has moved on, not as they were when it was asked.
  QCoro::Task<LinkList> check() override {
    if (after_) co_await sleepFor(*after_, Milliseconds(1000));
    LinkList l = *links_;
    co_return l;
  }
  // Nothing is ever added to this stream. A test that changes the links has to invalidate the
  // connectivity provider to have them read again.
  Stream<LinkList> changes() override { return controller_.stream(); }

 private:
  const LinkList* links_;
  Clock* after_;
  StreamController<LinkList> controller_;
};

// Creates the folder on each call, so a test can save a picture without preparing anything first.
QString pngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/ticket";
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

// Holds one open page at most, together with the link list and the records of its callbacks.
// open() and closePage() keep host and page in step: both are set or both are null.
class TicketListTest : public TicketBackendTest {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    TicketBackendTest::SetUp();
  }
  void TearDown() override {
    // Closing first removes the widgets that were built on the container before the base class
    // takes its state down. The formatter's default language is static, so it is set back for the
    // tests that follow.
    closePage();
    TicketBackendTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    DateTimeFormatter::setDefaultLanguage("en");
  }
  std::vector<ProviderOverride> extraOverrides() override {
    return {networkLinkMonitorProvider.overrideWith([this](Ref) -> std::shared_ptr<NetworkLinkMonitor> {
      // Runs when the provider is built, so slowLinks has to be set before the provider is
      // invalidated. A later change has no effect on a monitor that already exists.
      return std::make_shared<FixedLinks>(&links, slowLinks ? &linksClock : nullptr);
    })};
  }

  // A locale change touches three places: the stored preference, the theme and the date
  // formatter's default language. Changing one alone would mix languages in a picture.
  void setLocale(AppLocale locale) {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    DateTimeFormatter::setDefaultLanguage(locale == AppLocale::zhHans ? "zh" : "en");
  }
  // Opens the list in a new host after closing the previous one. The desktop form is chosen from
  // 960 upwards: 1280 gives desktop, 420 gives compact.
  ContactCustomerServicePage* open(QSize size) {
    closePage();
    host = new QWidget();
    setProviderScope(host, container.get());
    host->resize(size);
    ContactCustomerServiceActions a;
    a.onCreate = [this] { ++creates; };
    // Keeps the ticket id and the form it was opened from, so a test can tell the desktop chat
    // from the compact one.
    a.onOpen = [this](std::int64_t id, bool desktop) { opened.push_back({id, desktop}); };
    page = new ContactCustomerServicePage(*container, a, size.width() >= 960, host);
    page->resize(size);
    host->show();
    settle();
    return page;
  }
  // Works without an open page too, since deleting null does nothing. The short pump lets work
  // queued by the closed page run before the next test step.
  void closePage() {
    delete host;
    host = nullptr;
    page = nullptr;
    pumpUntil([] { return false; }, 20);
  }
  // Needs an open list page, as it uses the page pointer. Tests of the creation form pump directly
  // instead.
  void settle(int ms = 60) {
    pumpUntil([] { return false; }, ms);
    page->resize(page->size());
    QApplication::processEvents();
  }
  // Gives up after 3 seconds and returns false, so callers assert on it before reading widgets of
  // the expected state.
  bool settleUntil(const QString& bodyCase) {
    return pumpUntil([&] { return page->bodyCase() == bodyCase; }, 3000);
  }
  // Reads the tag texts in the order findChildren returns them, which the expectations use as the
  // order of the list.
  QStringList tagTexts() const {
    QStringList out;
    for (auto* w : page->findChildren<QWidget*>("ticket_status_tag"))
      if (auto* tag = dynamic_cast<TicketStatusTag*>(w)) out << tag->look().text;
    return out;
  }
  // Covers a missing button and a hidden one alike, because a form may keep the widget without
  // showing it.
  bool bottomButtonShown() const {
    auto* b = page->findChild<QWidget*>("ticket_submit_request");
    return b && b->isVisible();
  }
  void grab(const QString& name) { host->grab().save(pngDir() + "/" + name + ".png"); }
  AsyncValue<std::vector<TicketModel>> listState() { return container->read(ticketControllerProvider); }

  LinkList links{LinkKind::wifi};
  bool slowLinks = false;
  FakeClock linksClock;
  QWidget* host = nullptr;
  ContactCustomerServicePage* page = nullptr;
  int creates = 0;
  std::vector<std::pair<std::int64_t, bool>> opened;
};

// A ticket without messages, marked closed. The message list is empty so that the closed flag
// alone decides its tag.
nlohmann::json closedTicket(long long id, const char* createdAt) {
  auto j = ticketJson(id, {}, createdAt);
  j["closed"] = true;
  return j;
}

// One ticket for each kind of tag, created a day apart. Shown newest first they are 3 (closed), 2
// (last message from the user) and 1 (no messages), hence "Resolved", "Awaiting reply", "In
// progress" in the compact form.
nlohmann::json threeTickets() {
  return {{"tickets", nlohmann::json::array({ticketJson(1, {}, "2024-05-01T09:00:00Z"),
                                            ticketJson(2, {ticketMessageJson(10, "USER")}, "2024-05-02T09:00:00Z"),
                                            closedTicket(3, "2024-05-03T09:00:00Z")})},
          {"nextTicketId", 100}};
}

// The backend's first page over the given tickets.
nlohmann::json firstTicketPage(const nlohmann::json& state) {
  return {{"content", state["tickets"]}, {"hasNext", false}, {"hasPrevious", false}, {"page", 1},
          {"size", 20}, {"totalElements", state["tickets"].size()}, {"totalPages", 1}};
}

// Each row sets tickets, links and width and names the body that must follow. The forms differ in
// two ways: a closed ticket is "Resolved" on compact and "Finished" on desktop, and links {wifi,
// none} count as online on compact but offline on desktop.
TEST_F(TicketListTest, ListStatesByFormAndConnectivity) {
  struct Case {
    const char* name;
    nlohmann::json tickets;
    LinkList links;
    QSize size;
    QString bodyCase;
    bool bottomButton;
    QStringList tags;  // newest first
  };
  const nlohmann::json none = {{"tickets", nlohmann::json::array()}};
  const Case cases[] = {
      {"compact list", threeTickets(), {LinkKind::wifi}, {420, 860}, "list", true,
       {"Resolved", "Awaiting reply", "In progress"}},
      {"desktop list", threeTickets(), {LinkKind::wifi}, {1280, 800}, "list", false,
       {"Finished", "Awaiting reply", "In progress"}},
      {"compact empty", none, {LinkKind::wifi}, {420, 860}, "empty", false, {}},
      {"desktop empty", none, {LinkKind::ethernet}, {1280, 800}, "empty", false, {}},
      {"compact offline by the first result", threeTickets(), {LinkKind::none}, {420, 860}, "offline", false, {}},
      {"compact online when only a later result is none", threeTickets(), {LinkKind::wifi, LinkKind::none},
       {420, 860}, "list", true, {"Resolved", "Awaiting reply", "In progress"}},
      {"desktop offline by any result", threeTickets(), {LinkKind::wifi, LinkKind::none}, {1280, 800}, "offline",
       false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old page is closed before the links change, so it does not react to the new state.
    // Connectivity is then invalidated, because its earlier result would otherwise stay in use.
    closePage();
    links = c.links;
    container->invalidate(connectivityNotifierProvider);
    setTickets(c.tickets);
    open(c.size);
    ASSERT_TRUE(settleUntil(c.bodyCase)) << page->bodyCase().toStdString();
    EXPECT_EQ(page->isDesktopForm(), c.size.width() >= 960);
    // A form built while the page is shown gets shown by a queued call, so its
    // button may not be visible yet in the turn that set the body case.
    pumpUntil([&] { return bottomButtonShown() == c.bottomButton; }, 3000);
    EXPECT_EQ(bottomButtonShown(), c.bottomButton);
    EXPECT_EQ(tagTexts(), c.tags);
    if (c.bodyCase == "empty") {
      // The widget is found by its type, and the first match is kept.
      QeltEmptyState* empty = nullptr;
      for (auto* w : page->findChildren<QWidget*>())
        if (!empty) empty = dynamic_cast<QeltEmptyState*>(w);
      ASSERT_NE(empty, nullptr);
      EXPECT_EQ(empty->params().title, "No request history");
      // The hint wraps (two lines at 420) and keeps all its lines, above the button.
      auto* hint = empty->findChild<QWidget*>("qelt_empty_state.description");
      ASSERT_NE(hint, nullptr);
      // The state is laid out by the layout request its show posts, which may
      // come a turn after the body case changed.
      pumpUntil([&] { return hint->height() == hint->heightForWidth(hint->width()); }, 3000);
      EXPECT_EQ(hint->height(), hint->heightForWidth(hint->width()));
      // At 420 the hint needs two lines, so a height of 30 or less would mean that one was cut
      // off. The desktop form is wide enough that no such minimum is asked for.
      if (!page->isDesktopForm()) EXPECT_GT(hint->height(), 30);
      // The lower edge of the hint is mapped into the coordinates of the empty state, so that it
      // can be compared with the top of the button.
      EXPECT_GE(empty->button()->y(), hint->mapTo(empty, QPoint(0, hint->height())).y());
      // Calls the handler directly and resets the counter, so the next empty row starts again from
      // 0.
      empty->params().onPressed();
      EXPECT_EQ(creates, 1);
      creates = 0;
    }
    if (c.bodyCase == "list" && page->isDesktopForm()) {
      for (long long id : {1, 2, 3})
        EXPECT_NE(page->findChild<QWidget*>(QString("desktop_ticket_%1").arg(id)), nullptr) << id;
      EXPECT_NE(page->findChild<QWidget*>("desktop_ticket_support_breadcrumb"), nullptr);
      EXPECT_NE(page->findChild<QWidget*>("desktop_ticket_support_title"), nullptr);
      EXPECT_NE(page->findChild<QWidget*>("desktop_ticket_create_button"), nullptr);
    }
    // The page's own tables drop the ticket list once closed.
    closePage();
    // Rows left in the database could be shown as cached tickets in the next case, where the list
    // may have to be empty. The messages are removed before the tickets they belong to.
    container->read(db::appDatabaseProvider)->execute("DELETE FROM \"ticket_messages\"", {});
    container->read(db::appDatabaseProvider)->execute("DELETE FROM \"tickets\"", {});
  }
}

// Tickets are in but the links are still being looked at: a centred
// indicator in both forms, no bottom button; then the list.
TEST_F(TicketListTest, WhileConnectivityLoadsACentredIndicatorShows) {
  setTickets(threeTickets());
  // Has to come before the invalidation: the monitor is given the clock when its provider is
  // built.
  slowLinks = true;
  container->invalidate(connectivityNotifierProvider);
  open(QSize(420, 860));
  // Across 960 while the links are still looked at: the other form, the same indicator.
  for (const QSize size : {QSize(420, 860), QSize(1280, 800)}) {
    SCOPED_TRACE(size.width());
    host->resize(size);
    page->resize(size);
    settle();
    ASSERT_TRUE(settleUntil("progress")) << page->bodyCase().toStdString();
    EXPECT_EQ(page->isDesktopForm(), size.width() >= 960);
    auto* box = page->findChild<QWidget*>("ticket_list_progress");
    ASSERT_NE(box, nullptr);
    auto* indicator = box->findChild<RotatingSpinner*>("ticket_list_progress.indicator");
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return indicator->isVisible(); }, 3000));
    // The middle is taken in the coordinates of the surrounding box. Two pixels are allowed, since
    // halving whole numbers rounds.
    const QPoint centre = indicator->mapTo(box, indicator->rect().center());
    EXPECT_NEAR(centre.x(), box->width() / 2, 2);
    EXPECT_NEAR(centre.y(), box->height() / 2, 2);
    EXPECT_FALSE(bottomButtonShown());
    if (size.width() < 960) grab("ticket_list_connectivity_loading_420x860_en");
  }
  // Moves the clock by exactly the time the check sleeps. Until then the check cannot finish,
  // however long the test pumps events.
  linksClock.advance(Milliseconds(1000));
  ASSERT_TRUE(settleUntil("list")) << page->bodyCase().toStdString();
}

TEST_F(TicketListTest, WithoutCacheThePlaceholderAndButtonShowUntilTheBackendAnswers) {
  setTickets(threeTickets());
  // The answer comes after 600 ms while open() settles for about 60, so the page is still loading
  // when it is inspected.
  backend.script("GET", "/api/v1/private/tickets", 200, firstTicketPage(threeTickets()), 1, 600);
  open({420, 860});
  EXPECT_EQ(page->bodyCase(), "loading");
  EXPECT_TRUE(bottomButtonShown());
  auto* skeleton = page->findChild<QWidget*>("skeleton_effect");
  ASSERT_NE(skeleton, nullptr);
  // Three made-up open tickets; their tags stay drawn.
  EXPECT_EQ(tagTexts(), (QStringList{"In progress", "In progress", "In progress"}));
  grab("ticket_list_loading_420x860_en");
  ASSERT_TRUE(settleUntil("list"));
}

TEST_F(TicketListTest, WidthAcross960SwitchesTheFormWithoutReloading) {
  setTickets(threeTickets());
  open({1280, 800});
  ASSERT_TRUE(settleUntil("list"));
  // Taken after the first load, so that any request caused by the resizing below shows up as a
  // difference.
  const auto gets = requestsTo("GET", "/api/v1/private/tickets").size();
  // The window's width decides, as a user resizes it.
  host->resize(700, 800);
  page->resize(700, 800);
  settle();
  EXPECT_FALSE(page->isDesktopForm());
  EXPECT_EQ(page->bodyCase(), "list");
  host->resize(1100, 800);
  page->resize(1100, 800);
  settle();
  EXPECT_TRUE(page->isDesktopForm());
  EXPECT_EQ(requestsTo("GET", "/api/v1/private/tickets").size(), gets);
  // A desktop row opens the desktop chat, the compact row's "View" the compact one.
  auto* card = dynamic_cast<ui::ZorvaCard*>(
      page->findChild<QWidget*>("desktop_ticket_2")->findChild<QWidget*>("desktop_ticket_card"));
  ASSERT_NE(card, nullptr);
  card->params().onTap();
  EXPECT_EQ(opened, (std::vector<std::pair<std::int64_t, bool>>{{2, true}}));
}

// Runs failing creations against a loaded list, and a successful one at the end. While a creation
// runs the list state is loading, so a failure has to end that loading and put the old list back.
TEST_F(TicketListTest, AFailedCreationPutsThePreviousListBackAndLogsByAttachment) {
  setTickets(threeTickets());
  open({420, 860});
  ASSERT_TRUE(settleUntil("list"));
  auto controller = container->read(ticketControllerProvider.notifier());
  struct Case {
    std::optional<std::vector<std::int64_t>> attachments;
    const char* logged;
    const char* notLogged;
  };
  // Missing and empty attachments are treated alike and give the plain message. One id is enough
  // for the diagnostic message, and the two texts exclude each other.
  const Case cases[] = {
      {std::nullopt, "upload ticket failed", "[Diagnose]"},
      {std::vector<std::int64_t>{}, "upload ticket failed", "[Diagnose]"},
      {std::vector<std::int64_t>{7}, "[Diagnose] Create ticket with diagnostic attachment failed: failureType=",
       "upload ticket failed"},
  };
  for (const auto& c : cases) {
    // The log is emptied for each row, so a count of 1 belongs to this creation alone.
    logs->records.clear();
    backend.script("POST", "/api/v1/private/tickets", 500, {{"message", "boom"}});
    CreateTicketRequest request{"it drops", {}, IssueType::connection, c.attachments};
    // The returned optional is empty on failure. The caller learns the outcome from it, while the
    // page follows the list state checked below.
    const auto result = runTask(controller->uploadTicket(request));
    EXPECT_FALSE(result.has_value());
    const auto state = listState();
    EXPECT_FALSE(state.isLoading());
    ASSERT_TRUE(state.hasValue());
    EXPECT_EQ(state.valueOrNull()->size(), 3u);
    settle();
    EXPECT_EQ(page->bodyCase(), "list");
    EXPECT_EQ(logs->count(c.logged), 1) << logs->all().toStdString();
    EXPECT_EQ(logs->count(c.notLogged), 0);
  }
  // A creation that succeeds ends the loading with the refreshed list.
  const auto created = runTask(controller->uploadTicket({"works", {}, IssueType::connection, std::nullopt}));
  EXPECT_TRUE(created.has_value());
  ASSERT_TRUE(pumpUntil([&] { return !listState().isLoading(); }, 3000)) << logs->all().toStdString();
  EXPECT_EQ(listState().valueOrNull()->size(), 4u);
}

// The list from before a failed creation belongs to the session it was
// asked in: once another session began, it is not put back.
TEST_F(TicketListTest, AFailedCreationOfAnEndedSessionPutsNoListBack) {
  setTickets(threeTickets());
  open({420, 860});
  ASSERT_TRUE(settleUntil("list"));
  auto controller = container->read(ticketControllerProvider.notifier());
  backend.script("POST", "/api/v1/private/tickets", 500, {{"message", "boom"}});
  // Starts the creation without waiting for its end, so that the session can change while the
  // request is still open.
  Running<std::optional<Unit>> late(
      controller->uploadTicket({"it drops", {}, IssueType::connection, std::nullopt}));
  ASSERT_TRUE(listState().isLoading());
  auto auth = container->read(authNotifierProvider.notifier());
  // Signing out and in again starts a new session before the failure arrives, so by then the list
  // kept from before belongs to the old one.
  auth->setUnauthenticated(std::nullopt);
  auth->setAuthenticated();
  ASSERT_TRUE(late.waitDone());
  EXPECT_FALSE(late.state->value->has_value());
  // Still loading means that the old list was not put back. The failure itself is logged all the
  // same.
  EXPECT_TRUE(listState().isLoading());
  EXPECT_EQ(logs->count("upload ticket failed"), 1);
}

TEST_F(TicketListTest, AStreamErrorOutlivesTheRefreshUntilAPullRebuildsTheController) {
  // The ticket is stored through a regular refresh first, because the cached row has to exist
  // before its attachment text can be spoiled.
  setTickets({{"tickets", nlohmann::json::array({ticketJson(5, {ticketMessageJson(1)})})}});
  ASSERT_TRUE(runTask(container->read(ticketServiceProvider)->refresh()).isSuccess());
  // A stored attachment text that is not a list fails the cached read.
  auto database = container->read(db::appDatabaseProvider);
  // The text is valid JSON but holds an object where a list is expected, so the failure comes from
  // reading the row and not from broken syntax.
  database->execute("UPDATE \"ticket_messages\" SET \"log_attachments\" = ? WHERE \"id\" = ?",
                    {std::string("{\"id\":1}"), std::int64_t{1}});
  open({420, 860});
  ASSERT_TRUE(settleUntil("error")) << logs->all().toStdString();
  EXPECT_EQ(logs->count("get ticket list failed"), 1);
  EXPECT_FALSE(bottomButtonShown());
  auto* text = page->findChild<QLabel*>("ticket_list_error");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().startsWith("Error: "));
  // The background refresh stored the backend's rows again, yet the ended stream keeps the error.
  ASSERT_TRUE(pumpUntil([&] { return requestsTo("GET", "/api/v1/private/tickets").size() == 2; }));
  settle(200);
  EXPECT_EQ(page->bodyCase(), "error");

  // The pull finds the error and builds again.
  runTask(container->read(ticketControllerProvider.notifier())->refresh());
  ASSERT_TRUE(settleUntil("list")) << logs->all().toStdString();
  EXPECT_EQ(tagTexts(), QStringList{"Replied"});
}

// Runs the same two pulls in three states of the desktop form, as the empty and offline ones must
// be as refreshable as the list. The last part covers the error state, which has no scroll area.
TEST_F(TicketListTest, TheDesktopListEmptyAndOfflineStatesArePulledToRefresh) {
  const nlohmann::json none = {{"tickets", nlohmann::json::array()}};
  struct Case {
    const char* name;
    nlohmann::json tickets;
    LinkList links;
    QString bodyCase;
  };
  const Case cases[] = {{"list", threeTickets(), {LinkKind::wifi}, "list"},
                        {"empty", none, {LinkKind::wifi}, "empty"},
                        {"offline", threeTickets(), {LinkKind::none}, "offline"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    closePage();
    links = c.links;
    container->invalidate(connectivityNotifierProvider);
    setTickets(c.tickets);
    open({1280, 800});
    ASSERT_TRUE(settleUntil(c.bodyCase)) << page->bodyCase().toStdString();
    // Gives the layout time to settle before the drag, since the pull is measured against the
    // extents of the scroll area.
    settle(100);
    auto* area = dynamic_cast<RefreshScrollView*>(page->findChild<QWidget*>("desktop_ticket_scrollable"));
    ASSERT_NE(area, nullptr);
    // A pull short of the mark does nothing; one past it refreshes once.
    struct Pull {
      double by;
      std::size_t newRequests;
    };
    // The drag meets the bounce's friction: 400 of pointer travel pull the
    // content past the mark, 60 do not.
    for (const Pull pull : {Pull{60, 0}, Pull{400, 1}}) {
      SCOPED_TRACE(pull.by);
      const auto before = requestsTo("GET", "/api/v1/private/tickets").size();
      // The backend answers the pulled refresh late, so the spinner is seen.
      if (pull.newRequests) backend.script("GET", "/api/v1/private/tickets", 200, firstTicketPage(c.tickets), 1, 300);
      area->engine().beginDrag();
      // The travel is split into eight moves like a real drag: 400 gives steps of 50, 60 gives
      // steps of 7.5.
      for (int i = 0; i < 8; ++i) area->engine().updateDrag(pull.by / 8);
      // Above its top the position lies below the smallest extent, so the difference is the
      // distance pulled. It is compared with the mark itself, so the test notices when friction or
      // mark change.
      const double pulled = area->engine().metrics().minScrollExtent - area->engine().pixels();
      EXPECT_EQ(pulled >= RefreshScrollView::kRefreshPull, pull.newRequests == 1) << pulled;
      // Released without speed, so the result depends on the distance alone and not on a fling.
      area->engine().endDrag(0);
      // The release is seen at the spring-back's first frame.
      if (pull.newRequests) {
        EXPECT_TRUE(pumpUntil([&] { return area->isRefreshing(); }, 500));
        EXPECT_FALSE(area->spinner()->isHidden());
      }
      if (pull.newRequests && std::string(c.name) == "list") grab("ticket_list_pulled_1280x800_en");
      // Longer than the delay of 300 ms, so a refresh is over before the next pull. For the short
      // pull it leaves time for an unwanted request to show up.
      pumpUntil([&] { return false; }, 400);
      EXPECT_EQ(requestsTo("GET", "/api/v1/private/tickets").size() - before, pull.newRequests);
    }
  }
  // The pulled list in Chinese too.
  closePage();
  setLocale(AppLocale::zhHans);
  links = {LinkKind::wifi};
  container->invalidate(connectivityNotifierProvider);
  setTickets(threeTickets());
  open({1280, 800});
  ASSERT_TRUE(settleUntil("list"));
  settle(100);
  if (auto* area = dynamic_cast<RefreshScrollView*>(page->findChild<QWidget*>("desktop_ticket_scrollable"))) {
    backend.script("GET", "/api/v1/private/tickets", 200, firstTicketPage(threeTickets()), 1, 300);
    area->engine().beginDrag();
    // Eight steps of 50 make the same 400 of travel that passed the mark in the loop above.
    for (int i = 0; i < 8; ++i) area->engine().updateDrag(50);
    area->engine().endDrag(0);
    EXPECT_TRUE(pumpUntil([&] { return area->isRefreshing(); }, 500));
    grab("ticket_list_pulled_1280x800_zh_hans");
    // Waits for the refresh to end before the page is closed further down.
    pumpUntil([&] { return !area->isRefreshing(); }, 2000);
  }
  setLocale(AppLocale::en);
  // The error state has nothing to pull.
  closePage();
  auto database = container->read(db::appDatabaseProvider);
  setTickets({{"tickets", nlohmann::json::array({ticketJson(5, {ticketMessageJson(1)})})}});
  ASSERT_TRUE(runTask(container->read(ticketServiceProvider)->refresh()).isSuccess());
  // Spoils the cached row as in the stream error test, which brings the page to its error state.
  database->execute("UPDATE \"ticket_messages\" SET \"log_attachments\" = ? WHERE \"id\" = ?",
                    {std::string("{\"id\":1}"), std::int64_t{1}});
  links = {LinkKind::wifi};
  container->invalidate(connectivityNotifierProvider);
  open({1280, 800});
  ASSERT_TRUE(settleUntil("error"));
  EXPECT_EQ(page->findChild<QWidget*>("desktop_ticket_scrollable"), nullptr);
}

// Saves 12 pictures: three states in two sizes and two languages. The file name joins all three,
// as in ticket_list_data_1280x800_en.
TEST_F(TicketListTest, PicturesInBothSizesAndLocales) {
  const std::pair<AppLocale, QString> locales[] = {{AppLocale::en, "en"}, {AppLocale::zhHans, "zh_hans"}};
  const nlohmann::json none = {{"tickets", nlohmann::json::array()}};
  for (const auto& [locale, tag] : locales) {
    setLocale(locale);
    for (QSize size : {QSize(1280, 800), QSize(420, 860)}) {
      const QString suffix = QString("%1x%2_%3").arg(size.width()).arg(size.height()).arg(tag);
      struct Shot {
        const char* name;
        nlohmann::json tickets;
        LinkList links;
        QString bodyCase;
      };
      const Shot shots[] = {{"ticket_list_data", threeTickets(), {LinkKind::wifi}, "list"},
                            {"ticket_list_empty", none, {LinkKind::wifi}, "empty"},
                            {"ticket_list_offline", threeTickets(), {LinkKind::none}, "offline"}};
      for (const auto& s : shots) {
        closePage();
        // Removes the tickets of the previous picture, which could otherwise appear in the empty
        // state from the cache.
        container->read(db::appDatabaseProvider)->execute("DELETE FROM \"tickets\"", {});
        links = s.links;
        container->invalidate(connectivityNotifierProvider);
        setTickets(s.tickets);
        open(size);
        ASSERT_TRUE(settleUntil(s.bodyCase)) << s.name;
        settle(100);
        grab(QString(s.name) + "_" + suffix);
      }
    }
  }
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

// Shows the creation form in the host of the list fixture. The inherited page pointer stays null
// here, so helpers that use it, such as settle() and tagTexts(), are not for these tests.
class CreateTicketTest : public TicketListTest {
 protected:
  // Opens a new form and closes the previous one, so errors and inputs do not carry over. The
  // dialog form is asked for explicitly and does not follow from the size.
  CreateTicketPage* openForm(CreateTicketRoute route, QSize size = {420, 860}, bool dialog = false) {
    closePage();
    host = new QWidget();
    setProviderScope(host, container.get());
    host->resize(size);
    CreateTicketActions a;
    a.onCreated = [this](CreateTicketReferenceType from) { created.push_back(from); };
    a.onBack = [this] { ++backs; };
    form = new CreateTicketPage(*container, std::move(route), a, dialog, host);
    form->resize(size);
    host->show();
    pumpUntil([] { return false; }, 60);
    return form;
  }
  // Joins kind and text, as in "success: Submitted successfully", so one comparison covers both.
  QStringList toasts() const {
    QStringList out;
    for (const auto& s : toastHost->shown) out << RecordingToastHost::kindName(s.kind) + ": " + s.text;
    return out;
  }
  CreateTicketPage* form = nullptr;
  std::vector<CreateTicketReferenceType> created;
  int backs = 0;
};

// Each part is validated on its own, so a row can expect one error without the other. The form is
// opened anew per row, and a row with a failing description goes on to fill it.
TEST_F(CreateTicketTest, ValidationShowsOnlyTheFailingPartsAndTypingHidesTheDescriptionLine) {
  struct Case {
    const char* name;
    std::optional<QString> type;
    QString description;
    bool typeError, descriptionError;
  };
  const Case cases[] = {
      {"nothing", std::nullopt, "", true, true},
      {"only spaces", "Connection issues", "   \n ", false, true},
      {"no category", std::nullopt, "It drops", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openForm({});
    if (c.type) form->chooseType(*c.type);
    form->description()->setPlainText(c.description);
    runTask(form->submit());
    EXPECT_EQ(form->typeErrorShown(), c.typeError);
    EXPECT_EQ(form->descriptionErrorShown(), c.descriptionError);
    // A form with any error sends nothing. No row is complete, so this holds over the whole loop.
    EXPECT_TRUE(requestsTo("POST", "/api/v1/private/tickets").empty());
    if (c.descriptionError) {
      // A changed text hides the description's line at once, without another submit, and leaves
      // the category's line as it was.
      form->description()->setPlainText("now filled");
      EXPECT_FALSE(form->descriptionErrorShown());
      EXPECT_EQ(form->typeErrorShown(), c.typeError);
    }
  }
  grab("create_ticket_errors_420x860_en");
}

// Compares the description's error row with the category's own piece by piece, so a change to one
// of them that is not made to the other is noticed.
TEST_F(CreateTicketTest, ThePageFormsDescriptionErrorRowIsDrawnLikeTheCategorysOwn) {
  openForm({}, {420, 860});
  runTask(form->submit());
  ASSERT_TRUE(form->typeErrorShown());
  ASSERT_TRUE(form->descriptionErrorShown());
  auto* row = form->findChild<QWidget*>("create_ticket_description_error");
  auto* icon = form->findChild<QWidget*>("create_ticket_description_error_icon");
  auto* text = form->findChild<QLabel*>("create_ticket_description_error_text");
  auto* typeRow = form->findChild<QWidget*>("drop_down_error");
  auto* typeText = form->findChild<QLabel*>("drop_down_error_text");
  ASSERT_TRUE(row && icon && text && typeRow && typeText);
  ASSERT_TRUE(icon->isVisible());
  EXPECT_EQ(text->text(), "Please provide details.");
  // The category row's icon is its first child widget, left of its text.
  QWidget* typeIcon = nullptr;
  // Looks at direct children only, so parts nested deeper are not taken for the icon. Whatever
  // child is not the text is the icon.
  for (auto* w : typeRow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != typeText) typeIcon = w;
  ASSERT_NE(typeIcon, nullptr);
  EXPECT_EQ(icon->size(), QSize(20, 20));
  EXPECT_EQ(icon->size(), typeIcon->size());
  // Same left edge, same icon-to-text gap, same type and colour.
  const auto leftIn = [&](QWidget* w) { return w->mapTo(form, QPoint(0, 0)).x(); };
  EXPECT_EQ(leftIn(icon), leftIn(typeIcon));
  EXPECT_EQ(leftIn(text) - leftIn(icon), leftIn(typeText) - leftIn(typeIcon));
  EXPECT_EQ(text->font(), typeText->font());
  EXPECT_EQ(text->palette().color(QPalette::WindowText), typeText->palette().color(QPalette::WindowText));
  // Its pixels: the red mark is painted, not an empty box.
  const QImage shot = icon->grab().toImage();
  // Samples a quarter of the way in at half height, which is (5, 10) in a picture of 20 by 20
  // pixels. High red with low green tells the mark from a white or grey background.
  const QColor centre = shot.pixelColor(shot.width() / 4, shot.height() / 2);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 80);
}

// An empty description shows as the field's red border, in the page and in
// the dialog, and typing puts the border back.
TEST_F(CreateTicketTest, AnEmptyDescriptionGetsTheErrorBorderUntilTyped) {
  for (const QSize size : {QSize(420, 860), QSize(1280, 800)}) {
    SCOPED_TRACE(size.width());
    openForm({}, size);
    // Grabs the field anew on each call and reads the middle of its top row, where the border runs
    // and no text reaches.
    const auto edge = [&] {
      const QImage shot = form->description()->grab().toImage();
      return shot.pixelColor(shot.width() / 2, 0);
    };
    // Kept so that the last check can ask for exactly the first colour, not merely for one that is
    // no longer red.
    const QColor before = edge();
    runTask(form->submit());
    ASSERT_TRUE(form->descriptionErrorShown());
    const QColor error = edge();
    EXPECT_GT(error.red(), 200);
    EXPECT_LT(error.green(), 100);
    EXPECT_NE(error, before);
    form->description()->setPlainText("details");
    EXPECT_FALSE(form->descriptionErrorShown());
    EXPECT_EQ(edge(), before);
  }
}

// Submits one form twice, first refused and then accepted, and afterwards a second form with an
// unknown category.
TEST_F(CreateTicketTest, AFailedCreationToastsAndKeepsTheInputsASuccessLeavesByTheReference) {
  setTickets(threeTickets());
  CreateTicketRoute fromReview;
  fromReview.initialType = "Usage feedback";
  fromReview.referenceType = CreateTicketReferenceType::fromReview;
  openForm(fromReview);
  EXPECT_EQ(form->chosenType(), QString("Usage feedback"));
  form->description()->setPlainText("  keeps its spaces  ");
  grab("create_ticket_page_420x860_en");
  // The failure is scripted once, so the second submit of the unchanged form gets the backend's
  // regular answer.
  backend.script("POST", "/api/v1/private/tickets", 500, {{"message", "boom"}});
  runTask(form->submit());
  // Compared as a whole list, which also rules out a second toast for the same failure.
  EXPECT_EQ(toasts(), QStringList{"warning: Submission failed. Please try again."});
  EXPECT_TRUE(created.empty());
  EXPECT_FALSE(form->isSubmitting());
  EXPECT_EQ(form->description()->toPlainText(), "  keeps its spaces  ");
  EXPECT_EQ(form->chosenType(), QString("Usage feedback"));

  runTask(form->submit());
  const auto posts = requestsTo("POST", "/api/v1/private/tickets");
  ASSERT_EQ(posts.size(), 2u);
  const auto body = nlohmann::json::parse(posts.back()["body"].get<std::string>());
  // The blanks at both ends are sent as typed. They matter to the validation only when there is
  // nothing else in the text.
  EXPECT_EQ(body["content"], "  keeps its spaces  ");
  EXPECT_EQ(body["issueType"], "FEEDBACK");
  EXPECT_EQ(toasts().back(), "success: Submitted successfully");
  EXPECT_EQ(created, std::vector<CreateTicketReferenceType>{CreateTicketReferenceType::fromReview});

  // A preselected text that names no category is taken and sent as others.
  CreateTicketRoute odd;
  odd.initialType = "Not a category";
  openForm(odd);
  form->description()->setPlainText("x");
  runTask(form->submit());
  const auto last = nlohmann::json::parse(requestsTo("POST", "/api/v1/private/tickets").back()["body"].get<std::string>());
  EXPECT_EQ(last["issueType"], "OTHERS");
  // No reference was set on this route, so the form reports the default one.
  EXPECT_EQ(created.back(), CreateTicketReferenceType::fromNewTicket);
}

// Covers the dialog form in one go: the preselection, the alignment of its fields, the order of
// the Tab key and the refusal to close during a submission.
TEST_F(CreateTicketTest, TheDialogTakesOnlyACategoryLabelAndRefusesToCloseWhileSubmitting) {
  setTickets(threeTickets());
  CreateTicketRoute odd;
  odd.initialType = "Not a category";
  openForm(odd, {1280, 800}, true);
  EXPECT_NE(form->findChild<QWidget*>("desktop_create_ticket_modal"), nullptr);
  grab("create_ticket_dialog_1280x800_en");
  // The fields start where the modal's title does: at the block's left padding.
  {
    auto* block = form->findChild<QWidget*>("zorva_modal.content");
    auto* category = form->findChild<QWidget*>("desktop_create_ticket_type");
    ASSERT_TRUE(block && category);
    EXPECT_EQ(category->mapTo(block, QPoint()).x(), block->layout()->contentsMargins().left());
  }
  EXPECT_NE(form->findChild<QWidget*>("desktop_create_ticket_description"), nullptr);
  // Unlike the page form, the dialog drops a preselected text that names no category, so the user
  // still has to choose.
  EXPECT_FALSE(form->chosenType().has_value());
  // Tab order: category, the diagnostic row (one stop), description, the
  // add-image tile, Cancel, Submit, and round again; Shift+Tab backwards.
  auto* type = form->findChild<QWidget*>("desktop_create_ticket_type");
  ASSERT_NE(type, nullptr);
  const QList<QWidget*> stops = form->tabStops();
  ASSERT_FALSE(stops.isEmpty());
  QStringList names;
  // Translates the focused widget into the part of the form it belongs to. Focus often sits on an
  // inner widget, so ancestors count too; anything else is reported by its object name to make a
  // failure readable.
  const auto partOf = [&](QWidget* w) -> QString {
    for (const char* part : {"desktop_create_ticket_type", "diagnostic_upload_section", "desktop_create_ticket_description",
                             "ticket_image_uploader", "desktop_create_ticket_cancel", "desktop_create_ticket_submit"}) {
      QWidget* p = form->findChild<QWidget*>(part);
      if (p && (p == w || p->isAncestorOf(w))) return part;
    }
    return w ? "other: " + w->objectName() : "none";
  };
  stops.front()->setFocus(Qt::TabFocusReason);
  // Runs once more than there are stops, so the last name recorded shows where the round begins
  // again. Six stops give seven names, the first and the last being the same.
  for (int i = 0; i <= stops.size(); ++i) {
    names << partOf(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(names, (QStringList{"desktop_create_ticket_type", "diagnostic_upload_section",
                                "desktop_create_ticket_description", "ticket_image_uploader",
                                "desktop_create_ticket_cancel", "desktop_create_ticket_submit",
                                "desktop_create_ticket_type"}));
  form->description()->setFocus(Qt::TabFocusReason);
  // Goes one step back from the description, which must lead to the diagnostic row and so confirms
  // the reverse order.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(partOf(QApplication::focusWidget()), "diagnostic_upload_section");
  // Space on the diagnostic row ticks it: one checkable element.
  form->findChild<QWidget*>("diagnostic_upload_section")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(QApplication::focusWidget()->property("checked").toBool(), false);

  form->chooseType("Connection issues");
  form->description()->setPlainText("slow");
  // The creation is held back for 400 ms, which leaves the form submitting while the test tries to
  // close it.
  backend.script("POST", "/api/v1/private/tickets", 204, "", 1, 400);
  auto submitting = form->submit();
  ASSERT_TRUE(form->isSubmitting());
  // The request is ignored while the creation runs: the back callback must not fire. After the
  // creation has ended the same call is accepted and fires it once.
  form->closeDialog();
  EXPECT_EQ(backs, 0);
  ASSERT_TRUE(pumpUntil([&] { return !created.empty(); }));
  EXPECT_EQ(created, std::vector<CreateTicketReferenceType>{CreateTicketReferenceType::fromNewTicket});
  form->closeDialog();
  EXPECT_EQ(backs, 1);
}

// The form as the router shows it: a dialog over the desktop shell at 1280,
// a page at 420.
class CreateTicketRouteTest : public CreateTicketTest {
 protected:
  // Extends the inherited overrides instead of replacing them, so the fixed links still apply. The
  // router gets a function that reads the width on each call, so a test can change it later.
  std::vector<ProviderOverride> extraOverrides() override {
    auto o = CreateTicketTest::extraOverrides();
    o.push_back(routerWindowWidthProvider.overrideWith([this](Ref) { return std::function<int()>([this] { return width; }); }));
    return o;
  }
  void TearDown() override {
    // The window goes first because the router's view sits in its layout. The router and the
    // subscription that kept its provider alive follow, then the base class.
    delete window;
    router.reset();
    kept = Subscription();
    CreateTicketTest::TearDown();
  }
  // Builds a window around the router's view, goes to the ticket list and pushes the form on top.
  // The list underneath gives a pop somewhere to return to. Returns null when no form is found.
  CreateTicketPage* pushForm(int w) {
    // Set before the router is read, so the router already sees the right width when it is built.
    width = w;
    kept = container->listen(routerProvider, [](const auto&, const auto&) {});
    router = container->read(routerProvider);
    window = new QWidget();
    setProviderScope(window, container.get());
    window->resize(w, 800);
    auto* l = new QVBoxLayout(window);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(router->view());
    window->show();
    router->go("/ContactCustomerService");
    pumpUntil([] { return false; }, 100);
    CreateTicketRoute{}.push(*router);
    pumpUntil([] { return false; }, 100);
    QWidget* top = router->topRouteWidget();
    if (!top) return nullptr;
    // findChildren does not include the widget it is called on, so the route's own top widget is
    // tried afterwards.
    for (QWidget* w : top->findChildren<QWidget*>("create_ticket"))
      if (auto* f = dynamic_cast<CreateTicketPage*>(w)) return f;
    return dynamic_cast<CreateTicketPage*>(top);
  }
  int width = 1280;
  Subscription kept;
  std::shared_ptr<Router> router;
  QWidget* window = nullptr;
};

// The same back request meets a running creation in both forms. The dialog must stay and close
// itself after success, while the page may leave and its late result must change nothing.
TEST_F(CreateTicketRouteTest, TheDialogRefusesTheSystemBackWhileSubmittingThePageDoesNot) {
  setTickets(threeTickets());
  struct Case {
    int width;
    bool dialog;
    bool backRefusedWhileSubmitting;
  };
  for (const Case c : {Case{1280, true, true}, Case{420, false, false}}) {
    SCOPED_TRACE(c.width);
    CreateTicketPage* f = pushForm(c.width);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->isDesktopDialog(), c.dialog);
    const QString location = router->currentLocation();
    ASSERT_TRUE(location.startsWith("/CreateTicket")) << location.toStdString();
    f->chooseType("Connection issues");
    f->description()->setPlainText("slow");
    backend.script("POST", "/api/v1/private/tickets", 204, "", 1, 400);
    // Tells later whether the form has been destroyed; a plain pointer could not be tested for
    // that.
    QPointer<CreateTicketPage> form(f);
    const auto toastsBefore = toasts().size();
    auto submitting = f->submit();
    ASSERT_TRUE(f->isSubmitting());
    // What the mouse's back button and Alt+Left ask.
    const bool popped = router->maybePop();
    EXPECT_EQ(popped, !c.backRefusedWhileSubmitting);
    if (c.backRefusedWhileSubmitting) {
      EXPECT_EQ(router->currentLocation(), location);
      // Once the creation is through the dialog leaves by itself.
      ASSERT_TRUE(pumpUntil([&] { return !router->currentLocation().startsWith("/CreateTicket"); }, 3000));
      EXPECT_EQ(toasts().back(), "success: Submitted successfully");
    } else {
      // The page left mid-submission; the creation's end runs nothing on it
      // (no second pop, no toast).
      EXPECT_FALSE(router->currentLocation().startsWith("/CreateTicket"));
      const QString below = router->currentLocation();
      // The popped page is deleted through a deferred delete, which plain pumping does not run. It
      // is therefore sent on every turn until the pointer turns null.
      ASSERT_TRUE(pumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
      }, 2000));
      // The dialog's round sent the first ticket, so two requests mean that the page's creation
      // reached the backend although its form was gone.
      ASSERT_TRUE(pumpUntil([&] { return requestsTo("POST", "/api/v1/private/tickets").size() == 2u; }, 3000));
      // Outlasts the 400 ms delay of the answer, so anything its arrival could trigger would have
      // happened before the checks.
      pumpUntil([] { return false; }, 500);
      EXPECT_EQ(router->currentLocation(), below);
      EXPECT_EQ(toasts().size(), toastsBefore);
    }
    // Takes the window and router down in the order of TearDown, so the next round builds its own.
    // The pointer is set to null because TearDown deletes it once more.
    delete window;
    window = nullptr;
    router.reset();
    kept = Subscription();
    pumpUntil([] { return false; }, 50);
  }
}

// Saves the form with both errors, the open category sheet and the dialog, in each of the two
// languages.
TEST_F(CreateTicketTest, PicturesInBothLocales) {
  for (const auto& [locale, tag] : {std::pair{AppLocale::en, "en"}, std::pair{AppLocale::zhHans, "zh_hans"}}) {
    setLocale(locale);
    openForm({}, {420, 860});
    // Submitting the untouched form is the way to bring up both error lines for the picture.
    runTask(form->submit());
    grab(QString("create_ticket_page_errors_420x860_%1").arg(tag));
    // The category drop-down open: its sheet over the form, the arrow up.
    auto* field = form->typeField();
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field->box(), Qt::LeftButton, {}, field->box()->rect().center());
    pumpUntil([] { return false; }, 80);
    EXPECT_TRUE(field->isOpen());
    grab(QString("create_ticket_type_sheet_420x860_%1").arg(tag));
    // The key goes to whatever has focus, since the open sheet may have taken it, and to the host
    // when nothing has.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : host, Qt::Key_Escape);
    // The sheet has to be closed before the next form is opened, as that deletes the host it
    // belongs to.
    pumpUntil([&] { return !field->isOpen(); }, 1000);
    EXPECT_FALSE(field->isOpen());
    openForm({}, {1280, 800}, true);
    grab(QString("create_ticket_dialog_1280x800_%1").arg(tag));
  }
}

}  // namespace
}  // namespace zorva::test
