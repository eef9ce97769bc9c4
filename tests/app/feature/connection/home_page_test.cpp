/*
 * Drives the whole desktop home screen through a HomeWorld, which joins a page, its window, a
 * provider container and scripted tunnel, node and quota sources, and checks what the user would
 * see. A test acts by pointer, key or direct call on the markers layer, lets pending work settle,
 * then reads the result from widgets, the container, recorded toasts or the tunnel's call list.
 * The default node list gives three groups: US at index 0 with two nodes, JP at 1 with one, and DE
 * at 2 with one grey node. Clocks that a test moves are declared before the HomeWorld, since
 * locals are destroyed in reverse order and the page must not outlive the clock it runs on.
 */
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QTest>

#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/row/qelt_marker_button.h"
#include "component/text/app_text.h"
#include "components/selection/zorva_segment_control.h"
#include "controller_fixture.h"
#include "core/app_info/app_info.h"
#include "core/app_info/environment.h"
#include "core/directories/app_directories.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/router/app_route_table.h"
#include "core/router/router_provider.h"
#include "core/theme/app_theme.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/connection/presentation/ui/connection_card.h"
#include "feature/connection/presentation/ui/desktop_location_menu.h"
#include "feature/connection/presentation/ui/desktop_server_pane.h"
#include "feature/connection/presentation/ui/desktop_split_tunneling_reminder.h"
#include "feature/connection/presentation/ui/global_mode_button.h"
#include "feature/connection/presentation/ui/home_page.h"
#include "feature/connection/presentation/ui/marker_sprites.h"
#include "feature/connection/presentation/ui/node_status_icons.h"
#include "feature/connection/presentation/ui/qelt_markers_layer.h"
#include "feature/node/data/models/node_group.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/offline_map/presentation/controller/map_theme_controller.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "home_world.h"
#include "i18n/app_locale.h"
#include "manual_animation_clock.h"
#include "platform/map/map_view.h"
#include "platform/router/router.h"
#include "platform/time/fake_clock.h"
#include "scripted_singbox.h"

namespace zorva {
namespace {

// Covers the layout limit, which is read from the width of the page and not of the window: 960 px
// is the first desktop width, 959 px the last narrow one.
TEST(HomePageTest, BodyWidthSwitchesLayoutsAndMarkersSitOnTheirPoints) {
  HomeWorld w;
  EXPECT_TRUE(w.page->isDesktopLayout());
  ASSERT_EQ(w.page->markers()->markerCount(), 3);
  const int us = w.marker("US");
  // The lookup gives a negative index when no marker stands for the country, so it is checked
  // before the index is used to read keys and rectangles.
  ASSERT_GE(us, 0);
  EXPECT_EQ(w.page->markers()->markerKey(us), "marker.US");
  // The US group stands at latitude 39, longitude -98. The map projects that point to fractional
  // pixels while the marker's rectangle has whole ones, and QRect::center rounds too, hence the
  // 1.5 px allowance on both axes.
  const QPointF point = w.page->map()->screenPoint({39, -98});
  EXPECT_NEAR(w.page->markers()->markerRect(us).center().x(), point.x(), 1.5);
  EXPECT_NEAR(w.page->markers()->markerRect(us).center().y(), point.y(), 1.5);
  w.grab("home_desktop_1280x800_en");

  // One pixel on each side of the limit, so a change between "less than" and "less or equal" in
  // the layout choice fails here. Going down and up again also shows that the page can return to
  // the desktop layout.
  w.page->resize(959, 800);
  EXPECT_FALSE(w.page->isDesktopLayout());
  w.page->resize(960, 800);
  EXPECT_TRUE(w.page->isDesktopLayout());
  w.window.resize(420, 860);
  w.page->resize(420, 860);
  w.grab("home_narrow_420x860_en");
}

TEST(HomePageTest, UnreadableStoredCentresOpenAtTheDefaultWithTheStoredZoom) {
  // Three ways to be unreadable: no number at all, one number where two are needed, and two proper
  // numbers whose latitude of 95 lies beyond the 90 degrees a latitude can have.
  for (const char* text : {"abc", "10", "95,10"}) {
    HomeWorld w(true, AppLocale::en, [text](ProviderContainer& c) {
      // The store is taken without waiting, so the preferences provider must already hold its
      // value when this callback runs. The callback comes before the page is built, which is why
      // the page opens with what is written here.
      auto store = *c.read(sharedPreferencesProvider).valueOrNull();
      store->setString("map_center", text);
      store->setDouble("map_zoom", 3.0);
    });
    EXPECT_NEAR(w.page->map()->center().latitude, -5, 1e-9) << text;
    EXPECT_NEAR(w.page->map()->center().longitude, -80, 1e-9) << text;
    // The zoom is kept under its own key, so a rejected centre falls back alone and does not take
    // a good zoom with it.
    EXPECT_DOUBLE_EQ(w.page->map()->zoom(), 3.0) << text;
  }
}

// A fresh install: the theme controller gives the built-in theme, whose
// tiles and labels in the interface language the map draws.
TEST(HomePageTest, AFreshInstallDrawsTheBuiltInTilesWithLabelsInTheInterfaceLanguage) {
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    // Declared before the world so that the folder is removed only after the page and container
    // that use it are gone. A new one for each language keeps the first run's files out of the
    // second.
    QTemporaryDir dir;
    const QString base = dir.path();
    // A local class cannot capture the test's variables, so the folder is a field that the
    // override's factory fills in before it hands the object over. All four directories are
    // derived from it when build runs.
    struct Fixed : AppDirectories {
      QString base;
      QCoro::Task<AppDirectoriesData> build() override {
        co_return AppDirectoriesData{base + "/assets", base, base + "/tmp", base + "/work"};
      }
    };
    HomeWorld w(
        true, locale,
        [locale](ProviderContainer& c) {
          // Start-up has the folders before the home page shows.
          test::runTask(readFuture(c, appDirectoriesProvider));
          // The locale is stored before the page exists, so the label layer is chosen in this
          // language from the start and not switched to it later.
          test::runTask(c.read(localePreferencesProvider.notifier())->setLocale(locale));
        },
        {environmentProvider.overrideWithValue(Environment::dev), appDirectoriesProvider.overrideWith([base] {
           // The folder is captured by value because the container calls this factory when it
           // needs the provider, not at the point where the override is written.
           auto f = std::make_shared<Fixed>();
           f->base = base;
           return f;
         })});
    const QString language = locale == AppLocale::en ? "en" : "zh_hans";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // The two layers arrive through asynchronous providers, so the count is polled; each
          // round settles first to let finished loads reach the map.
          test::settle();
          return w.page->map()->tileLayers().size() == 2;
        },
        5000))
        << language.toStdString() << " " << [&] {
             // Googletest evaluates streamed operands only when the assertion fails, so this
             // lambda costs nothing on success. It then tells whether the theme controller was
             // still loading or had failed, which the layer count alone would not show.
             const auto v = w.world.container->read(mapThemeControllerProvider);
             std::string out = v.isLoading() ? "loading " : "";
             if (v.hasError()) {
               try {
                 // The provider keeps its error as an exception pointer, whose text can be had
                 // only by throwing it again and catching it by type.
                 std::rethrow_exception(v.errorOrNull()->exception);
               } catch (const std::exception& e) {
                 out += e.what();
               } catch (...) {
                 out += "error";
               }
             }
             return out;
           }();
    const auto& layers = w.page->map()->tileLayers();
    // The order matters as well as the paths: the ground tiles are the first layer and the labels
    // the second. Only the label path holds the language, so the ground tiles are the same for
    // both locales.
    EXPECT_EQ(layers[0].urlTemplate, "assets/maps/mapDynamicSummer/{z}/{x}/{y}.webp");
    EXPECT_EQ(layers[1].urlTemplate, "assets/maps/font/mapDynamicSummer/" + language + "/{z}/{x}/{y}.png");
    w.page->map()->move({30, 10}, 3);
    BuiltInTiles::tilesLoaded(w);
    const QImage shot = w.page->map()->grab().toImage();
    // Land and sea, not the bare background.
    int background = 0;
    // Samples a grid with 8 px steps, one pixel in 64, and adds each comparison as 0 or 1. Fewer
    // than ten hits allow for a few pixels that happen to have the background colour, while a map
    // without tiles would give thousands.
    for (int y = 0; y < shot.height(); y += 8)
      for (int x = 0; x < shot.width(); x += 8)
        background += shot.pixelColor(x, y) == QColor::fromRgba(0xFFE0E0E0);
    EXPECT_LT(background, 10) << language.toStdString();
    w.grab("home_desktop_tiles_1280x800_" + language);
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
  // Round 36 px buttons, 8 apart, 24 from the right and 146 from the bottom; no tooltip.
  const QRect page = w.page->rect();
  // On the 1280x800 page this puts "out" at x = 1280 - 60 = 1220 and y = 800 - 182 = 618; "in"
  // then stands 44 px higher, at y = 574.
  EXPECT_EQ(out->geometry(), QRect(page.width() - 24 - 36, page.height() - 146 - 36, 36, 36));
  EXPECT_EQ(in->geometry(), out->geometry().translated(0, -36 - 8));
  EXPECT_TRUE(in->toolTip().isEmpty() && out->toolTip().isEmpty());
  // Half a level a click over 300 ms, held at the limits.
  struct Case {
    double from;
    QWidget* button;
    int clicks;
    double to;
  };
  // From 4.8 half a level would give 5.3, so the upper limit of 5.0 takes over. The case with two
  // clicks shows that a further click at the limit leaves the zoom where it is.
  for (const Case& c : {Case{3.0, in, 1, 3.5}, Case{3.0, out, 1, 2.5}, Case{4.8, in, 1, 5.0}, Case{4.8, in, 2, 5.0}}) {
    // Every case starts from an absolute zoom at the present centre, so no case depends on where
    // the one before it ended.
    w.page->map()->move(w.page->map()->center(), c.from);
    for (int i = 0; i < c.clicks; ++i) {
      QTest::mouseClick(c.button, Qt::LeftButton, {}, c.button->rect().center());
      // The animation's frames come from timers: wait for them, not for a time.
      EXPECT_TRUE(test::pumpUntil([&] { return w.page->map()->zoom() != c.from; }, 5000)) << "on its way";
      // Waits until the animation has reached its goal, so that the next click starts from a
      // camera at rest. A timeout is not checked here, because the comparison after the loop fails
      // for it with the case's numbers.
      test::pumpUntil([&] { return std::abs(w.page->map()->zoom() - c.to) < 1e-9; }, 5000);
    }
    EXPECT_NEAR(w.page->map()->zoom(), c.to, 1e-9) << c.from << " x" << c.clicks;
  }
  w.page->resize(959, 800);
  EXPECT_FALSE(in->isVisible()) << "the narrow layout has no zoom buttons";
}

TEST(HomePageTest, TheLoadingCardButtonCarriesTheTitle) {
  HomeWorld w;
  w.world.container->read(connectionControllerProvider.notifier());
  // The card sits on the stack with the window as its parent. Declared after the world, it is
  // destroyed first and takes itself off the window's child list, so the window does not delete it
  // a second time.
  ConnectionCard card(*w.world.container, &w.window);
  card.show();
  test::settle();
  // Connecting: a busy button that still says what is going on.
  w.singbox->answerAtOnce = false;
  // With the tunnel's answers held back, the connect stays in its loading state until
  // releaseWaiting, so the busy look can be read without racing the controller.
  w.page->markers()->connectGroup(0);
  test::settle();
  ASSERT_EQ(card.content().action, ConnectionHeaderAction::loading);
  EXPECT_EQ(card.content().title, "Connecting");
  // The dots take the label's place; assistive technologies read the title.
  EXPECT_EQ(card.button()->qeltParams().text, "");
  EXPECT_TRUE(card.button()->qeltParams().isLoading);
  EXPECT_EQ(card.button()->accessibleName(), "Connecting");
  EXPECT_EQ(card.button()->width(), 91);
  // The held call is let go before the world is torn down, so the connect does not remain
  // suspended on an answer.
  w.singbox->releaseWaiting();
}

TEST(HomePageTest, PicturesInSimplifiedChinese) {
  HomeWorld w(true, AppLocale::zhHans);
  // The expected label comes from the same translation table as the page's, so the check is that
  // the Chinese table is in use, not how a translator worded it.
  EXPECT_EQ(w.page->card()->content().buttonText, buildTranslations(AppLocale::zhHans)->text("pages.home.buttonDrawer.disconnected.button"));
  w.grab("home_desktop_1280x800_zh_hans");
  w.window.resize(420, 860);
  w.page->resize(420, 860);
  w.grab("home_narrow_420x860_zh_hans");
}

TEST(HomePageTest, PanningMovesMarkersWithTheMapAndTheLevelFollowsTheZoom) {
  HomeWorld w;
  const int us = w.marker("US");
  ASSERT_GE(us, 0);
  const QPoint before = w.page->markers()->markerRect(us).center();
  // The drag goes from (600, 400) to (500, 380), so the map's content should travel 100 px left
  // and 20 px up.
  QTest::mousePress(w.page->map(), Qt::LeftButton, {}, {600, 400});
  QTest::mouseMove(w.page->map(), {500, 380});
  QTest::mouseRelease(w.page->map(), Qt::LeftButton, {}, {500, 380});
  // What remains after the expected shift is taken off: the old centre minus (100, 20) is where
  // the marker should be now. Up to 2 px in all are left for rounding on the two axes.
  const QPoint moved = w.page->markers()->markerRect(us).center() - (before - QPoint(100, 20));
  EXPECT_LE(moved.manhattanLength(), 2) << "markers follow the drag";
  EXPECT_EQ(w.page->markers()->level(), MarkerLevel::country);
  // At 3.51 the city level applies, while 3.4 counts as country level further down; the zoom the
  // page opened with was still in the country range after the drag.
  w.moveCamera(w.page->map()->center(), 3.51);
  EXPECT_EQ(w.page->markers()->level(), MarkerLevel::city);
}

TEST(HomePageTest, ConnectingFromAMarkerAsksTheQuotaAndSkipsGreyGroupsAndSignedOut) {
  {
    HomeWorld w;
    w.quota->block = true;
    // The whole connection state is kept and compared as a value, so even a brief loading state
    // that did not return to the same content would show up as a difference.
    const auto before = w.world.container->read(connectionControllerProvider);
    w.page->markers()->connectGroup(1);  // JP, blocked by the quota
    test::settle();
    EXPECT_EQ(w.quota->checks, 1);
    EXPECT_EQ(w.world.container->read(connectionControllerProvider), before) << "nothing connects";
    // The count stays at one because a grey group is turned away before the quota is asked. The
    // user gets a toast in place of a connection.
    w.page->markers()->connectGroup(2);  // DE is grey
    test::settle();
    EXPECT_EQ(w.quota->checks, 1);
    EXPECT_EQ(w.world.recorder->toastTexts().back(), "Regional servers busy. Try another region.");
  }
  {
    // A separate signed-out world is needed, as the sign-in state is fixed when the world is
    // built. The count of zero shows that sign-in is tested ahead of the quota.
    HomeWorld w(false);
    w.page->markers()->connectGroup(1);
    test::settle();
    EXPECT_EQ(w.quota->checks, 0) << "signed out goes to sign-up first";
  }
}

TEST(HomePageTest, ADoubleClickOnACountryMarkerConnectsAndTheCardOffersDisconnect) {
  HomeWorld w;
  const int us = w.marker("US");
  ASSERT_GE(us, 0);
  // Two clicks within the double-tap time.
  QTest::mouseClick(w.page->markers(), Qt::LeftButton, {}, w.markerCentre(us));
  // Nothing is pumped between the two clicks, since waiting there could let the double-tap time
  // run out and turn them into two single taps, which would open and close the menu.
  QTest::mouseClick(w.page->markers(), Qt::LeftButton, {}, w.markerCentre(us));
  // The wait's own result is dropped. The expectation after it repeats the condition, so a timeout
  // fails with the list of calls the tunnel did receive.
  test::pumpUntil(
      [&] {
        test::settle();
        return w.singbox->calls.contains("start");
      },
      5000);
  EXPECT_TRUE(w.singbox->calls.contains("start")) << w.singbox->calls.join(",").toStdString();
  // A start call alone does not count as connected: the card follows the tunnel's status stream,
  // so the test has to report the new status itself.
  w.singbox->status.add(CoreStatus::connected);
  test::pumpUntil(
      [&] {
        test::settle();
        return w.page->card()->content().buttonText == "Disconnect";
      },
      5000);
  EXPECT_EQ(w.page->card()->content().buttonText, "Disconnect");
  EXPECT_EQ(w.page->card()->content().title, "USA");
  w.page->markers()->tapGroup(0);
  w.grab("home_desktop_connected_menu_1280x800_en");
}

TEST(HomePageTest, AnOpenMenuStaysThroughAReloadOfItsList) {
  HomeWorld w;
  w.page->markers()->tapGroup(0);  // US, two nodes
  // A QPointer becomes null when its widget is deleted, so the checks below can tell a surviving
  // menu from a destroyed one without touching freed memory.
  QPointer<DesktopLocationMenu> menu = w.page->markers()->locationMenu();
  ASSERT_TRUE(menu);
  // The list loads again and has not answered yet: it still holds the earlier groups.
  w.nodes->countries = StreamController<Result<std::vector<NodeGroup>>>{StreamKind::latestValue};
  // Invalidating makes the provider run again and subscribe to the stream that was just put in. As
  // that stream has had no value yet, the provider stays in its loading state for the rest of the
  // test.
  w.world.container->invalidate(nodeCountryGroupProvider);
  test::settle();
  // Real time passes here so that a close which is posted or delayed, such as a deleteLater, would
  // have happened before the menu is looked at.
  QTest::qWait(20);
  ASSERT_TRUE(w.world.container->read(nodeCountryGroupProvider).isLoading());
  // The marker count falls to zero while the menu remains, so the menu must not be tied to the
  // life of the marker it was opened from.
  EXPECT_EQ(w.page->markers()->markerCount(), 0) << "the markers draw nothing meanwhile";
  EXPECT_EQ(w.page->markers()->locationMenu(), menu.data());
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->isVisible());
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
  // The menu's rows are 56 px high, so two of them take 112 px of the 136 and the other 24 px
  // belong to the card around them.
  EXPECT_EQ(menu->height(), 136);
  auto* box = menu->findChild<QWidget*>("desktop_location_menu");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size(), QSize(250, 136));
  w.grab("home_desktop_menu_1280x800_en");
  // A second tap on the same group is a toggle: it closes the menu and clears the page's expanded
  // country, and the two must change together.
  w.page->markers()->tapGroup(0);
  EXPECT_FALSE(w.page->markers()->locationMenu());
  EXPECT_FALSE(w.page->expandedLocation());
  // With a single node there is nothing to choose on the map, so the tap sets the country filter
  // for the node list and leaves the expanded country empty.
  w.page->markers()->tapGroup(1);  // JP, one node: the node list, filtered
  EXPECT_FALSE(w.page->expandedLocation());
  EXPECT_EQ(w.world.container->read(countryFilterProvider), std::optional<QString>("JP"));
}

// The rows of the server pane, top to bottom.
QStringList paneRows(HomePage* page) {
  QStringList names;
  // The prefix also matches the title and subtitle labels inside a row, because their object names
  // extend the row's own. They are dropped in the loop below.
  QList<QWidget*> rows = page->serverPane()->findChildren<QWidget*>(QRegularExpression("^desktop_server_row\\."));
  // findChildren follows the widget tree, not the screen, so the rows are sorted by their y
  // position. Rows may have different parents, hence the mapping into the page's coordinates
  // before comparing.
  std::sort(rows.begin(), rows.end(), [page](QWidget* a, QWidget* b) {
    return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
  });
  for (QWidget* r : rows) {
    const QString name = r->objectName();
    // isVisibleTo asks whether the row would show if the page did, so rows of a closed group are
    // left out without depending on whether the page itself is on screen.
    if (!r->isVisibleTo(page) || name.endsWith(".title") || name.endsWith(".subtitle")) continue;
    // Only the prefix is cut off, so "desktop_server_row.node.21" is returned as "node.21" and a
    // country row as its displayed name.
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
  // A failed ASSERT returns from this helper only; the calling test carries on with its next line,
  // so the callers check the outcome themselves.
  ASSERT_TRUE(r) << row.toStdString();
  QTest::mouseClick(r, Qt::LeftButton, {}, r->rect().center());
  test::settle();
}

TEST(DesktopServerPaneTest, CountriesInStoredOrderOpenInPlaceAndFollowTheMapMenu) {
  HomeWorld w;
  HomePage* page = w.page;
  ASSERT_TRUE(page->serverPane()->isVisible());
  // The pane is 250 px wide and the map starts at 274, which leaves 24 px for the space around the
  // pane. Later position checks add their margins to this 274.
  EXPECT_EQ(page->serverPane()->width(), 250);
  EXPECT_EQ(page->map()->geometry().left(), 274);
  // US-1, JP-1, US-2, DE-1: the US group takes the place of its first node.
  EXPECT_EQ(paneRows(page), (QStringList{"USA", "Japan", "Germany"}));
  EXPECT_EQ(rowText(page, "USA", "subtitle"), "2 nodes");
  // An expansion control exists only where there is more than one node to show. Note the keys:
  // expansion and flag widgets are named by country code, country rows by the name in the
  // interface language.
  EXPECT_TRUE(page->serverPane()->findChild<QWidget*>("desktop_server_expansion.US"));
  EXPECT_FALSE(page->serverPane()->findChild<QWidget*>("desktop_server_expansion.JP"));
  EXPECT_TRUE(page->serverPane()->findChild<QWidget*>("desktop_server_flag.JP"));
  // Opening a country opens its menu on the map too; a second click closes both.
  clickRow(page, "USA");
  // An opened group puts its nodes directly beneath its own row and leaves the other countries in
  // place. Node rows are keyed by node id, so both US nodes can be told apart although they carry
  // the same title.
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
  // The key goes to the row itself, so this also checks that the row can act on the keyboard and
  // not just on the pointer. The group was open, so Enter closes it.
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
    // The first click on Japan is stopped by the quota and the second, with the block lifted, goes
    // through. That the first one asked once and started nothing shows the quota standing between
    // the click and the tunnel.
    w.quota->block = true;
    clickRow(w.page, "Japan");
    EXPECT_EQ(w.quota->checks, 1);
    EXPECT_FALSE(w.singbox->calls.contains("start"));
    w.quota->block = false;
    clickRow(w.page, "Japan");
    test::pumpUntil(
        [&] {
          test::settle();
          return w.singbox->calls.contains("start");
        },
        5000);
    EXPECT_TRUE(w.singbox->calls.contains("start")) << w.singbox->calls.join(",").toStdString();
    w.singbox->status.add(CoreStatus::connected);
    test::pumpUntil(
        [&] {
          test::settle();
          // The connected sign is a widget that exists only in the connected group, so the wait
          // looks for it to be created and the check after it makes sure US did not get one too.
          return w.page->serverPane()->findChild<QWidget*>("desktop_server_group_connected.JP") != nullptr;
        },
        5000);
    EXPECT_TRUE(w.page->serverPane()->findChild<QWidget*>("desktop_server_group_connected.JP"));
    EXPECT_FALSE(w.page->serverPane()->findChild<QWidget*>("desktop_server_group_connected.US"));
    w.grab("home_desktop_server_pane_connected_1280x800_en");
  }
  {
    HomeWorld w(false);
    // Japan has one node, so a click is a connect and is turned away for want of a sign-in. The
    // USA click below only unfolds a group, which needs no account.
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
  // Tag descriptions are joined by one space in the order of the tags; a node without tags has an
  // empty subtitle, not a placeholder.
  EXPECT_EQ(nodeSubtitle(a), tagDescription(NodeTag::netflix) + " " + tagDescription(NodeTag::chatGpt));
  EXPECT_EQ(nodeSubtitle(b), "");
  struct Case {
    std::vector<NodeStatusColor> colours;
    NodeStatusColor best;
  };
  // Green ranks above yellow and yellow above grey, so a group is grey only when all its nodes
  // are. One usable node is enough to make the whole group worth a click.
  for (const Case& c : {Case{{NodeStatusColor::grey, NodeStatusColor::yellow}, NodeStatusColor::yellow},
                        Case{{NodeStatusColor::grey, NodeStatusColor::grey}, NodeStatusColor::grey},
                        Case{{NodeStatusColor::yellow, NodeStatusColor::green}, NodeStatusColor::green}}) {
    std::vector<NodeModel> nodes;
    // The growing size gives the nodes ids 50, 51 and so on, so no two nodes of a case share an
    // id.
    for (NodeStatusColor colour : c.colours) nodes.push_back(test::tokyo(50 + int(nodes.size()), colour));
    EXPECT_EQ(bestNodeStatus(nodes), c.best);
  }
  // Country codes are matched without regard to case, as "us" and "JP" are both known.
  EXPECT_TRUE(CountryFlag::hasFlag("us"));
  EXPECT_TRUE(CountryFlag::hasFlag("JP"));
  // The rejected codes are the empty one, a well-formed one without a flag, one that looks like a
  // path, one too short, one too long and one with a digit.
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
  test::pumpUntil(
      [&] {
        test::settle();
        return !w.quota->statusChecks.empty();
      },
      5000);
  // The whole list is compared, so this checks the number of calls and the user id they were made
  // with at once.
  ASSERT_EQ(w.quota->statusChecks, std::vector<std::int64_t>{42});
  // Crossing into the narrow layout makes the page lay itself out anew while the user stays the
  // same, which must not count as an arrival.
  w.page->resize(959, 800);
  test::settle();
  EXPECT_EQ(w.quota->statusChecks.size(), 1u);

  // An empty optional makes the user's load fail, and without a user there is no id to ask about.
  HomeWorld failed(true, AppLocale::en, {},
                   {userControllerProvider.overrideWith([] { return std::make_shared<FixedUserController>(std::nullopt); })});
  EXPECT_TRUE(failed.quota->statusChecks.empty());
}

// A user controller whose next load gives whatever user the test put in.
class SwappableUser : public UserController {
 public:
  explicit SwappableUser(std::shared_ptr<UserModel> user) : user_(std::move(user)) {}
  // The model is copied out each time build runs, so a change made by the test stays unseen until
  // the provider is invalidated. The pointer must not be null.
  QCoro::Task<UserModel> build() override { co_return *user_; }

 private:
  std::shared_ptr<UserModel> user_;
};

TEST(HomePageTest, AnotherUserGetsItsOwnQuotaCheckAndTheSameUserNone) {
  auto user = std::make_shared<UserModel>();
  user->id = 42;
  user->currentDeviceStatus = DeviceStatus::quotaExceeded;
  HomeWorld w(
      true, AppLocale::en, {},
      {userControllerProvider.overrideWith([user] { return std::make_shared<SwappableUser>(user); })});
  test::pumpUntil(
      [&] {
        test::settle();
        return !w.quota->statusChecks.empty();
      },
      5000);
  ASSERT_EQ(w.quota->statusChecks, std::vector<std::int64_t>{42});
  // Until the page holds the reloaded user; its check runs after that frame.
  const auto reload = [&] {
    w.world.container->invalidate(userControllerProvider);
    // A few rounds of real time come first, so that the page has been given the chance to start a
    // check it should not make.
    for (int i = 0; i < 5; ++i) {
      test::settle();
      QTest::qWait(5);
    }
    test::pumpUntil(
        [&] {
          test::settle();
          const auto v = w.world.container->read(userControllerProvider);
          // The name is compared along with the id, because the renamed user keeps id 42 and the
          // earlier value would otherwise pass for the reloaded one.
          return !v.isLoading() && v.valueOrNull() && v.valueOrNull()->id == user->id &&
                 v.valueOrNull()->username == user->username;
        },
        5000);
    test::settle();
  };
  user->username = QStringLiteral("renamed");
  reload();
  EXPECT_EQ(w.quota->statusChecks, std::vector<std::int64_t>{42}) << "the same id is not a change of user";
  // Now the id itself changes, so a second check is added behind the first: the page remembers
  // which user it last asked for, not merely that it has asked.
  user->id = 43;
  reload();
  EXPECT_EQ(w.quota->statusChecks, (std::vector<std::int64_t>{42, 43}));
}

// The welcome sheet opens over the first home frame of a signed-out first
// run, and only then; the same page shown again does not open it twice.
TEST(HomePageTest, TheOnboardingSheetOpensOnceForASignedOutFirstRun) {
  const struct Case {
    const char* label;
    bool signedIn;
    bool shownBefore;
    bool opens;
  } cases[] = {
      {"signed out, fresh install", false, false, true},
      {"signed in", true, false, false},
      {"signed out, shown before", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RouterConfig config;
    // The real route table is used with blank pages, so the locations checked below are the
    // application's own while no other screen has to be built.
    config.table = appRouteTable();
    config.pageBuilder = [](const RouterState&) -> QWidget* { return new QWidget(); };
    config.windowWidth = [] { return 1280; };
    auto router = std::make_shared<Router>(std::move(config));
    router->view();
    const bool shownBefore = c.shownBefore;
    HomeWorld w(c.signedIn, AppLocale::en,
                [shownBefore](ProviderContainer& container) {
                  // The sign-in state is loaded to the end before the page is built. If it were
                  // still loading at the first frame, that frame could not tell a signed-out user
                  // from one not yet known.
                  test::runTask(readFuture(container, authNotifierProvider));
                  if (shownBefore)
                    test::runTask(container.read(Preferences::onboardingShown.notifier())->update(true));
                },
                {routerProvider.overrideWith([router](Ref) { return router; })});
    // Where the sheet should open, the wait ends as soon as it does, so 3 seconds is just an upper
    // bound. Where it should not, the wait always runs its full length, so it is kept to 200 ms.
    test::pumpUntil([&] { return router->currentLocation() == "/OnboardingBottomSheet"; },
                    c.opens ? 3000 : 200);
    EXPECT_EQ(router->currentLocation(), c.opens ? "/OnboardingBottomSheet" : "/Home");
    if (!c.opens) continue;
    router->pop();
    w.page->hide();
    w.page->show();
    // The condition is never true, so this simply keeps events running for 100 ms, time enough for
    // a sheet opened by the second show to appear.
    test::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(router->currentLocation(), "/Home");
  }
}

TEST(DesktopServerPaneTest, UnlockBenefitsOnlyForASignedInUserWithoutMembership) {
  struct Case {
    const char* name;
    bool signedIn;
    std::optional<std::optional<LineType>> line;  // none: the user failed to load
    bool shown;
  };
  // The two optional levels mean different things. An empty std::optional<LineType> fills the
  // outer level and says that the user loaded without a membership; std::nullopt leaves the outer
  // level empty, so no user is made at all.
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
      // Reached only when the outer level is filled. The inner optional is passed on as it is, so
      // an empty one becomes a user without a membership line.
      user->currMembershipLineType = *c.line;
    }
    HomeWorld w(c.signedIn, AppLocale::en, {},
                {userControllerProvider.overrideWith([user] { return std::make_shared<FixedUserController>(user); })});
    EXPECT_EQ(w.page->unlockBenefitsButton()->isVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(w.page->unlockBenefitsButton()->accessibleName(), "Unlock benefits");
      // The map begins at x = 274 and the button keeps 24 px from its left and top edges, which
      // gives (298, 24).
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
  // Connect and retry look primary and disconnect secondary. While loading, the status decides:
  // disconnecting gives the secondary loading look, whereas connecting, or no status at all, gives
  // the primary one. A missing status must therefore be accepted.
  for (const Case& c : {Case{A::connect, CoreStatus::disconnected, V::primary}, Case{A::retry, std::nullopt, V::primary},
                        Case{A::disconnect, CoreStatus::connected, V::secondary},
                        Case{A::loading, CoreStatus::connecting, V::primaryLoading},
                        Case{A::loading, std::nullopt, V::primaryLoading},
                        Case{A::loading, CoreStatus::disconnecting, V::secondaryLoading}})
    EXPECT_EQ(connectionButtonVisual(c.action, c.status), c.visual) << int(c.action);

  HomeWorld w;
  ConnectionCard* card = w.page->card();
  ASSERT_TRUE(card->isVisible());
  // With the map at 274 and margins of 24, the card lies at x = 298 and y = 664, is 1280 - 322 =
  // 958 px wide and 112 px high, and so ends 24 px above the page's bottom edge.
  EXPECT_EQ(card->geometry(), QRect(274 + 24, 800 - 24 - 112, 1280 - 274 - 48, 112));
  EXPECT_TRUE(card->findChild<QWidget*>("desktop_connection_illustration")->isVisible());
  QeltButton* button = card->button();
  EXPECT_EQ(button->objectName(), "desktop_connection_action");
  EXPECT_EQ(card->visual(), V::primary);
  EXPECT_EQ(button->width(), 88);
  EXPECT_EQ(button->qeltParams().text, "Connect");
  EXPECT_EQ(button->qeltParams().backgroundColor, ui::argb(0xFF5131E8));
  EXPECT_EQ(button->accessibleName(), "Connect");
  w.page->resize(900, 800);
  test::settle();
  EXPECT_FALSE(card->isVisible()) << "the narrow layout's sheet header stands in for the card";
}

TEST(DesktopSplitTunnelingReminderTest, ShownWhileConnectedUntilClosedWhereSplitTunnellingIsOffered) {
  for (bool available : {true, false}) {
    SCOPED_TRACE(available ? "offered" : "not offered");
    // The override replaces the platform's answer, so both outcomes can be tested on whichever
    // system the tests run.
    HomeWorld w(true, AppLocale::en, {}, {splitTunnelingAvailableProvider.overrideWithValue(available)});
    DesktopSplitTunnelingReminder* reminder = w.page->splitTunnelingReminder();
    EXPECT_FALSE(reminder->isVisible()) << "disconnected";
    // The status reaches the controller, then the reminder follows it
    // (shown: what the reminder should then be).
    auto connectedState = [&](CoreStatus status, bool shown) {
      w.singbox->status.add(status);
      // Thirty rounds of at least 5 ms pass before the condition is looked at. In the steps where
      // the reminder should stay hidden the condition may hold from the outset, and a late
      // appearance would be missed without this time.
      for (int i = 0; i < 30; ++i) {
        test::settle();
        QTest::qWait(5);
      }
      test::pumpUntil(
          [&] {
            test::settle();
            const auto v = w.world.container->read(connectionControllerProvider);
            return !v.isLoading() && v.valueOrNull() && v.valueOrNull()->connectionStatus == status &&
                   reminder->isVisible() == shown;
          },
          5000);
    };
    connectedState(CoreStatus::connected, available);
    EXPECT_EQ(reminder->isVisible(), available);
    if (!available) continue;
    // The reminder's top is at 800 - 174 = 626, above the connection card, whose top is at 664,
    // and on the same left margin of 298.
    EXPECT_EQ(reminder->geometry().topLeft(), QPoint(274 + 24, 800 - 134 - 40));
    EXPECT_LE(reminder->width(), 430);
    EXPECT_EQ(reminder->findChild<AppText*>("desktop_split_tunneling_reminder.question")->text(),
              "Need domains or IPs to bypass VPN?");
    w.grab("home_desktop_split_tunneling_reminder_1280x800_en");
    connectedState(CoreStatus::disconnected, false);
    EXPECT_FALSE(reminder->isVisible()) << "it goes with the connection";
    connectedState(CoreStatus::connected, true);
    EXPECT_TRUE(reminder->isVisible()) << "and comes back with it";
    // Hiding and closing are different states: the disconnect above hid the reminder and the next
    // connect brought it back, but after this click neither a repeated status nor a new connection
    // may do so.
    auto* close = reminder->findChild<QWidget*>("desktop_split_tunneling_reminder.close");
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    connectedState(CoreStatus::connected, false);
    EXPECT_FALSE(reminder->isVisible());
    connectedState(CoreStatus::disconnected, false);
    connectedState(CoreStatus::connected, false);
    EXPECT_FALSE(reminder->isVisible()) << "closed stays closed";
  }
}

// Gives fixed application details in which the environment is the one thing that varies, so a
// difference between the cases below can come only from it or from the stored flag.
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
  // Both conditions are needed. The last case shows that a stored unlock flag counts for nothing
  // in the production environment.
  for (const Case& c : {Case{"dev, unlocked", Environment::dev, true, true},
                        Case{"dev, locked", Environment::dev, false, false},
                        Case{"prod, unlocked flag stored", Environment::prod, true, false}}) {
    SCOPED_TRACE(c.name);
    const Environment env = c.environment;
    HomeWorld w(true, AppLocale::en,
                [&c](ProviderContainer& container) {
                  // The application details are loaded before the page is built, so the gate can
                  // be decided at the first look and the visibility check needs no waiting.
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
    // The same widget serves both layouts, so this pointer stays valid through the resize below.
    // Only its object name, size and shadow change there.
    auto* button = dynamic_cast<QeltButton*>(entry);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->qeltParams().size, ButtonSize::medium);
    EXPECT_EQ(entry->height(), 36);
    EXPECT_EQ(entry->graphicsEffect(), nullptr);
    w.grab("home_desktop_feature_test_1280x800_en");
    w.page->resize(420, 860);
    test::settle();
    EXPECT_EQ(entry->objectName(), "feature_test_entry_button");
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(button->qeltParams().size, ButtonSize::mini);
    EXPECT_EQ(entry->height(), entry->sizeHint().height()) << "its own height";
    EXPECT_NE(dynamic_cast<QGraphicsDropShadowEffect*>(entry->graphicsEffect()), nullptr) << "a faint shadow";
    w.grab("home_narrow_feature_test_420x860_en");
  }
}

TEST(GlobalModeButtonTest, TheOtherSegmentSwitchesOnceASecondAndTheSelectedOneDoesNothing) {
  FakeClock clock;  // outlives the page: the switch's throttle runs on it
  HomeWorld w;
  // The page is built again on the test's clock, so the switch is looked up from w.page only after
  // this call.
  w.rebuildPageOn(clock);
  test::settle();
  GlobalModeButton* mode = w.page->modeSwitch();
  ASSERT_TRUE(mode && mode->isVisible());
  // QRect::right() gives the last pixel inside the rectangle, one less than left plus width, hence
  // the extra 1: a 24 px margin puts it at 1255.
  EXPECT_EQ(mode->geometry().right(), 1280 - 24 - 1);
  EXPECT_EQ(mode->geometry().top(), 24);
  auto items = mode->control()->items();
  ASSERT_EQ(items.size(), 2);
  EXPECT_FALSE(mode->showsGlobal());
  // toasts: how many there are once the switch has answered.
  auto tap = [&](int i, qsizetype toasts) {
    QTest::mouseClick(items[i], Qt::LeftButton, {}, items[i]->rect().center());
    // Ten rounds pass before the toasts are counted. For a tap that should do nothing the count is
    // right from the start, so the wait below would end at once and miss a toast that comes late.
    for (int k = 0; k < 10; ++k) {
      test::settle();
      QTest::qWait(5);
    }
    test::pumpUntil(
        [&] {
          test::settle();
          return w.world.recorder->toastTexts().size() == toasts;
        },
        5000);
    // The segments are fetched again after each tap, so the next one does not click on a pointer
    // from before the control was updated.
    items = mode->control()->items();
  };
  const auto toastsBefore = w.world.recorder->toastTexts().size();
  tap(0, toastsBefore);  // the selected one
  EXPECT_EQ(w.world.recorder->toastTexts().size(), toastsBefore);
  // One millisecond more than the throttle's second, so the next tap is accepted whether or not
  // the tap on the selected segment counted.
  clock.advance(Milliseconds(1001));
  tap(1, toastsBefore + 1);
  EXPECT_TRUE(mode->showsGlobal());
  ASSERT_EQ(w.world.recorder->toastTexts().size(), toastsBefore + 1);
  EXPECT_EQ(w.world.recorder->toastTexts().back(), "Switched to global mode");
  clock.advance(Milliseconds(999));
  tap(0, toastsBefore + 1);  // within the second: dropped
  EXPECT_TRUE(mode->showsGlobal());
  // This tap comes 999 + 2 = 1001 ms after the last accepted one but only 2 ms after the dropped
  // one. It must succeed, so a dropped tap does not start the second again.
  clock.advance(Milliseconds(2));
  tap(0, toastsBefore + 2);
  EXPECT_FALSE(mode->showsGlobal());
  EXPECT_EQ(w.world.recorder->toastTexts().back(), "Switched to smart mode");
  w.grab("home_desktop_mode_switch_1280x800_en");
}

// The markers layer paints its markers; each still acts as a button.
TEST(MarkersLayerTest, ScreenReadersFindEachMarkerByNameAndCanPressIt) {
  HomeWorld w;
  QeltMarkersLayer* layer = w.page->markers();
  QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(layer);
  ASSERT_TRUE(a11y);
  QStringList names;
  for (int i = 0; i < layer->markerCount(); ++i) {
    // These children have no widgets of their own; the layer's accessible interface supplies them
    // by marker index, so child i must always stand for marker i.
    QAccessibleInterface* marker = a11y->child(i);
    ASSERT_TRUE(marker) << i;
    names << marker->text(QAccessible::Name);
    EXPECT_EQ(marker->role(), QAccessible::Button);
    EXPECT_EQ(marker->text(QAccessible::Description), layer->markerKey(i));
    // A marker that is not shown remains in the list and is flagged as invisible. Taking it out
    // would shift the indexes of those after it.
    EXPECT_EQ(marker->state().invisible, !layer->isMarkerShown(i)) << i;
    EXPECT_EQ(marker->parent(), a11y);
    EXPECT_EQ(a11y->indexOfChild(marker), i);
    if (layer->isMarkerShown(i)) {
      const QRect r = layer->markerButtonRect(i).toAlignedRect();
      // Accessibility rectangles are in screen coordinates, so the layer's own rectangle is mapped
      // to the screen. The fractional rectangle is first widened to whole pixels.
      EXPECT_EQ(marker->rect(), QRect(layer->mapToGlobal(r.topLeft()), r.size()));
      // The hit test must lead back to the very same interface object, so the layer has to keep
      // one per marker and not make a new one for each query.
      EXPECT_EQ(a11y->childAt(marker->rect().center().x(), marker->rect().center().y()), marker);
    }
  }
  EXPECT_EQ(names, QStringList({"USA", "Japan", "Germany"})) << "country names in the interface language";
  // The location menu is a real widget: it follows the markers among the children.
  const int us = w.marker("US");
  // The press action takes the same path as a tap: US has two nodes, so it opens the menu and sets
  // the expanded country.
  a11y->child(us)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(w.page->expandedLocation());
  EXPECT_EQ(w.page->expandedLocation()->country, "US");
  ASSERT_TRUE(layer->locationMenu());
  EXPECT_EQ(a11y->childCount(), layer->markerCount() + 1);
  EXPECT_EQ(a11y->child(layer->markerCount())->object(), layer->locationMenu());
}

TEST(MarkersLayerTest, TabMovesBetweenShownMarkersAndEnterOrSpaceTaps) {
  HomeWorld w;
  QeltMarkersLayer* layer = w.page->markers();
  w.window.activateWindow();
  // A widget has keyboard focus only while its window is active, so without this wait the focus
  // checks below could fail for reasons outside the layer.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  std::vector<int> shown;
  // Collects the markers that lie on the visible map, in index order. Tab visits just these, so
  // the expected stops are taken from here and not assumed to be 0, 1 and 2.
  for (int i = 0; i < layer->markerCount(); ++i)
    if (layer->isMarkerShown(i)) shown.push_back(i);
  ASSERT_GE(shown.size(), 2u);
  layer->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(layer->hasFocus());
  EXPECT_EQ(layer->focusedMarker(), shown[0]);
  QTest::keyClick(layer, Qt::Key_Tab);
  EXPECT_EQ(layer->focusedMarker(), shown[1]) << "markers off the map are passed over";
  EXPECT_TRUE(layer->hasFocus());
  QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(layer);
  // The accessible side is checked after the Tab as well, both from the marker's own state and
  // from its parent, since a screen reader may ask either.
  EXPECT_TRUE(a11y->child(shown[1])->state().focused);
  EXPECT_EQ(a11y->focusChild(), a11y->child(shown[1]));
  QTest::keyClick(layer, Qt::Key_Backtab);
  EXPECT_EQ(layer->focusedMarker(), shown[0]);
  struct Case {
    Qt::Key key;
    const char* country;
    std::function<bool(HomeWorld&)> done;
  };
  // The cases stand in marker order because the loop below only tabs forward. US opens its menu,
  // while DE is grey and answers with the busy toast.
  const Case cases[] = {
      {Qt::Key_Return, "US", [](HomeWorld& w) { return w.page->expandedLocation().has_value(); }},
      {Qt::Key_Space, "DE",
       [](HomeWorld& w) {
         // The list is tested for being empty first, since back() must not be called on an empty
         // list.
         return !w.world.recorder->toastTexts().isEmpty() &&
                w.world.recorder->toastTexts().back() == "Regional servers busy. Try another region.";
       }},
  };
  for (const Case& c : cases) {
    while (layer->markerKey(layer->focusedMarker()) != QString("marker.") + c.country) {
      const int before = layer->focusedMarker();
      QTest::keyClick(layer, Qt::Key_Tab);
      // If Tab moved nothing, the loop would never end; a focus that stays put fails the test
      // here.
      ASSERT_NE(layer->focusedMarker(), before) << c.country;
    }
    QTest::keyClick(layer, c.key);
    EXPECT_TRUE(c.done(w)) << c.country;
  }
  // Past the last marker Tab leaves the layer.
  for (int i = 0; i < layer->markerCount() && layer->hasFocus(); ++i) QTest::keyClick(layer, Qt::Key_Tab);
  EXPECT_FALSE(layer->hasFocus());
}

TEST(MarkersLayerTest, HoverPressAndLongPressOnAMarkerTheMapGetsTheRest) {
  HomeWorld w;
  QeltMarkersLayer* layer = w.page->markers();
  const int us = w.marker("US");
  const QPoint at = w.markerCentre(us);
  QTest::mouseMove(layer, at);
  EXPECT_EQ(layer->markerLook(us).interaction, MarkerInteraction::hovered);
  EXPECT_EQ(layer->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(layer->isLookBlending(us)) << "animations are off here";
  // Sixty pixels below the centre is clear of the marker, so the hover must end there. The same
  // spot is used later as "off the markers".
  QTest::mouseMove(layer, at + QPoint(0, 60));
  EXPECT_EQ(layer->markerLook(us).interaction, MarkerInteraction::none);
  // With animations on, a look change blends over the interaction time.
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  QTest::mouseMove(layer, at);
  EXPECT_TRUE(layer->isLookBlending(us));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !layer->isLookBlending(us); }, 5000));
  QTest::mouseMove(layer, at + QPoint(0, 60));
  // The setting belongs to a process-wide singleton, so it is put back before the checks that
  // follow, which expect looks and positions to change at once.
  ui::ZorvaThemeHost::instance().setDisableAnimations(true);
  EXPECT_EQ(layer->cursor().shape(), Qt::OpenHandCursor) << "the map's hand again";
  // Off the markers a double click reaches the map, which zooms in.
  const double zoom = w.page->map()->zoom();
  QTest::mouseDClick(layer, Qt::LeftButton, {}, at + QPoint(0, 60));
  QTest::mouseRelease(layer, Qt::LeftButton, {}, at + QPoint(0, 60));  // the map zooms on the release
  // The zoom runs as an animation; the markers stand still once it ends.
  test::pumpUntil([&] { return w.page->map()->zoom() > zoom && !w.page->map()->isMoving(); }, 5000);
  EXPECT_GT(w.page->map()->zoom(), zoom);
  // A long press connects at once.
  const QPoint now = w.markerCentre(us);
  // The centre was read again because the zoom has moved the marker. The button then stays down
  // through the wait below, as a release would end the long press before it counts.
  QTest::mousePress(layer, Qt::LeftButton, {}, now);
  EXPECT_EQ(layer->markerLook(us).interaction, MarkerInteraction::pressed);
  // The limit is the long-press time plus 5 seconds of slack, so a change to that constant does
  // not need a change here.
  test::pumpUntil(
      [&] {
        test::settle();
        return w.singbox->calls.contains("start");
      },
      QeltMarkersLayer::kLongPress.count() + 5000);
  EXPECT_TRUE(w.singbox->calls.contains("start")) << w.singbox->calls.join(",").toStdString();
  QTest::mouseRelease(layer, Qt::LeftButton, {}, now);
  EXPECT_EQ(layer->markerLook(us).interaction, MarkerInteraction::none);
  EXPECT_FALSE(w.page->expandedLocation()) << "a long press is no tap";
}

TEST(MarkersLayerTest, EachMarkerEntersFromItsDelayToTheEndOfTheRun) {
  const QEasingCurve back(QEasingCurve::OutBack);
  struct Case {
    int index;
    double ms;
    double progress;
  };
  // The run lasts 600 ms and a marker's delay is 20 ms times its index, at most 150. Index 7 waits
  // 140 ms and is halfway at 140 + 460 / 2 = 370; index 8 would wait 160, is held at 150 and is
  // halfway at 375. All of them end together at 600, and later times stay at 1.
  const Case cases[] = {
      {0, 0, 0},     {0, 300, back.valueForProgress(0.5)},
      {3, 60, 0},    {3, 330, back.valueForProgress(0.5)},
      {7, 140, 0},   {7, 370, back.valueForProgress(0.5)},
      {8, 150, 0},   {8, 375, back.valueForProgress(0.5)},
      {40, 150, 0},  {40, 600, 1},
      {8, 600, 1},   {0, 700, 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(QeltMarkersLayer::entryProgress(c.index, c.ms), c.progress, 1e-9) << c.index << " at " << c.ms;
  EXPECT_GT(QeltMarkersLayer::entryProgress(7, 141), 0) << "index 7 starts at 140 ms";
  // The curve passes 1 before it settles, so entry progress must not be clamped to 1 and a marker
  // may be drawn slightly too large for a moment.
  EXPECT_GT(back.valueForProgress(0.5), 1) << "it overshoots on the way";
}

TEST(MarkersLayerTest, ACountryOpenedOverCityMarkersGetsItsMenuAtTheCountrysPoint) {
  HomeWorld w;
  const NodeModel sf = at(21, "US", 37.7, -122.4), ny = at(22, "US", 40.7, -74.0);
  w.nodes->cities.add(Success(std::vector<NodeGroup>{
      NodeGroup::city({"San Francisco", {37.7, -122.4}, "US", {sf}, NodeStatusColor::green}),
      NodeGroup::city({"New York", {40.7, -74.0}, "US", {ny}, NodeStatusColor::green}),
  }));
  // Zoom 3.8 is in the city range, so the markers on the map are the two cities and none of them
  // stands at the country's own point.
  w.moveCamera({39, -98}, 3.8);
  QeltMarkersLayer* layer = w.page->markers();
  ASSERT_EQ(layer->level(), MarkerLevel::city);
  ASSERT_EQ(layer->markerCount(), 2);
  w.page->setExpandedDesktopCountry(QString("US"));
  DesktopLocationMenu* menu = layer->locationMenu();
  ASSERT_TRUE(menu) << "the country's group, not a city marker";
  EXPECT_EQ(menu->objectName(), "desktop_location_menu_marker.US");
  const QPointF anchor = w.page->map()->screenPoint({39, -98});
  // The expected corner comes from the page's own placement function, so this test fixes the
  // anchor, the country's point and not a city's, and leaves the placement rule itself open.
  const QPointF topLeft = desktopLocationMenuTopLeft(anchor, QSizeF(250, 136), QSizeF(w.page->map()->size()));
  EXPECT_EQ(menu->geometry().topLeft(), topLeft.toPoint());
  // A rebuild with the same group keeps the open menu as it is.
  w.nodes->cities.add(Success(std::vector<NodeGroup>{
      NodeGroup::city({"San Francisco", {37.7, -122.4}, "US", {sf}, NodeStatusColor::green})}));
  test::settle();
  EXPECT_EQ(layer->markerCount(), 1);
  // New York has gone and the markers were rebuilt, yet the menu is the same object. It depends on
  // the country's group, which did not change.
  EXPECT_EQ(layer->locationMenu(), menu);
}

TEST(MarkersLayerTest, ALevelChangeReplaysTheEntryAZoomWithinALevelDoesNot) {
  test::ManualAnimationClock frames;  // the entry moves only when the test says; outlives the page
  HomeWorld w;
  std::vector<NodeGroup> cities;
  // Nine cities are the fewest that include index 8, the first whose delay reaches the 150 ms
  // limit.
  for (int i = 0; i < 9; ++i) {
    const NodeModel n = at(100 + i, "US", 30 + i, -100 + 3 * i);
    cities.push_back(NodeGroup::city({QString("City %1").arg(i), {30.0 + i, -100.0 + 3 * i}, "US", {n},
                                      NodeStatusColor::green}));
  }
  w.nodes->cities.add(Success(cities));
  QeltMarkersLayer* layer = w.page->markers();
  auto zoomTo = [&](double z) { w.moveCamera(w.page->map()->center(), z); };
  zoomTo(3.0);
  // The zoom stays within the country range, so neither the entry nor the fade starts, and the
  // markers keep their full opacity.
  EXPECT_FALSE(layer->isAnimating()) << "same level";
  EXPECT_DOUBLE_EQ(layer->fade(), 1.0);
  zoomTo(3.51);
  ASSERT_EQ(layer->level(), MarkerLevel::city);
  EXPECT_TRUE(layer->isAnimating());
  EXPECT_LT(layer->fade(), 1.0);
  ASSERT_EQ(layer->markerCount(), 9);
  EXPECT_LT(layer->markerOpacity(8), 1.0) << "the ninth marker waits 150 ms";
  // Moves the entry on in 16 ms frames. The bound of 2000 ms makes an entry that never ends fail
  // at the next assertion and not hang the test.
  for (int ms = 0; ms <= 2000 && layer->isAnimating(); ms += 16) frames.advanceBy(16);
  ASSERT_FALSE(layer->isAnimating());
  EXPECT_DOUBLE_EQ(layer->fade(), 1.0);
  for (int i = 0; i < layer->markerCount(); ++i) {
    // Full width and full opacity for every marker show that the overshoot and the delays leave
    // nothing behind once the run is over.
    EXPECT_EQ(layer->markerRect(i).width(), MarkerSprites::kSide) << i;
    EXPECT_DOUBLE_EQ(layer->markerOpacity(i), 1.0) << i;
  }
  zoomTo(3.4);
  EXPECT_EQ(layer->level(), MarkerLevel::country);
  EXPECT_TRUE(layer->isAnimating()) << "and again on the way back";
}

// The painted marker matches the view kit's marker button, look by look.
TEST(MarkersLayerTest, APaintedMarkerLooksLikeTheMarkerButton) {
  // With animations off, a hover look is complete at once, so the picture taken right after the
  // event is not one from the middle of a blend.
  ui::ZorvaThemeHost::instance().setDisableAnimations(true);
  QWidget host;
  // The theme is attached to the host because both sides read it there: the button as the host's
  // child, the painted marker through the host passed to paint.
  ui::ZorvaTheme::attach(&host, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  host.resize(160, 160);
  host.show();
  // The pointer well away from the button: its hover comes only when asked.
  QTest::mouseMove(&host, {150, 150});
  struct Case {
    const char* name;
    MarkerLook look;
  };
  // The fields are, in order, selected, busy, node count and interaction; where the last is left
  // out, the marker is neither hovered nor pressed.
  const Case cases[] = {
      {"one node", {false, false, 1}},
      {"three nodes", {false, false, 3}},
      {"busy", {false, true, 1}},
      {"busy with twelve", {false, true, 12}},
      {"connected", {true, false, 2}},
      {"hovered", {false, false, 1, MarkerInteraction::hovered}},
      {"connected and hovered", {true, false, 1, MarkerInteraction::hovered}},
  };
  for (const Case& c : cases) {
    QeltMarkerButtonParams params;
    params.isSelected = c.look.selected;
    params.isBusy = c.look.busy;
    params.nodeCount = c.look.nodeCount;
    params.onTap = [] {};
    QeltMarkerButton button(params, &host);
    button.setGeometry(40, 40, MarkerSprites::kSide, MarkerSprites::kSide);
    button.show();
    if (c.look.interaction == MarkerInteraction::hovered) {
      // The three points are local, in the window and on the screen. The button stands at (40,
      // 40), so its local (5, 5) is (45, 45) in the host.
      QEnterEvent enter(QPointF(5, 5), QPointF(45, 45), host.mapToGlobal(QPointF(45, 45)));
      QApplication::sendEvent(button.mainButton(), &enter);
    }
    QApplication::processEvents();
    // Both pictures are brought to the same pixel format, so that the comparison below sees
    // differences in painting and not in storage.
    const QImage expected = button.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Over the same ground as the button's picture.
    QImage painted(MarkerSprites::kSide, MarkerSprites::kSide, QImage::Format_ARGB32_Premultiplied);
    painted.fill(host.palette().window().color());
    {
      // The inner scope ends the painter before the image is read; an active painter may still
      // hold on to it.
      QPainter p(&painted);
      MarkerSprites::paint(p, &host, c.look);
    }
    ASSERT_EQ(expected.size(), painted.size()) << c.name;
    int off = 0;
    for (int y = 0; y < painted.height(); ++y)
      for (int x = 0; x < painted.width(); ++x) {
        const QRgb a = expected.pixel(x, y), b = painted.pixel(x, y);
        // A pixel counts once, however many of its channels differ by more than 24 steps. Smaller
        // differences, as smoothed edges can give, are ignored.
        off += std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 ||
               std::abs(qBlue(a) - qBlue(b)) > 24;
      }
    // At most one pixel in fifty, 2 % of the marker's area, may be off.
    EXPECT_LE(off, MarkerSprites::kSide * MarkerSprites::kSide / 50) << c.name;
  }
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// The page on a clock the test moves: a pan of a second, frame by frame,
// reaches the store a few times at least 500 ms apart, the settled camera
// once more, and a move the page did not see settle when it goes.
TEST(HomeCameraTest, TheStoreSeesTheCameraWhenItSettlesNotEveryFrame) {
  FakeClock clock;  // outlives the page
  HomeWorld w;
  w.rebuildPageOn(clock);
  test::pumpUntil(
      [&] {
        test::settle();
        // The map becomes ready asynchronously, and moves made before that would mix with the
        // opening camera, so the measuring starts only afterwards.
        return w.page->map()->isReady();
      },
      5000);
  test::settle();
  clock.advance(Milliseconds{1000});  // the opening camera settles
  test::settle();

  std::vector<std::int64_t> writesAt;
  std::vector<LatLng> stored;
  Subscription centres = w.world.container->listen(Preferences::mapCenter, [&](auto, const LatLng& c) {
    // Times are taken from the test's clock, the one the page runs on, so the distances between
    // writes do not depend on how fast the machine is.
    writesAt.push_back(clock.now().toMSecsSinceEpoch());
    stored.push_back(c);
  });
  int zoomUpdates = 0;
  Subscription zooms = w.world.container->listen(mapZoomNotifierProvider, [&](auto, auto) { ++zoomUpdates; });

  const std::int64_t start = clock.now().toMSecsSinceEpoch();
  // Sixty frames of 16 ms make 960 ms. The last one, frame 59, leaves the camera at longitude 0.5
  // * 59 = 29.5 and zoom 2.5 + 0.59 = 3.09, the values expected in the store below.
  for (int frame = 0; frame < 60; ++frame) {
    w.page->map()->move({10, 0.5 * frame}, 2.5 + 0.01 * frame);
    // Settling before the clock moves lets the page take in the new camera first; settling again
    // afterwards lets the writes of timers that came due reach the listeners.
    test::settle();
    clock.advance(Milliseconds{16});
    test::settle();
  }
  EXPECT_GE(writesAt.size(), 1u);
  EXPECT_LE(writesAt.size(), 2u) << "960 ms of frames";
  // The first write is measured from the start of the pan and each later one from the write before
  // it, so a write on the very first frame would fail too.
  for (std::size_t i = 0; i < writesAt.size(); ++i)
    EXPECT_GE(writesAt[i] - (i ? writesAt[i - 1] : start), 500) << "write " << i;
  EXPECT_LE(zoomUpdates, 1) << "the level follows the zoom only after a pause";

  // The camera has now been still for longer than the page's pause, so its final position is
  // stored without waiting for the rest of the 500 ms distance to matter to the test.
  clock.advance(Milliseconds{200});
  test::settle();
  ASSERT_FALSE(stored.empty());
  EXPECT_NEAR(stored.back().latitude, 10, 1e-9);
  EXPECT_NEAR(stored.back().longitude, 29.5, 1e-9);
  EXPECT_DOUBLE_EQ(w.world.container->read(Preferences::mapZoom), 3.09);
  const std::size_t settled = writesAt.size();
  // Two seconds are several write intervals, so a timer that kept repeating after the camera had
  // come to rest would show in the count.
  clock.advance(Milliseconds{2000});
  test::settle();
  EXPECT_EQ(writesAt.size(), settled) << "a camera at rest is not written again";

  // A last move, then the page goes before it settles.
  w.page->map()->move({20, 40}, 3);
  test::settle();
  // The clock has not moved since the last camera move, so no timer can have stored it. The values
  // checked below can come only from the page's destruction.
  delete w.page;
  // The fixture's pointer is cleared so that its own teardown does not use a page that is already
  // gone.
  w.page = nullptr;
  test::settle();
  EXPECT_NEAR(stored.back().latitude, 20, 1e-9);
  EXPECT_NEAR(stored.back().longitude, 40, 1e-9);
  EXPECT_DOUBLE_EQ(w.world.container->read(Preferences::mapZoom), 3.0);
}

// Shut-down drops the container while the window still holds the page, which
// goes later: the camera it has not stored yet stays unstored, the page
// reaches for no container.
TEST(HomeCameraTest, APageThatOutlivesItsContainerStoresNothingWhenItGoes) {
  FakeClock clock;
  HomeWorld w;
  w.rebuildPageOn(clock);
  test::settle();
  w.page->map()->move({20, 40}, 3);
  test::settle();
  // The container goes first, against the usual order, while the page still has a camera it has
  // not stored.
  w.world.container.reset();
  test::settle();
  // There is no expectation after this: the test passes if the page can be destroyed in this state
  // without reaching for the container, which here would crash.
  delete w.page;
  w.page = nullptr;
  test::settle();
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

TEST(DesktopLocationMenuTest, RowsTakeAClickEnterAndSpaceButABusyNodesRowIsDisabled) {
  HomeWorld w;
  // A usable node and a grey one from different countries are put in one menu, so each row can be
  // recognised by its country name.
  const NodeModel green = at(21, "US", 37.7, -122.4), busy = at(31, "DE", 52.5, 13.4, NodeStatusColor::grey);
  // The menu gets the names through a callback, which reads the localizations from the container
  // whenever it is asked and keeps no copy.
  auto countryName = [&](const NodeModel& n) {
    return tAsCountry(n.countryCode, *w.world.container->read(countryLocalizationsProvider));
  };
  const struct {
    const char* how;
    std::function<void(QWidget*)> press;
  } presses[] = {
      {"click", [](QWidget* r) { QTest::mouseClick(r, Qt::LeftButton, {}, r->rect().center()); }},
      {"Return", [](QWidget* r) { QTest::keyClick(r, Qt::Key_Return); }},
      {"Enter", [](QWidget* r) { QTest::keyClick(r, Qt::Key_Enter); }},
      {"Space", [](QWidget* r) { QTest::keyClick(r, Qt::Key_Space); }},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.how);
    std::vector<std::int64_t> tapped;
    // Each way of pressing gets its own menu. It lives on the stack as a child of the window and
    // is destroyed at the end of the round, before the window could delete it.
    DesktopLocationMenu menu({green, busy}, countryName, [&](const NodeModel& n) { tapped.push_back(n.id); },
                             &w.window);
    menu.setGeometry(0, 0, 250, 136);
    menu.show();
    test::settle();
    QWidget* open = menu.findChild<QWidget*>("desktop_location_menu_item.21");
    QWidget* shut = menu.findChild<QWidget*>("desktop_location_menu_item.31");
    ASSERT_TRUE(open && shut);
    EXPECT_EQ(open->height(), 56);
    EXPECT_EQ(open->accessibleName(), "USA");
    EXPECT_EQ(shut->accessibleName(), "Germany");
    EXPECT_TRUE(open->isEnabled());
    EXPECT_FALSE(shut->isEnabled());
    p.press(open);
    p.press(shut);
    // Both rows were pressed in the same way, so a single entry shows that the usable row answers
    // once, not on press and release, and that the disabled one stays silent.
    EXPECT_EQ(tapped, std::vector<std::int64_t>{21});
  }
  EXPECT_TRUE(w.world.recorder->toasts.empty()) << "a busy row answers with nothing";

  // On the map: the US menu's rows connect and close the menu.
  w.page->markers()->tapGroup(0);
  DesktopLocationMenu* menu = w.page->markers()->locationMenu();
  ASSERT_TRUE(menu);
  QWidget* row = menu->findChild<QWidget*>("desktop_location_menu_item.22");
  ASSERT_TRUE(row);
  QTest::keyClick(row, Qt::Key_Space);
  test::settle();
  EXPECT_FALSE(w.page->expandedLocation()) << "a node choice closes the menu";
  // The menu closes at once, but the connect passes through asynchronous steps before it reaches
  // the tunnel, so the start call has to be waited for.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        test::settle();
        return w.singbox->calls.contains("start");
      },
      5000))
      << w.singbox->calls.join(",").toStdString();
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Pictures over the built-in tiles: disconnected, then connected with the
// US menu open on the map and its group open in the server list.
TEST(DesktopLocationMenuTest, TheCardCastsASoftShadowDownwardThatTakesNoClicks) {
  HomeWorld w;
  QeltMarkersLayer* layer = w.page->markers();
  layer->tapGroup(0);  // US, two nodes
  DesktopLocationMenu* menu = layer->locationMenu();
  ASSERT_TRUE(menu);
  // Past the entry fade, the shadow stands at its full strength.
  ASSERT_TRUE(test::pumpUntil([&] { return menu->graphicsEffect() == nullptr; }, 3000));
  test::settle();
  QImage img(layer->size(), QImage::Format_ARGB32_Premultiplied);
  // A transparent ground makes the alpha of each pixel outside the menu the strength of the shadow
  // alone.
  img.fill(Qt::transparent);
  // Only the child flag is passed, so the layer's window background is not filled in and the
  // ground stays transparent beneath the menu and its shadow.
  layer->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  const QRect card = menu->geometry();
  const int x = card.center().x();
  const auto alphaAt = [&](int px, int py) { return qAlpha(img.pixel(px, py)); };
  const int below = alphaAt(x, card.bottom() + 6), above = alphaAt(x, card.top() - 6);
  EXPECT_GT(below, 2) << "the edge under the card is shaded";
  // Eight percent of 255 is 20.4, so 21 is the first whole value that covers it.
  EXPECT_LE(below, 21) << "black at no more than 8 %";
  EXPECT_LT(above, below) << "it falls downward";
  EXPECT_EQ(qRed(img.pixel(x, card.bottom() + 6)), 0) << "black";
  EXPECT_EQ(alphaAt(x, card.bottom() + 60), 0) << "it fades out near the card";
  // The card keeps its place and size; the shaded edge is still the map's.
  EXPECT_EQ(card.size(), QSize(250, 136));
  // The point 6 px below the card is shaded but does not belong to the menu, so a click there must
  // go past it. The shadow therefore has to be drawn outside the menu's own geometry.
  EXPECT_NE(layer->childAt(QPoint(x, card.bottom() + 6)), menu);
}

TEST(HomeDesktopShotsTest, DisconnectedAndConnectedWithAMenuAndAnOpenGroup) {
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    const QString suffix = locale == AppLocale::en ? "en" : "zh_hans";
    // Declared before the world so that it outlives the container which uses its overrides.
    BuiltInTiles tiles;
    HomeWorld w(true, locale, BuiltInTiles::beforePage(locale), tiles.overrides());
    EXPECT_TRUE(BuiltInTiles::drawn(w)) << "the map shows its tiles";
    w.grab("home_desktop_disconnected_tiles_1280x800_" + suffix);
    w.page->markers()->connectGroup(w.marker("US"));
    w.singbox->status.add(CoreStatus::connected);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          test::settle();
          return w.page->card()->content().action == ConnectionHeaderAction::disconnect;
        },
        5000));
    // The connect flew to the node; back over the country markers.
    w.page->map()->stopAnimation();
    // The camera move that came with the connect was stopped first, or it could carry the map away
    // again. Zoom 3 is in the country range, where a marker for US exists; its index is looked up
    // afresh because the markers have changed.
    w.moveCamera({38, -100}, 3);
    ASSERT_GE(w.marker("US"), 0);
    w.page->markers()->tapGroup(w.marker("US"));
    test::settle();
    ASSERT_TRUE(w.page->markers()->locationMenu());
    EXPECT_EQ(w.page->expandedLocation()->country, "US");
    // Leaves the menu's entry fade time to run before the picture is taken.
    QTest::qWait(300);
    w.grab("home_desktop_connected_menu_tiles_1280x800_" + suffix);
  }
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Connected, the switch to global mode waits on a tunnel that never answers:
// after the controller's time limit the switch shows smart again and only
// the failure is said.
TEST(GlobalModeButtonTest, ASwitchThatTimesOutFallsBackWithoutASuccessToast) {
  FakeClock clock;  // the controller's waits; outlives the world
  // The controller is replaced by one that waits on the test's clock, so its time limit can be
  // passed without real waiting.
  HomeWorld w(true, AppLocale::en, {},
              {connectionControllerProvider.overrideWith([&clock] { return std::make_shared<ConnectionController>(clock); })});
  // Time moves in steps of 100 ms with a settle after each. A wait that begins only when an
  // earlier one ends would be missed by a single large jump.
  auto advance = [&](int ms) {
    for (int done = 0; done < ms; done += 100) {
      clock.advance(Milliseconds{100});
      test::settle();
    }
  };
  w.page->markers()->connectGroup(w.marker("US"));
  w.singbox->status.add(CoreStatus::connected);
  advance(5000);  // the connect ends after its camera move
  ASSERT_EQ(w.world.state().connectionStatus, CoreStatus::connected);

  // Answers are held back only from here on, because the connect above needed its own to finish.
  w.singbox->answerAtOnce = false;
  GlobalModeButton* mode = w.page->modeSwitch();
  auto items = mode->control()->items();
  QTest::mouseClick(items[1], Qt::LeftButton, {}, items[1]->rect().center());
  test::settle();
  EXPECT_TRUE(mode->showsGlobal()) << "the switch shows the new mode at once";
  EXPECT_TRUE(w.singbox->calls.contains("toggleGlobalMode"));
  // Eight seconds on the test's clock go beyond the controller's limit for the switch, so the
  // pending call is given up although the tunnel never answered.
  advance(8000);
  EXPECT_FALSE(mode->showsGlobal()) << "rolled back";
  EXPECT_FALSE(w.world.recorder->toastTexts().contains("Switched to global mode"));
  EXPECT_TRUE(w.world.recorder->toastTexts().contains("Global mode switch failed. Please try again."))
      << w.world.recorder->toastTexts().join(" | ").toStdString();
  // The late answer arrives after the controller has given up; it is delivered while the world is
  // still alive, so nothing remains suspended on it.
  w.singbox->releaseWaiting();
  test::settle();
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// The desktop card's button through a connect and a disconnect: width,
// colour and whether it takes a click, per status.
TEST(DesktopConnectionCardTest, WidthColourAndEnabledFollowTheStatus) {
  FakeClock clock;
  HomeWorld w(true, AppLocale::en, {},
              {connectionControllerProvider.overrideWith([&clock] { return std::make_shared<ConnectionController>(clock); })});
  auto advance = [&](int ms) {
    for (int done = 0; done < ms; done += 100) {
      clock.advance(Milliseconds{100});
      test::settle();
    }
  };
  struct Look {
    int width;
    QRgb colour;
    bool enabled;
  };
  auto expectLook = [&](const char* when, Look look) {
    SCOPED_TRACE(when);
    const QeltButton* b = w.page->card()->button();
    EXPECT_EQ(b->width(), look.width);
    EXPECT_EQ(b->qeltParams().backgroundColor, QColor::fromRgba(look.colour));
    // A loading button may still hold its callback, so both are looked at: it takes a click only
    // with a callback and without the loading state.
    EXPECT_EQ(bool(b->qeltParams().onPressed) && !b->qeltParams().isLoading, look.enabled);
  };
  // Set before the first click, so that start and later stop are both held and the states between
  // them can be looked at.
  w.singbox->answerAtOnce = false;
  expectLook("disconnected", {88, 0xFF5131E8, true});
  w.page->markers()->connectGroup(w.marker("US"));
  test::settle();
  expectLook("connecting", {91, 0xFF3518A1, false});
  // The answer to start is released before the connected status is sent, and the clock then moves
  // 5 seconds to take the controller past the waits that belong to a connect.
  w.singbox->releaseWaiting();
  w.singbox->status.add(CoreStatus::connected);
  advance(5000);
  expectLook("connected", {120, 0xFFFFFFFF, true});
  EXPECT_TRUE(w.page->card()->button()->qeltParams().border.has_value());
  QeltButton* b = w.page->card()->button();
  QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  // Answers are still being held, so the stop call is recorded but not completed, and the card can
  // be seen while it disconnects.
  test::settle();
  ASSERT_TRUE(w.singbox->calls.contains("stop")) << w.singbox->calls.join(",").toStdString();
  w.singbox->status.add(CoreStatus::disconnecting);  // as the tunnel reports it
  test::settle();
  // The width stays at the 120 px of the connected look, so the button does not jump when its dots
  // appear; a connect, in contrast, goes from 88 to 91.
  expectLook("disconnecting", {120, 0xFFE7E6EA, false});
  w.singbox->releaseWaiting();
  test::settle();
}

}  // namespace
}  // namespace zorva
