#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "scripted_singbox.h"
#include "core/localization/translations_provider.h"
#include "core/router/router_provider.h"
#include "gen/translations.h"
#include "i18n/app_locale.h"
#include "core/theme/app_theme.h"
#include "feature/connection/presentation/ui/connection_card.h"
#include "feature/connection/presentation/ui/desktop_location_menu.h"
#include "feature/connection/presentation/ui/home_page.h"
#include "components/selection/zorva_segment_control.h"
#include "feature/connection/presentation/ui/global_mode_button.h"
#include "core/app_info/app_info.h"
#include "core/preferences/preferences.h"
#include "feature/connection/presentation/ui/desktop_split_tunneling_reminder.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include <QRegularExpression>
#include "view/component/text/app_text.h"
#include "feature/user/presentation/user_controller.h"
#include "feature/node/data/models/node_group.h"
#include "feature/connection/presentation/ui/node_status_icons.h"
#include "feature/connection/presentation/ui/desktop_server_pane.h"
#include "feature/connection/presentation/ui/qelt_markers_layer.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/map/map_view.h"
#include "view/component/button/qelt_button.h"
#include "view/component/button/qelt_icon_button.h"
#include "view/component/row/qelt_marker_button.h"

namespace zorva {
namespace {

class GroupNodes : public NodeService {
 public:
  QCoro::Task<Result<ServerModel>> getActiveServerConfig(bool) override { throw std::logic_error("unused"); }
  QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() override {
    co_return Success(test::tokyo());
  }
  QCoro::Task<Result<Unit>> refresh(bool) override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> refreshIfNeeded() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> clearSessionCache() override { co_return Success(Unit{}); }
  Stream<Result<std::vector<NodeModel>>> watchNodeList() override { return list.stream(); }
  Stream<Result<std::vector<NodeGroup>>> watchNodeCityGroups() override { return cities.stream(); }
  Stream<Result<std::vector<NodeGroup>>> watchNodeCountryGroups() override { return countries.stream(); }
  QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() override { co_return Success(QStringLiteral("cn")); }

  StreamController<Result<std::vector<NodeModel>>> list{StreamKind::latestValue};
  StreamController<Result<std::vector<NodeGroup>>> cities{StreamKind::latestValue};
  StreamController<Result<std::vector<NodeGroup>>> countries{StreamKind::latestValue};
};

class RecordingQuota : public ConnectGate {
 public:
  bool checkAndBlockForPurchaseSync(QWidget*, const std::optional<UserModel>&) override {
    ++checks;
    return block;
  }
  bool checkAndHandleQuotaStatusSync(QWidget*, const UserModel& user) override {
    statusChecks.push_back(user.id);
    return false;
  }
  int checks = 0;
  std::vector<std::int64_t> statusChecks;
  bool block = false;
};

NodeModel at(std::int64_t id, const QString& country, double lat, double lng, NodeStatusColor c = NodeStatusColor::green) {
  NodeModel n = test::tokyo(id, c);
  n.countryCode = country;
  n.latitude = QString::number(lat);
  n.longitude = QString::number(lng);
  return n;
}

std::vector<ProviderOverride> withExtra(std::vector<ProviderOverride> base, std::vector<ProviderOverride> extra) {
  for (auto& o : extra) base.push_back(std::move(o));
  return base;
}

// The user controller with one fixed answer (none: a failure).
class FixedUserController : public UserController {
 public:
  explicit FixedUserController(std::optional<UserModel> user) : user_(std::move(user)) {}
  QCoro::Task<UserModel> build() override {
    if (!user_) throw std::runtime_error("no user");
    co_return *user_;
  }

 private:
  std::optional<UserModel> user_;
};

struct HomeWorld {
  explicit HomeWorld(bool signedIn = true, AppLocale locale = AppLocale::en,
                     std::function<void(ProviderContainer&)> beforePage = {}, std::vector<ProviderOverride> extra = {})
      : world(withExtra({translationsProvider.overrideWith([locale](Ref) { return buildTranslations(locale); }),
               nodeServiceProvider.overrideWithValue(std::static_pointer_cast<NodeService>(nodes)),
               connectGateProvider.overrideWithValue(std::static_pointer_cast<ConnectGate>(quota)),
               singboxServiceProvider.overrideWithValue(std::static_pointer_cast<SingboxService>(singbox)),
               // No navigator here: sign-up is recorded, not shown.
               routerProvider.overrideWith([](Ref) { return std::shared_ptr<Router>(); })},
                        std::move(extra)),
              signedIn) {
    singbox->answerAtOnce = true;
    singbox->status.add(CoreStatus::disconnected);
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    const NodeModel us1 = at(21, "US", 37.7, -122.4), us2 = at(22, "US", 40.7, -74.0), jp = at(12, "JP", 35.68, 139.69);
    const NodeModel de = at(31, "DE", 52.5, 13.4, NodeStatusColor::grey);
    nodes->list.add(Success(std::vector<NodeModel>{us1, jp, us2, de}));
    nodes->countries.add(Success(std::vector<NodeGroup>{
        NodeGroup::country({{39, -98}, "US", {us1, us2}, NodeStatusColor::green}),
        NodeGroup::country({{36, 138}, "JP", {jp}, NodeStatusColor::green}),
        NodeGroup::country({{51, 10}, "DE", {de}, NodeStatusColor::grey}),
    }));
    window.resize(1280, 800);
    ui::ZorvaTheme::attach(&window, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(locale).qeltLightTheme()));
    if (beforePage) beforePage(*world.container);
    page = new HomePage(*world.container, &window);
    page->resize(window.size());
    window.show();
    test::settle();
    QTest::qWait(50);
  }
  ~HomeWorld() {
    delete page;
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  }
  QeltMarkerButton* marker(const QString& country) { return page->findChild<QeltMarkerButton*>("marker." + country); }
  void grab(const QString& name) {
    QApplication::processEvents();
    QTest::qWait(100);
    QDir().mkpath("../screens");
    window.grab().save("../screens/" + name + ".png");
  }

  std::shared_ptr<GroupNodes> nodes = std::make_shared<GroupNodes>();
  std::shared_ptr<test::ScriptedSingbox> singbox = std::make_shared<test::ScriptedSingbox>();
  std::shared_ptr<RecordingQuota> quota = std::make_shared<RecordingQuota>();
  test::ControllerWorld world;
  QWidget window;
  HomePage* page = nullptr;
};

TEST(HomePageTest, BodyWidthSwitchesLayoutsAndMarkersSitOnTheirPoints) {
  HomeWorld w;
  EXPECT_TRUE(w.page->isDesktopLayout());
  ASSERT_EQ(w.page->markers()->markerCount(), 3);
  QeltMarkerButton* us = w.marker("US");
  ASSERT_TRUE(us);
  const QPointF point = w.page->map()->screenPoint({39, -98});
  EXPECT_NEAR(us->geometry().center().x(), point.x(), 1.5);
  EXPECT_NEAR(us->geometry().center().y(), point.y(), 1.5);
  w.grab("home_desktop_1280x800_en");

  w.page->resize(959, 800);
  EXPECT_FALSE(w.page->isDesktopLayout());
  w.page->resize(960, 800);
  EXPECT_TRUE(w.page->isDesktopLayout());
  w.window.resize(420, 860);
  w.page->resize(420, 860);
  w.grab("home_narrow_420x860_en");
}

TEST(HomePageTest, UnreadableStoredCentresOpenAtTheDefaultWithTheStoredZoom) {
  for (const char* text : {"abc", "10", "95,10"}) {
    HomeWorld w(true, AppLocale::en, [text](ProviderContainer& c) {
      auto store = *c.read(sharedPreferencesProvider).valueOrNull();
      store->setString("map_center", text);
      store->setDouble("map_zoom", 3.0);
    });
    EXPECT_NEAR(w.page->map()->center().latitude, -5, 1e-9) << text;
    EXPECT_NEAR(w.page->map()->center().longitude, -80, 1e-9) << text;
    EXPECT_DOUBLE_EQ(w.page->map()->zoom(), 3.0) << text;
  }
}

TEST(HomePageTest, ZoomButtonsAreNamedAndStepTheZoom) {
  HomeWorld w;
  auto* in = w.page->findChild<QWidget*>("zoom_in");
  auto* out = w.page->findChild<QWidget*>("zoom_out");
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->accessibleName(), "Zoom in");
  EXPECT_EQ(out->accessibleName(), "Zoom out");
  EXPECT_TRUE(in->isVisible());
  w.page->resize(959, 800);
  EXPECT_FALSE(in->isVisible()) << "the narrow layout has no zoom buttons";
}

TEST(HomePageTest, TheLoadingCardButtonCarriesTheTitle) {
  HomeWorld w;
  w.world.container->read(connectionControllerProvider.notifier());
  ConnectionCard card(*w.world.container, &w.window);
  card.show();
  test::settle();
  // Connecting: a busy button that still says what is going on.
  w.singbox->answerAtOnce = false;
  w.page->markers()->connectGroup(0);
  test::settle();
  ASSERT_EQ(card.content().action, ConnectionHeaderAction::loading);
  EXPECT_EQ(card.content().title, "Connecting");
  EXPECT_EQ(card.button()->qeltParams().text, "Connecting");
  EXPECT_TRUE(card.button()->qeltParams().isLoading);
  EXPECT_EQ(card.button()->accessibleName(), "Connecting");
  w.singbox->releaseWaiting();
}

TEST(HomePageTest, PicturesInSimplifiedChinese) {
  HomeWorld w(true, AppLocale::zhHans);
  EXPECT_EQ(w.page->card()->content().buttonText, buildTranslations(AppLocale::zhHans)->text("pages.home.buttonDrawer.disconnected.button"));
  w.grab("home_desktop_1280x800_zh_hans");
  w.window.resize(420, 860);
  w.page->resize(420, 860);
  w.grab("home_narrow_420x860_zh_hans");
}

TEST(HomePageTest, PanningMovesMarkersWithTheMapAndTheLevelFollowsTheZoom) {
  HomeWorld w;
  QeltMarkerButton* us = w.marker("US");
  ASSERT_TRUE(us);
  const QPoint before = us->geometry().center();
  QTest::mousePress(w.page->map(), Qt::LeftButton, {}, {600, 400});
  QTest::mouseMove(w.page->map(), {500, 380});
  QTest::mouseRelease(w.page->map(), Qt::LeftButton, {}, {500, 380});
  const QPoint moved = us->geometry().center() - (before - QPoint(100, 20));
  EXPECT_LE(moved.manhattanLength(), 2) << "markers follow the drag";
  EXPECT_EQ(w.page->markers()->level(), MarkerLevel::country);
  w.page->map()->move(w.page->map()->center(), 3.51);
  QTest::qWait(120);  // the zoom notifier follows 50 ms after the change
  test::settle();
  EXPECT_EQ(w.page->markers()->level(), MarkerLevel::city);
}

TEST(HomePageTest, ConnectingFromAMarkerAsksTheQuotaAndSkipsGreyGroupsAndSignedOut) {
  {
    HomeWorld w;
    w.quota->block = true;
    const auto before = w.world.container->read(connectionControllerProvider);
    w.page->markers()->connectGroup(1);  // JP, blocked by the quota
    test::settle();
    EXPECT_EQ(w.quota->checks, 1);
    EXPECT_EQ(w.world.container->read(connectionControllerProvider), before) << "nothing connects";
    w.page->markers()->connectGroup(2);  // DE is grey
    test::settle();
    EXPECT_EQ(w.quota->checks, 1);
    EXPECT_EQ(w.world.recorder->toastTexts().back(), "Regional servers busy. Try another region.");
  }
  {
    HomeWorld w(false);
    w.page->markers()->connectGroup(1);
    test::settle();
    EXPECT_EQ(w.quota->checks, 0) << "signed out goes to sign-up first";
  }
}

TEST(HomePageTest, ADoubleClickOnACountryMarkerConnectsAndTheCardOffersDisconnect) {
  HomeWorld w;
  QeltMarkerButton* us = w.marker("US");
  ASSERT_TRUE(us);
  // Two clicks within the double-tap time.
  QTest::mouseClick(us->mainButton(), Qt::LeftButton, {}, us->mainButton()->rect().center());
  QTest::mouseClick(us->mainButton(), Qt::LeftButton, {}, us->mainButton()->rect().center());
  test::settle();
  QTest::qWait(50);
  EXPECT_TRUE(w.singbox->calls.contains("start")) << w.singbox->calls.join(",").toStdString();
  w.singbox->status.add(CoreStatus::connected);
  for (int i = 0; i < 50 && w.page->card()->content().buttonText != "Disconnect"; ++i) {
    test::settle();
    QTest::qWait(10);
  }
  EXPECT_EQ(w.page->card()->content().buttonText, "Disconnect");
  EXPECT_EQ(w.page->card()->content().title, "USA");
  w.page->markers()->tapGroup(0);
  w.grab("home_desktop_connected_menu_1280x800_en");
}

TEST(HomePageTest, TapOpensTheMenuOnlyForGroupsOfTwoOrMoreInTheDesktopLayout) {
  HomeWorld w;
  w.page->markers()->tapGroup(0);  // US, two nodes
  ASSERT_TRUE(w.page->expandedLocation());
  EXPECT_EQ(w.page->expandedLocation()->country, "US");
  DesktopLocationMenu* menu = w.page->markers()->locationMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->objectName(), "desktop_location_menu_marker.US");
  EXPECT_EQ(menu->rowCount(), 2);
  EXPECT_EQ(menu->height(), 136);
  w.grab("home_desktop_menu_1280x800_en");
  w.page->markers()->tapGroup(0);
  EXPECT_FALSE(w.page->markers()->locationMenu());
  EXPECT_FALSE(w.page->expandedLocation());
  w.page->markers()->tapGroup(1);  // JP, one node: the node list, filtered
  EXPECT_FALSE(w.page->expandedLocation());
  EXPECT_EQ(w.world.container->read(countryFilterProvider), std::optional<QString>("JP"));
}

// The rows of the server pane, top to bottom.
QStringList paneRows(HomePage* page) {
  QStringList names;
  QList<QWidget*> rows = page->serverPane()->findChildren<QWidget*>(QRegularExpression("^desktop_server_row\\."));
  std::sort(rows.begin(), rows.end(), [page](QWidget* a, QWidget* b) {
    return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
  });
  for (QWidget* r : rows) {
    const QString name = r->objectName();
    if (!r->isVisibleTo(page) || name.endsWith(".title") || name.endsWith(".subtitle")) continue;
    names << name.mid(QString("desktop_server_row.").size());
  }
  return names;
}

QString rowText(HomePage* page, const QString& row, const char* part) {
  auto* t = page->serverPane()->findChild<AppText*>("desktop_server_row." + row + "." + part);
  return t ? t->text() : QStringLiteral("<none>");
}

void clickRow(HomePage* page, const QString& row) {
  auto* r = page->serverPane()->findChild<QWidget*>("desktop_server_row." + row);
  ASSERT_TRUE(r) << row.toStdString();
  QTest::mouseClick(r, Qt::LeftButton, {}, r->rect().center());
  test::settle();
}

TEST(DesktopServerPaneTest, CountriesInStoredOrderOpenInPlaceAndFollowTheMapMenu) {
  HomeWorld w;
  HomePage* page = w.page;
  ASSERT_TRUE(page->serverPane()->isVisible());
  EXPECT_EQ(page->serverPane()->width(), 250);
  EXPECT_EQ(page->map()->geometry().left(), 274);
  // US-1, JP-1, US-2, DE-1: the US group takes the place of its first node.
  EXPECT_EQ(paneRows(page), (QStringList{"USA", "Japan", "Germany"}));
  EXPECT_EQ(rowText(page, "USA", "subtitle"), "2 nodes");
  EXPECT_TRUE(page->serverPane()->findChild<QWidget*>("desktop_server_expansion.US"));
  EXPECT_FALSE(page->serverPane()->findChild<QWidget*>("desktop_server_expansion.JP"));
  EXPECT_TRUE(page->serverPane()->findChild<QWidget*>("desktop_server_flag.JP"));
  // Opening a country opens its menu on the map too; a second click closes both.
  clickRow(page, "USA");
  EXPECT_EQ(paneRows(page), (QStringList{"USA", "node.21", "node.22", "Japan", "Germany"}));
  ASSERT_TRUE(page->expandedLocation());
  EXPECT_EQ(page->expandedLocation()->country, "US");
  EXPECT_TRUE(page->markers()->locationMenu());
  EXPECT_EQ(rowText(page, "node.21", "title"), "USA");
  clickRow(page, "USA");
  EXPECT_EQ(paneRows(page), (QStringList{"USA", "Japan", "Germany"}));
  EXPECT_FALSE(page->expandedLocation());
  // The map's menu opening a country opens it here.
  page->markers()->tapGroup(0);
  test::settle();
  EXPECT_EQ(paneRows(page), (QStringList{"USA", "node.21", "node.22", "Japan", "Germany"}));
  // Enter on a focused row works as a click.
  auto* usa = page->serverPane()->findChild<QWidget*>("desktop_server_row.USA");
  usa->setFocus();
  QTest::keyClick(usa, Qt::Key_Return);
  test::settle();
  EXPECT_EQ(paneRows(page), (QStringList{"USA", "Japan", "Germany"}));
}

TEST(DesktopServerPaneTest, AClickConnectsAskingSignInBusyAndQuotaFirst) {
  {
    HomeWorld w;
    clickRow(w.page, "Germany");  // grey: nothing, not even the quota
    EXPECT_EQ(w.quota->checks, 0);
    EXPECT_FALSE(w.singbox->calls.contains("start"));
    w.quota->block = true;
    clickRow(w.page, "Japan");
    EXPECT_EQ(w.quota->checks, 1);
    EXPECT_FALSE(w.singbox->calls.contains("start"));
    w.quota->block = false;
    clickRow(w.page, "Japan");
    QTest::qWait(50);
    test::settle();
    EXPECT_TRUE(w.singbox->calls.contains("start")) << w.singbox->calls.join(",").toStdString();
    w.singbox->status.add(CoreStatus::connected);
    for (int i = 0; i < 50 && !w.page->serverPane()->findChild<QWidget*>("desktop_server_group_connected.JP"); ++i) {
      test::settle();
      QTest::qWait(10);
    }
    EXPECT_TRUE(w.page->serverPane()->findChild<QWidget*>("desktop_server_group_connected.JP"));
    EXPECT_FALSE(w.page->serverPane()->findChild<QWidget*>("desktop_server_group_connected.US"));
    w.grab("home_desktop_server_pane_connected_1280x800_en");
  }
  {
    HomeWorld w(false);
    clickRow(w.page, "Japan");
    EXPECT_EQ(w.quota->checks, 0) << "signed out goes to sign-up first";
    // A country of several nodes still opens.
    clickRow(w.page, "USA");
    EXPECT_EQ(paneRows(w.page), (QStringList{"USA", "node.21", "node.22", "Japan", "Germany"}));
  }
}

TEST(DesktopServerPaneTest, SubtitlesAndTheBestStatusOfAGroup) {
  NodeModel a = test::tokyo(41, NodeStatusColor::yellow), b = test::tokyo(42, NodeStatusColor::grey);
  a.countryCode = b.countryCode = "FR";
  a.tags = {NodeTag::netflix, NodeTag::chatGpt};
  EXPECT_EQ(nodeSubtitle(a), tagDescription(NodeTag::netflix) + " " + tagDescription(NodeTag::chatGpt));
  EXPECT_EQ(nodeSubtitle(b), "");
  struct Case {
    std::vector<NodeStatusColor> colours;
    NodeStatusColor best;
  };
  for (const Case& c : {Case{{NodeStatusColor::grey, NodeStatusColor::yellow}, NodeStatusColor::yellow},
                        Case{{NodeStatusColor::grey, NodeStatusColor::grey}, NodeStatusColor::grey},
                        Case{{NodeStatusColor::yellow, NodeStatusColor::green}, NodeStatusColor::green}}) {
    std::vector<NodeModel> nodes;
    for (NodeStatusColor colour : c.colours) nodes.push_back(test::tokyo(50 + int(nodes.size()), colour));
    EXPECT_EQ(bestNodeStatus(nodes), c.best);
  }
  EXPECT_TRUE(CountryFlag::hasFlag("us"));
  EXPECT_TRUE(CountryFlag::hasFlag("JP"));
  for (const char* bad : {"", "XX", "../us", "u", "usa", "1a"}) EXPECT_FALSE(CountryFlag::hasFlag(bad)) << bad;
}

// The home screen runs the quota status check once its user has arrived,
// after that frame, and not again for the same user.
TEST(HomePageTest, TheArrivingUserGetsOneQuotaCheck) {
  UserModel user;
  user.id = 42;
  user.currentDeviceStatus = DeviceStatus::quotaExceeded;
  user.currMembershipLineType = LineType::pro;
  HomeWorld w(true, AppLocale::en, {},
              {userControllerProvider.overrideWith([user] { return std::make_shared<FixedUserController>(user); })});
  ASSERT_EQ(w.quota->statusChecks, std::vector<std::int64_t>{42});
  w.page->resize(959, 800);
  test::settle();
  EXPECT_EQ(w.quota->statusChecks.size(), 1u);

  HomeWorld failed(true, AppLocale::en, {},
                   {userControllerProvider.overrideWith([] { return std::make_shared<FixedUserController>(std::nullopt); })});
  EXPECT_TRUE(failed.quota->statusChecks.empty());
}

TEST(DesktopServerPaneTest, UnlockBenefitsOnlyForASignedInUserWithoutMembership) {
  struct Case {
    const char* name;
    bool signedIn;
    std::optional<std::optional<LineType>> line;  // none: the user failed to load
    bool shown;
  };
  const std::vector<Case> cases = {
      {"no membership", true, std::optional<LineType>(), true},
      {"a member", true, std::optional<LineType>(LineType::pro), false},
      {"user failed", true, std::nullopt, false},
      {"signed out", false, std::optional<LineType>(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<UserModel> user;
    if (c.line) {
      user = UserModel{};
      user->currMembershipLineType = *c.line;
    }
    HomeWorld w(c.signedIn, AppLocale::en, {},
                {userControllerProvider.overrideWith([user] { return std::make_shared<FixedUserController>(user); })});
    EXPECT_EQ(w.page->unlockBenefitsButton()->isVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(w.page->unlockBenefitsButton()->accessibleName(), "Unlock benefits");
      EXPECT_EQ(w.page->unlockBenefitsButton()->geometry().topLeft(), QPoint(274 + 24, 24));
      w.grab("home_desktop_unlock_1280x800_en");
    }
  }
}

TEST(DesktopConnectionCardTest, TheButtonLookFollowsTheActionAndTheStatus) {
  using V = ConnectionButtonVisual;
  using A = ConnectionHeaderAction;
  struct Case {
    A action;
    std::optional<CoreStatus> status;
    V visual;
  };
  for (const Case& c : {Case{A::connect, CoreStatus::disconnected, V::primary}, Case{A::retry, std::nullopt, V::primary},
                        Case{A::disconnect, CoreStatus::connected, V::secondary},
                        Case{A::loading, CoreStatus::connecting, V::primaryLoading},
                        Case{A::loading, std::nullopt, V::primaryLoading},
                        Case{A::loading, CoreStatus::disconnecting, V::secondaryLoading}})
    EXPECT_EQ(connectionButtonVisual(c.action, c.status), c.visual) << int(c.action);

  HomeWorld w;
  ConnectionCard* card = w.page->card();
  ASSERT_TRUE(card->isDesktop());
  EXPECT_EQ(card->geometry(), QRect(274 + 24, 800 - 24 - 112, 1280 - 274 - 48, 112));
  EXPECT_TRUE(card->findChild<QWidget*>("desktop_connection_illustration")->isVisible());
  QeltButton* button = card->button();
  EXPECT_EQ(button->objectName(), "desktop_connection_action");
  EXPECT_EQ(card->visual(), V::primary);
  EXPECT_EQ(button->width(), 88);
  EXPECT_EQ(button->qeltParams().text, "Connect");
  EXPECT_EQ(button->qeltParams().backgroundColor, ui::argb(0xFF5131E8));
  w.page->resize(900, 800);
  test::settle();
  EXPECT_FALSE(card->isDesktop());
  EXPECT_EQ(button->width(), 120);
}

TEST(DesktopSplitTunnelingReminderTest, ShownWhileConnectedUntilClosedWhereSplitTunnellingIsOffered) {
  for (bool available : {true, false}) {
    SCOPED_TRACE(available ? "offered" : "not offered");
    HomeWorld w(true, AppLocale::en, {}, {splitTunnelingAvailableProvider.overrideWithValue(available)});
    DesktopSplitTunnelingReminder* reminder = w.page->splitTunnelingReminder();
    EXPECT_FALSE(reminder->isVisible()) << "disconnected";
    auto connectedState = [&](CoreStatus status) {
      w.singbox->status.add(status);
      for (int i = 0; i < 30; ++i) {
        test::settle();
        QTest::qWait(5);
      }
    };
    connectedState(CoreStatus::connected);
    EXPECT_EQ(reminder->isVisible(), available);
    if (!available) continue;
    EXPECT_EQ(reminder->geometry().topLeft(), QPoint(274 + 24, 800 - 134 - 40));
    EXPECT_LE(reminder->width(), 430);
    EXPECT_EQ(reminder->findChild<AppText*>("desktop_split_tunneling_reminder.question")->text(),
              "Need domains or IPs to bypass VPN?");
    w.grab("home_desktop_split_tunneling_reminder_1280x800_en");
    connectedState(CoreStatus::disconnected);
    EXPECT_FALSE(reminder->isVisible()) << "it goes with the connection";
    connectedState(CoreStatus::connected);
    EXPECT_TRUE(reminder->isVisible()) << "and comes back with it";
    auto* close = reminder->findChild<QWidget*>("desktop_split_tunneling_reminder.close");
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    connectedState(CoreStatus::connected);
    EXPECT_FALSE(reminder->isVisible());
    connectedState(CoreStatus::disconnected);
    connectedState(CoreStatus::connected);
    EXPECT_FALSE(reminder->isVisible()) << "closed stays closed";
  }
}

class ChannelAppInfo : public AppInfo {
 public:
  explicit ChannelAppInfo(Environment e) : environment_(e) {}
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e;
    e.version = "1.0.6";
    e.buildNumber = "17";
    e.release = DistributionChannel::desktopOther;
    e.environment = environment_;
    co_return e;
  }

 private:
  Environment environment_;
};

TEST(HomeFeatureTestEntryTest, ShownOnlyWhenTheGateOpensAndTheEntryWasUnlocked) {
  struct Case {
    const char* name;
    Environment environment;
    bool unlocked;
    bool shown;
  };
  for (const Case& c : {Case{"dev, unlocked", Environment::dev, true, true},
                        Case{"dev, locked", Environment::dev, false, false},
                        Case{"prod, unlocked flag stored", Environment::prod, true, false}}) {
    SCOPED_TRACE(c.name);
    const Environment env = c.environment;
    HomeWorld w(true, AppLocale::en,
                [&c](ProviderContainer& container) {
                  test::runTask(readFuture(container, appInfoProvider));
                  if (c.unlocked) test::runTask(container.read(Preferences::featureTestPageUnlocked.notifier())->update(true));
                },
                {appInfoProvider.overrideWith([env] { return std::make_shared<ChannelAppInfo>(env); })});
    QWidget* entry = w.page->featureTestEntry();
    EXPECT_EQ(entry->isVisible(), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(entry->objectName(), "desktop_feature_test_entry_button");
    EXPECT_EQ(entry->accessibleName(), "Feature Test");
    EXPECT_EQ(entry->geometry().topLeft(), QPoint(274 + 24, 24));
    w.page->resize(420, 860);
    test::settle();
    EXPECT_EQ(entry->objectName(), "feature_test_entry_button");
    EXPECT_TRUE(entry->isVisible());
  }
}

TEST(GlobalModeButtonTest, TheOtherSegmentSwitchesOnceASecondAndTheSelectedOneDoesNothing) {
  HomeWorld w;
  GlobalModeButton* mode = w.page->modeSwitch();
  ASSERT_TRUE(mode && mode->isVisible());
  EXPECT_EQ(mode->geometry().right(), 1280 - 24 - 1);
  EXPECT_EQ(mode->geometry().top(), 24);
  auto items = mode->control()->items();
  ASSERT_EQ(items.size(), 2);
  EXPECT_FALSE(mode->showsGlobal());
  auto tap = [&](int i) {
    QTest::mouseClick(items[i], Qt::LeftButton, {}, items[i]->rect().center());
    for (int k = 0; k < 10; ++k) {
      test::settle();
      QTest::qWait(5);
    }
    items = mode->control()->items();
  };
  const auto toastsBefore = w.world.recorder->toastTexts().size();
  tap(0);  // the selected one
  EXPECT_EQ(w.world.recorder->toastTexts().size(), toastsBefore);
  QTest::qWait(1100);
  tap(1);
  EXPECT_TRUE(mode->showsGlobal());
  ASSERT_EQ(w.world.recorder->toastTexts().size(), toastsBefore + 1);
  EXPECT_EQ(w.world.recorder->toastTexts().back(), "Switched to global mode");
  tap(0);  // within the second: dropped
  EXPECT_TRUE(mode->showsGlobal());
  QTest::qWait(1100);
  tap(0);
  EXPECT_FALSE(mode->showsGlobal());
  EXPECT_EQ(w.world.recorder->toastTexts().back(), "Switched to smart mode");
  w.grab("home_desktop_mode_switch_1280x800_en");
}

}  // namespace
}  // namespace zorva
