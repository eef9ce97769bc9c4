/*
 * Tests the narrow home page from its arithmetic up to real clicks: header heights, sheet
 * fractions, the draggable sheet, its rows, the stacking of the page and the permission sheets.
 * HomeWorld supplies a page over fakes whose counters and recorded calls the tests read.
 * SheetWorld replaces that page with a single sheet on a fake clock, so folds and snaps can be
 * stopped midway. Sheet sizes are fractions of the body height, and corrections to them wait for
 * the end of a frame, so tests change something, check that nothing moved yet, then call frame().
 * Tests with button delays or camera flights wait in real time instead.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/background_dimmer.h"
#include "feature/connection/presentation/ui/connection_header_metrics.h"
#include "feature/connection/presentation/ui/draggable_bottom_sheet.h"
#include "feature/connection/presentation/ui/draggable_connection_header.h"
#include "feature/connection/presentation/ui/node_list_tile.h"
#include "feature/connection/presentation/ui/node_list_view.h"
#include "feature/connection/presentation/ui/vpn_permission_sheets.h"
#include "feature/lucky_wheel/presentation/ui/entry/lottery_banner.h"
#include "feature/lucky_wheel/presentation/ui/entry/lucky_wheel_button.h"
#include "feature/tunnel/data/connection_node_source.h"
#include "feature/tunnel/data/leaf_runtime_platform.h"
#include "home_world.h"
#include "platform/router/router.h"
#include "platform/time/fake_clock.h"
#include "shell_fixture.h"

namespace zorva {
namespace {

constexpr double kNear = 1e-9;

// ---- heights and fractions

TEST(ConnectionHeaderHeightTest, TheButtonLabelAndWrappedTextsGiveTheHeight) {
  // The button is its label plus 32, and never narrower than 56 + 32 = 88. That is why the premise
  // below needs "Disconnect" to be wider than 56: otherwise the wide label case would measure the
  // minimum as well.
  HomeWorld w;
  const AppTextTheme& text = textOf(&w.window);
  const double disconnectWidth = QFontMetricsF(text.title.font()).horizontalAdvance("Disconnect");
  ASSERT_GT(disconnectWidth, 56) << "premise: the label is wider than 56";
  const QString longTitle = "A location name far too long for one line of the header";
  struct Case {
    const char* name;
    ConnectionHeaderContent content;
    double width;
    double button;  // B
    bool taller;    // grows past 72 + 2 × 20
  } cases[] = {
      {"no label",
       {"Connecting", "Connecting to server…", "", "", ConnectionHeaderAction::loading},
       420,
       88,
       false},
      {"wide label",
       {"Japan", "", "Disconnect", "", ConnectionHeaderAction::disconnect},
       420,
       disconnectWidth + 32,
       false},
      {"long title", {longTitle, "Netflix YouTube", "", "", ConnectionHeaderAction::loading}, 420, 88, true},
  };
  for (const Case& c : cases) {
    const auto g = measureConnectionHeader(c.content, text, c.width);
    EXPECT_NEAR(g.buttonWidth, c.button, kNear) << c.name;
    // The texts get what the other parts leave: with an 88 px button in a 420 px header, 420 - 162
    // - 88 = 170 px.
    EXPECT_NEAR(g.textWidth, c.width - (90 + 2 * 16 + 2 * 20) - c.button, kNear) << c.name;
    // The content is at least 72 high and has 20 above and below, so short texts give 112 and the
    // header grows only when the two texts together pass 72.
    EXPECT_NEAR(g.height, std::max(72.0, g.titleHeight + g.subtitleHeight) + 40, kNear) << c.name;
    if (c.taller) {
      EXPECT_GE(g.titleHeight, 3 * 20) << c.name << ": wraps onto several 20 px lines";
      EXPECT_GT(g.height, 112) << c.name;
    } else {
      EXPECT_NEAR(g.height, 112, kNear) << c.name;
    }
  }
  // The collapsed sheet: the handle row (13) and the 2 px gap on top.
  w.page->resize(420, 860);
  // The layout must settle first, because the height is measured from the state the container
  // holds now.
  test::settle();
  EXPECT_NEAR(calculateConnectionSheetCollapsedHeight(&w.window, *w.world.container, 420),
              calculateConnectionHeaderHeight(&w.window, *w.world.container, 420) + 15, kNear);
}

TEST(ConnectionSheetExtentsTest, CollapsedAndExpandedFractions) {
  // The expanded sheet leaves 20 px and the inset free: (860 - 20 - 24) / 860. In a body 100 high
  // that is 0.8, and the collapsed 127 / 100 is held down to it, so min never exceeds max. In a
  // body 10 high, 10 - 20 is negative and becomes 0.
  struct Case {
    double collapsed, height, inset;
    SheetExtents want;
  } cases[] = {
      {127, 860, 0, {127.0 / 860, 840.0 / 860}},
      {127, 860, 24, {127.0 / 860, 816.0 / 860}},
      {127, 100, 0, {0.8, 0.8}},  // too short: one size only
      {127, 10, 0, {0, 0}},       // expanded held at 0
  };
  for (const Case& c : cases) {
    const SheetExtents e = connectionSheetExtents(c.collapsed, c.height, c.inset);
    EXPECT_NEAR(e.min, c.want.min, kNear) << c.height;
    EXPECT_NEAR(e.max, c.want.max, kNear) << c.height;
  }
}

TEST(ConnectionSheetExtentsTest, WhereAChangedCollapsedSizeTakesTheSheet) {
  // A value means the sheet should move there, nullopt that it stays. It moves when it rested at
  // the old collapsed size, give or take 0.001, or when it now lies below the new one. 0.1509 is
  // 0.0009 from 0.15 and counts as resting; 0.152 does not, but it is under 0.20 and is lifted all
  // the same.
  struct Case {
    const char* name;
    double previousMin, current, target;
    std::optional<double> want;
  } cases[] = {
      {"resting collapsed, header grows", 0.15, 0.15, 0.20, 0.20},
      {"resting collapsed, header shrinks", 0.20, 0.20, 0.15, 0.15},
      {"within 0.001 of the old size counts as resting", 0.15, 0.1509, 0.12, 0.12},
      {"expanded stays", 0.15, 0.97, 0.20, std::nullopt},
      {"open above the new size stays", 0.15, 0.30, 0.20, std::nullopt},
      {"open but passed by the new size", 0.15, 0.152, 0.20, 0.20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(correctedSheetSize(c.previousMin, c.current, c.target), c.want) << c.name;
}

TEST(BackgroundDimTest, TheDimmerDrawsHalfTheFractionAndNothingAtZero) {
  HomeWorld w;
  auto& c = *w.world.container;
  BackgroundDimmer dimmer(c, &w.window);
  struct Shown {
    double dim;
    bool visible;
    double opacity;
  } shown[] = {{0, false, 0}, {0.4, true, 0.2}, {1, true, 0.5}};
  for (const Shown& s : shown) {
    c.read(backgroundDimProvider.notifier())->set(s.dim);
    test::settle();
    EXPECT_EQ(dimmer.isVisible(), s.visible) << s.dim;
    // The opacity is worked out from the dimmer's own value, so this also proves that the
    // provider's change reached the widget.
    EXPECT_NEAR(BackgroundDimmer::opacityFor(dimmer.dim()), s.opacity, 1e-9) << s.dim;
  }
}

// ---- the sheet on a fake clock

std::vector<NodeModel> manyNodes(int count) {
  // Ids run from 101, so none is the restricted id 0, and the country alternates, starting with
  // JP.
  std::vector<NodeModel> nodes;
  for (int i = 1; i <= count; ++i) {
    NodeModel n = test::tokyo(100 + i);
    n.countryCode = i % 2 ? "JP" : "US";
    nodes.push_back(n);
  }
  return nodes;
}

// One draggable sheet with twenty nodes in a bare window, driven by a fake clock. With layOut
// false the sheet never learns its body size and stays detached, which is the state before the
// first layout.
struct SheetWorld {
  explicit SheetWorld(AppLocale locale = AppLocale::en, int width = 420, int height = 860, bool layOut = true)
      : home(true, locale, {}, {userControllerProvider.overrideWith([] {
               return std::make_shared<FixedUserController>(UserModel{});
             })}) {
    // The page goes so that the sheet built below is the one that answers the collapse requests
    // and node lists in this container. The pointer is cleared because tests still reach `home`.
    delete home.page;
    home.page = nullptr;
    // The list is delivered before the sheet is built, so the sheet finds its rows from the start.
    home.nodes->list.add(Success(manyNodes(20)));
    home.window.resize(width, height);
    sheet = new DraggableBottomSheet(*home.world.container, &home.window, clock);
    sheet->show();
    test::settle();
    if (layOut) sheet->setBody(width, height);
    test::settle();
  }
  // The frame ends: work scheduled after it runs.
  void frame() {
    // No time passes, but work that is already due gets its turn; settle() then handles what that
    // work posted.
    clock.advance(Milliseconds{0});
    test::settle();
  }
  void advance(int ms) {
    // Steps of 1 ms let an animation see the times in between, and let work scheduled during the
    // span fall due at its own moment rather than at the end. Posted events are handled once,
    // after the last step.
    for (int i = 0; i < ms; ++i) clock.advance(Milliseconds{1});
    test::settle();
  }
  void collapseRequest() {
    // The request goes through the shared provider, the way in for callers that do not hold the
    // sheet.
    home.world.container->read(draggableSheetProvider.notifier())->collapse();
    test::settle();
  }
  bool shouldCollapse() { return home.world.container->read(draggableSheetProvider).shouldCollapse; }

  // Declared before `home`, so it is destroyed after it: the window owns the sheet, and the sheet
  // uses this clock until it is deleted.
  FakeClock clock;
  HomeWorld home;
  DraggableBottomSheet* sheet = nullptr;
};

TEST(DraggableBottomSheetTest, OpensCollapsedWithoutACorrectionAndFollowsTheHeader) {
  // At 380 px the Russian header wraps onto more lines than the English one. The language tests
  // rely on this to change the collapsed size without touching the body.
  SheetWorld w(AppLocale::en, 380, 860);
  const double enMin = w.sheet->minSize();
  EXPECT_NEAR(w.sheet->size(), enMin, kNear);
  EXPECT_NEAR(w.sheet->geometry().height(), std::round(enMin * 860), 1);
  EXPECT_EQ(w.sheet->geometry().bottom() + 1, 860);
  w.frame();
  EXPECT_NEAR(w.sheet->size(), enMin, kNear) << "the first build corrects nothing";

  // Resting collapsed: the sheet follows a taller and a shorter header.
  w.home.setLocale(AppLocale::ru);
  const double ruMin = w.sheet->minSize();
  // The margin of 0.002 is twice the change the sheet ignores, so a correction is certain to be
  // due.
  ASSERT_GT(ruMin, enMin + 0.002) << "premise: the Russian header is taller at this width";
  w.frame();
  EXPECT_NEAR(w.sheet->size(), ruMin, kNear);
  w.home.setLocale(AppLocale::en);
  // minSize() already answers for the English header while size() still holds the Russian height.
  // Reading both before frame() is what shows the delay.
  EXPECT_NEAR(w.sheet->size(), ruMin, kNear) << "the jump waits for the end of the frame";
  w.frame();
  EXPECT_NEAR(w.sheet->size(), enMin, kNear);

  // Expanded: it stays expanded.
  w.sheet->jumpTo(w.sheet->maxSize());
  w.home.setLocale(AppLocale::ru);
  // A correction is offered here as well, but a sheet above its new collapsed size is left alone.
  w.frame();
  EXPECT_NEAR(w.sheet->size(), w.sheet->maxSize(), kNear);
}

// The language is switched on a page over Home: the collapsed sheet, hidden
// meanwhile, takes the new header's height when Home shows again.
TEST(DraggableBottomSheetTest, ALanguageSwitchWhileHiddenCorrectsTheSheetWhenShown) {
  SheetWorld w(AppLocale::ru, 380, 860);
  const double ruMin = w.sheet->minSize();
  w.frame();
  EXPECT_NEAR(w.sheet->size(), ruMin, kNear);
  w.sheet->hide();
  w.home.setLocale(AppLocale::en);
  // This frame passes while the sheet is hidden. The size is checked only after show() and one
  // more frame, since that is when the user would see a wrong height.
  w.frame();
  const double enMin = w.sheet->minSize();
  ASSERT_LT(enMin, ruMin - 0.002) << "premise: the English header is shorter";
  w.sheet->show();
  w.frame();
  EXPECT_NEAR(w.sheet->size(), enMin, kNear) << "not the Russian height";
}

// The collapsed height in pixels stays the same here, so a taller body lowers its fraction. For a
// sheet of 127 px, going from 860 to 861 changes it by under 0.0002 and is ignored; going to 900
// changes it by about 0.007 and moves the sheet.
TEST(DraggableBottomSheetTest, OnlyAChangeAbove0001OfTheHeightMovesTheSheet) {
  struct Case {
    int newHeight;
    bool jumps;
  } cases[] = {{861, false}, {900, true}};
  for (const Case& c : cases) {
    SheetWorld w;
    const double before = w.sheet->size();
    w.sheet->setBody(420, c.newHeight);
    w.frame();
    const double newMin = w.sheet->minSize();
    ASSERT_LT(newMin, before);
    // When no jump is due the sheet keeps its old fraction exactly, and so stands slightly above
    // the new minimum.
    EXPECT_NEAR(w.sheet->size(), c.jumps ? newMin : before, kNear) << c.newHeight;
  }
}

TEST(DraggableBottomSheetTest, CollapseFoldsOver300MsThenCorrectsOver120) {
  SheetWorld w(AppLocale::ru, 380, 860);
  const double ruMin = w.sheet->minSize();
  w.sheet->jumpTo(w.sheet->maxSize());
  w.collapseRequest();
  EXPECT_FALSE(w.shouldCollapse()) << "the request is cleared at once";
  // The fold starts with this frame, so the times below count from here: 150 ms is the middle of
  // the 300 ms fold.
  w.frame();
  w.advance(150);
  EXPECT_GT(w.sheet->size(), ruMin + 0.01);
  EXPECT_LT(w.sheet->size(), w.sheet->maxSize() - 0.01);
  // The header shrinks during the fold: the fold ends where it aimed, and
  // the correction takes it the rest of the way.
  w.home.setLocale(AppLocale::en);
  const double enMin = w.sheet->minSize();
  ASSERT_LT(enMin, ruMin - 0.002);
  // 310 ms in, the fold has ended at the Russian height it aimed for. The correction has not moved
  // the sheet yet; 60 ms later it is half way through its 120, and after 140 ms it is done.
  w.advance(160);
  EXPECT_NEAR(w.sheet->size(), ruMin, 1e-6);
  w.advance(60);
  EXPECT_GT(w.sheet->size(), enMin + 0.001);
  EXPECT_LT(w.sheet->size(), ruMin - 0.001);
  w.advance(80);
  EXPECT_NEAR(w.sheet->size(), enMin, 1e-6);
  EXPECT_FALSE(w.sheet->isAnimating());
}

// Times the check so that a stale correction would show. The header turns English 50 ms into the
// first fold and the second request comes at 100 ms, so the second fold aims at the English height
// from its start.
TEST(DraggableBottomSheetTest, OnlyTheLatestCollapseRequestCorrects) {
  SheetWorld w(AppLocale::ru, 380, 860);
  w.sheet->jumpTo(w.sheet->maxSize());
  w.collapseRequest();
  w.frame();
  w.advance(50);
  w.home.setLocale(AppLocale::en);
  const double enMin = w.sheet->minSize();
  w.advance(50);
  // A second request interrupts the first fold; the first must not correct.
  w.collapseRequest();
  w.frame();
  EXPECT_EQ(w.sheet->collapseRequestId(), 2);
  // A correction left over from the interrupted fold would have used up its 120 ms by now and put
  // the sheet at enMin. Being above it shows that just the second, longer fold is running.
  w.advance(120);
  EXPECT_GT(w.sheet->size(), enMin + 0.001) << "still in the second 300 ms fold";
  // Now 320 ms into the second fold, past its 300. It ends at enMin by itself, with nothing left
  // to correct.
  w.advance(200);
  EXPECT_NEAR(w.sheet->size(), enMin, 1e-6);
}

TEST(DraggableBottomSheetTest, ACollapseBeforeLayoutDoesNothingButIsCleared) {
  SheetWorld w(AppLocale::en, 420, 860, false);
  EXPECT_FALSE(w.sheet->isAttached());
  w.collapseRequest();
  EXPECT_FALSE(w.shouldCollapse());
  w.frame();
  // Longer than a fold and its wait, so a request that was kept for later would have shown itself.
  w.advance(400);
  EXPECT_FALSE(w.sheet->isAttached());
  EXPECT_EQ(w.sheet->size(), 0);
}

// Negative distances drag upwards. Sheet and list share one movement: going up, the sheet takes
// pixels until it is expanded and the list gets the rest; going down, the list gives back its
// offset before the sheet moves.
TEST(DraggableBottomSheetTest, TheListScrollsOnlyWhenExpanded) {
  SheetWorld w;
  const double h = 860, min = w.sheet->minSize(), max = w.sheet->maxSize();
  ASSERT_GT(w.sheet->maxListOffset(), 300) << "premise: twenty rows overflow the expanded sheet";
  w.sheet->dragBy(-100);
  EXPECT_EQ(w.sheet->listOffset(), 0);
  // 100 px of an 860 px body adds about 0.116 to the fraction.
  EXPECT_NEAR(w.sheet->size(), min + 100 / h, kNear);
  // Up past the expanded size: the rest scrolls the list.
  w.sheet->dragBy(-((max - w.sheet->size()) * h + 50));
  EXPECT_NEAR(w.sheet->size(), max, kNear);
  EXPECT_EQ(w.sheet->listOffset(), 50);
  // Down: the list back to its top first, then the sheet.
  w.sheet->dragBy(80);
  EXPECT_EQ(w.sheet->listOffset(), 0);
  EXPECT_NEAR(w.sheet->size(), max - 30 / h, 1e-3);
  // The dim follows the sheet's travel: 0 when collapsed, 1 when expanded, whatever the two sizes
  // are.
  EXPECT_NEAR(w.home.world.container->read(backgroundDimProvider), (w.sheet->size() - min) / (max - min),
              1e-9);
}

TEST(DraggableBottomSheetTest, MouseAndTouchDragsSnapToAnEnd) {
  // Static, so the touch device is registered once and shared by the cases.
  static QPointingDevice* touchscreen = QTest::createTouchDevice();
  struct Case {
    const char* name;
    bool touch;
    // With a collapsed sheet of 127 px the travel to 840 is 713 px. 150 px is about a fifth of it
    // and falls back; 500 is about 70 percent and opens.
    int up;  // pixels dragged upwards from the collapsed sheet
    bool expanded;
  } cases[] = {
      {"mouse, a short pull falls back", false, 150, false},
      {"mouse, a long pull opens", false, 500, true},
      {"touch, a short pull falls back", true, 150, false},
      {"touch, a long pull opens", true, 500, true},
  };
  for (const Case& c : cases) {
    SheetWorld w;
    QWidget* window = &w.home.window;
    QWidget* header = w.sheet->header();
    // On the header's text, away from its button and animation.
    const QPoint start = header->mapTo(window, QPoint(170, 30));
    if (c.touch) {
      // Touch points go to the window, and Qt finds the widget under the first one. Each event
      // sequence here is a temporary that sends its point when the statement ends, so the moves
      // arrive one by one.
      QTest::touchEvent(window, touchscreen).press(0, start, window);
      for (int dy = 10; dy <= c.up; dy += 10)
        QTest::touchEvent(window, touchscreen).move(0, start - QPoint(0, dy), window);
      QTest::touchEvent(window, touchscreen).release(0, start - QPoint(0, c.up), window);
    } else {
      // Pressed on the header: the moves and the release reach it, as Qt's grab does.
      // The header follows the pointer, so each point is taken from the screen.
      const QPoint at = header->mapToGlobal(QPoint(170, 30));
      QTest::mousePress(header, Qt::LeftButton, {}, header->mapFromGlobal(at));
      for (int dy = 10; dy <= c.up; dy += 10)
        QTest::mouseMove(header, header->mapFromGlobal(at - QPoint(0, dy)));
      QTest::mouseRelease(header, Qt::LeftButton, {}, header->mapFromGlobal(at - QPoint(0, c.up)));
    }
    test::settle();
    // Checked before the clock moves. Without it, a short pull that the sheet ignored would pass
    // as one that fell back.
    EXPECT_GT(w.sheet->size(), w.sheet->minSize() + 0.05) << c.name << ": it followed the pointer";
    w.advance(250);
    EXPECT_NEAR(w.sheet->size(), c.expanded ? w.sheet->maxSize() : w.sheet->minSize(), 1e-6) << c.name;
  }
}

TEST(DraggableBottomSheetTest, TheWheelOpensTheSheetBeforeItScrollsTheList) {
  SheetWorld w;
  auto wheel = [&](int delta) {
    const QPointF at(200, 40);
    QWheelEvent e(at, w.sheet->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.sheet, &e);
    // Long enough for the snap to end, so the next notch meets a sheet at rest.
    w.advance(250);
  };
  // One notch down opens the sheet all the way and leaves the list alone. The next scrolls 60 px.
  // Going back, the first notch up only returns the list, and the sheet closes on the notch after
  // that.
  wheel(-120);
  EXPECT_NEAR(w.sheet->size(), w.sheet->maxSize(), 1e-6);
  EXPECT_EQ(w.sheet->listOffset(), 0);
  wheel(-120);
  EXPECT_EQ(w.sheet->listOffset(), 60);
  wheel(120);
  EXPECT_EQ(w.sheet->listOffset(), 0);
  EXPECT_NEAR(w.sheet->size(), w.sheet->maxSize(), 1e-6);
  wheel(120);
  EXPECT_NEAR(w.sheet->size(), w.sheet->minSize(), 1e-6);
}

TEST(DraggableBottomSheetTest, ATappedNodeSwitchesAndTheListReturnsToItsTop) {
  SheetWorld w;
  ASSERT_EQ(w.sheet->tiles().size(), 20u);
  EXPECT_EQ(w.sheet->caption()->text(), "All servers");
  w.sheet->jumpTo(w.sheet->maxSize());
  w.sheet->dragBy(-200);
  ASSERT_EQ(w.sheet->listOffset(), 200);
  // tap() is called directly, which leaves hit testing and the click's timing out of this test.
  w.sheet->tiles()[3]->tap();
  EXPECT_EQ(w.home.quota->checks, 1) << "the quota gate runs first";
  EXPECT_EQ(w.sheet->listOffset(), 200) << "back to the top only after the frame";
  w.frame();
  EXPECT_EQ(w.sheet->listOffset(), 0);
  // A failed list: the caption and nothing below it.
  w.home.nodes->list.add(Result<std::vector<NodeModel>>::error(
      std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected("down"))));
  test::settle();
  // The rows of the earlier, successful list must go too, not stay on show beside the failure.
  EXPECT_TRUE(w.sheet->tiles().empty());
}

// ---- header, rows and the narrow stack

TEST(DraggableConnectionHeaderTest, FallbackNodeAndDisconnectPath) {
  const NodeModel busy = test::tokyo(5, NodeStatusColor::grey), restricted = test::tokyo(0);
  const NodeModel a = test::tokyo(7), b = test::tokyo(8);
  struct Case {
    const char* name;
    std::vector<NodeModel> nodes;
    std::int64_t stored;
    std::optional<std::int64_t> want;
  } cases[] = {
      {"the stored node when usable", {a, b}, 8, 8},
      {"else the first usable", {busy, restricted, a, b}, 5, 7},
      {"else the first node", {busy, restricted}, 0, 5},
      {"no nodes", {}, 8, std::nullopt},
  };
  // A usable node is neither grey nor the restricted id 0. The stored id 5 is grey, so the search
  // moves on to 7. When no node is usable the first in the list is returned anyway, here the busy
  // 5, so a list with nodes in it always gives one.
  for (const Case& c : cases) {
    const auto got = fallbackConnectedNode(&c.nodes, c.stored);
    EXPECT_EQ(got ? std::optional<std::int64_t>(got->id) : std::nullopt, c.want) << c.name;
  }
  // A null list, as before the nodes have loaded, counts as no nodes.
  EXPECT_EQ(fallbackConnectedNode(nullptr, 8), std::nullopt);

  using V = AsyncValue<ConnectionState>;
  const auto connected = ConnectionState::initial(a, false, CoreStatus::connected);
  const auto disconnected = ConnectionState::initial(a, false, CoreStatus::disconnected);
  struct Path {
    const char* name;
    V state;
    std::optional<CoreStatus> core;
    bool throughCore;
  } paths[] = {
      {"plain data", V::data(connected), CoreStatus::connected, false},
      {"reloading a connected state", V::loading().copyWithPrevious(V::data(connected)), std::nullopt, true},
      {"failed, the service says connected", V::error(std::make_exception_ptr(std::runtime_error("x"))),
       CoreStatus::connected, true},
      {"loading, nothing connected", V::loading().copyWithPrevious(V::data(disconnected)),
       CoreStatus::disconnected, false},
  };
  // Plain data takes the ordinary path even when connected. While the state is loading or failed,
  // the core is used if either the previous value or the service's own status says connected. The
  // second row gives no status and so rests on the previous value, the third has an error without
  // a value and rests on the status.
  for (const Path& p : paths) EXPECT_EQ(disconnectsThroughCore(p.state, p.core), p.throughCore) << p.name;
}

TEST(HomeNarrowStackTest, LayersInOrderAndTheBannerRestsOnTheCollapsedSheet) {
  HomeWorld w;
  w.window.resize(420, 860);
  w.page->resize(420, 860);
  test::settle();
  ASSERT_FALSE(w.page->isDesktopLayout());
  auto* sheet = w.page->sheet();
  auto* banner = w.page->findChild<LotteryBanner*>("home_lottery_banner");
  ASSERT_TRUE(banner && sheet);
  EXPECT_TRUE(banner->isVisible());
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_FALSE(w.page->card()->isVisible()) << "the sheet's header replaces the card";
  // Drawing order: later children lie on top.
  const QObjectList& kids = w.page->children();
  const QList<QObject*> order{w.page->map(), w.page->luckyWheelButton(), w.page->modeSwitch(),
                              banner,        w.page->dimmer(),           sheet};
  // The index in the list of children is the stacking order, since no sibling is raised. The
  // dimmer has to cover the banner and the map but stay under the sheet.
  for (int i = 1; i < order.size(); ++i) EXPECT_LT(kids.indexOf(order[i - 1]), kids.indexOf(order[i])) << i;
  EXPECT_EQ(kids.indexOf(sheet), kids.size() - 1 - 0) << "the sheet is the last layer";
  const QRect mode = w.page->modeSwitch()->geometry();
  EXPECT_EQ(mode.top(), 4);
  EXPECT_EQ(mode.right() + 1, 420 - 20);

  // The banner ends 24 px below the sheet's top. For a collapsed sheet of 127 px that is 860 - 103
  // = 757, with the sheet starting at 733. It is a function because the collapsed height changes
  // with the language and width.
  auto bannerBottomWanted = [&] { return 860 - int(std::round(sheet->collapsedHeight() - 24)); };
  EXPECT_EQ(banner->geometry().bottom() + 1, bannerBottomWanted());
  EXPECT_EQ(sheet->geometry().top() + 24, banner->geometry().bottom() + 1 - 0)
      << "its lowest 24 px under the sheet";
  // The title's lines stay clear of the sheet: the last 5 uncovered rows hold
  // no text in the title's column. English wraps to two lines and the banner
  // grows upwards; one line keeps the usual height.
  const auto titleClearsTheSheet = [&] {
    const QImage shot = w.window.grab().toImage();
    const int sheetTop = sheet->mapTo(&w.window, QPoint()).y();
    // The search starts 90 px into the banner and spans 150 px, the title's column, so the
    // banner's other bright parts are not taken for text.
    const int left = banner->mapTo(&w.window, QPoint()).x() + 90;
    for (int y = sheetTop - 5; y < sheetTop; ++y)
      for (int x = left; x < left + 150; ++x) {
        const QColor c = shot.pixelColor(x, y);
        // Text counts as any pixel above 160 in all three channels; the banner's background has to
        // stay darker than that for the check to mean something.
        if (c.red() > 160 && c.green() > 160 && c.blue() > 160) return false;
      }
    return true;
  };
  const struct {
    AppLocale locale;
    bool wraps;
  } locales[] = {{AppLocale::en, true}, {AppLocale::zhHans, false}};
  for (const auto& l : locales) {
    SCOPED_TRACE(int(l.locale));
    w.setLocale(l.locale);
    test::settle();
    EXPECT_TRUE(titleClearsTheSheet());
    if (l.wraps)
      EXPECT_GT(banner->height(), 64);
    else
      EXPECT_EQ(banner->height(), 64);
    EXPECT_EQ(banner->geometry().bottom() + 1, bannerBottomWanted());
  }
  // Back to English, so that the position noted below at 300 px belongs to the other language than
  // the one checked after it.
  w.setLocale(AppLocale::en);

  // A language whose header wraps differently moves the banner with the sheet.
  w.window.resize(300, 860);
  w.page->resize(300, 860);
  test::settle();
  const int before = banner->geometry().bottom();
  w.setLocale(AppLocale::ru);
  // The banner must have moved already, without a settle() in between, and it must land on the
  // same rule as before.
  EXPECT_NE(banner->geometry().bottom(), before);
  EXPECT_EQ(banner->geometry().bottom() + 1, bannerBottomWanted());
}

// ---- the permission sheets

QWidget* findWidget(const QString& name) {
  // Looks through the widgets of all windows, since a sheet need not be a child of the test's
  // view. Both sheets call their close button by the same name, and a closed sheet may linger
  // until it is deleted, so hidden widgets are passed over.
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

// Opens a sheet for each case, presses one button and waits for Home. The counters are never
// reset, so the expected numbers are running totals: `continued` stays 1 after the first case and
// the settings count stays 1 after the fifth. Reordering the cases means working them out again.
TEST(VpnPermissionSheetsTest, ButtonsCloseAndThenAct) {
  auto settings = std::make_shared<RecordingSystemSettingsOpener>();
  test::ShellSetup setup;
  setup.registerPages = [](RoutePageRegistry& r, ProviderContainer&) { registerVpnPermissionSheets(r); };
  // The provider is typed by the interface, hence the cast. `settings` stays as a second handle on
  // the same object, to read what was opened.
  setup.extraOverrides.push_back(systemSettingsOpenerProvider.overrideWithValue(
      std::static_pointer_cast<SystemSettingsOpener>(settings)));
  test::ShellFixture fx(setup);
  fx.width = 420;
  fx.goTo("/Home");
  fx.router().view()->window()->show();
  int continued = 0;
  struct Case {
    const char* name;
    bool denied;
    bool withAction;
    const char* button;
    int continuedAfter;
    int settingsAfter;
  } cases[] = {
      {"Continue runs the action", false, true, "vpn_permission_request_sheet.continue", 1, 0},
      {"Continue without an action only closes", false, false, "vpn_permission_request_sheet.continue", 1, 0},
      {"Not now only closes", false, true, "vpn_permission_request_sheet.not_now", 1, 0},
      {"close only closes", false, true, "vpn_permission_sheet.close", 1, 0},
      {"Open System Settings opens the VPN page", true, false, "vpn_permission_denied_sheet.open_settings", 1,
       1},
      {"denied Not now only closes", true, false, "vpn_permission_denied_sheet.not_now", 1, 1},
      {"denied close only closes", true, false, "vpn_permission_sheet.close", 1, 1},
  };
  for (const Case& c : cases) {
    if (c.denied) {
      fx.router().push(VpnPermissionDeniedSheetRoute::kPath);
    } else {
      VpnPermissionRequestSheetRoute route;
      if (c.withAction) route.extra = [&continued] { ++continued; };
      // The any holds the type of route.extra and not that of the lambda, because std::any gives
      // its value back only under the exact type stored. A case without an action passes an empty
      // any.
      fx.router().push(route.location(), route.extra ? std::any(route.extra) : std::any());
    }
    test::ShellFixture::settle();
    EXPECT_EQ(fx.shownName(), c.denied ? "VpnPermissionDeniedSheet" : "VpnPermissionRequestSheet") << c.name;
    QWidget* button = findWidget(c.button);
    ASSERT_TRUE(button) << c.name;
    // The close control is an icon button and is triggered through its callback; the others get a
    // real click.
    if (auto* icon = dynamic_cast<QeltIconButton*>(button))
      icon->params().onTap();
    else
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The sheet closes, then what its button asked for runs.
    test::pumpUntil(
        [&] {
          test::ShellFixture::settle();
          // The page and both counters are waited for together, because the action runs after the
          // sheet has closed and Home may show a moment earlier.
          return fx.shownName() == "Home" && continued == c.continuedAfter &&
                 int(settings->opened.size()) == c.settingsAfter;
        },
        5000);
    EXPECT_EQ(fx.shownName(), "Home") << c.name << ": the sheet closed";
    EXPECT_EQ(continued, c.continuedAfter) << c.name;
    EXPECT_EQ(int(settings->opened.size()), c.settingsAfter) << c.name;
  }
  EXPECT_EQ(settings->opened.front(), std::wstring(L"ms-settings:network-vpn"));
}

TEST(SystemSettingsPageTest, OnlyPlainSettingsAddressesAreHandedOn) {
  struct Case {
    const wchar_t* page;
    bool ok;
  } cases[] = {{L"ms-settings:network-vpn", true},
               {L"ms-settings:", false},
               {L"https://example.com", false},
               {L"ms-settings:network-vpn \"&calc", false},
               {L"MS-SETTINGS:network-vpn", false}};
  // An address needs the lower-case prefix and something after it. The bare prefix fails, and so
  // does a valid page followed by a space, a quote and more text.
  for (const Case& c : cases) EXPECT_EQ(isSystemSettingsPage(c.page), c.ok);
  // Here the platform opener only records, and says it opened nothing.
  auto opener = platformSystemSettingsOpener();
  EXPECT_FALSE(opener->open(kVpnSettingsPage));
  // The cast holds because the opener on this platform is the recording kind. The page is noted
  // although open() returned false.
  EXPECT_EQ(static_cast<RecordingSystemSettingsOpener&>(*opener).opened.size(), 1u);
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Pictures into the build tree, in English and Simplified Chinese.
TEST(HomeNarrowShotsTest, CollapsedExpandedServersAndPermissionSheets) {
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    const QString suffix = locale == AppLocale::en ? "en" : "zh_hans";
    {
      // Declared before the world that takes its overrides, so it outlives the page using them.
      BuiltInTiles tiles;
      HomeWorld w(true, locale, BuiltInTiles::beforePage(locale),
                  withExtra({userControllerProvider.overrideWith([] {
                              return std::make_shared<FixedUserController>(UserModel{});
                            })},
                            tiles.overrides()));
      w.window.resize(420, 860);
      w.page->resize(420, 860);
      // Waits for the tiles before the first picture, which would otherwise show an empty map.
      EXPECT_TRUE(BuiltInTiles::drawn(w)) << "the map shows its tiles";
      w.grab("home_narrow_collapsed_420x860_" + suffix);
      w.page->sheet()->jumpTo(w.page->sheet()->maxSize());
      test::settle();
      EXPECT_TRUE(w.page->dimmer()->isVisible());
      w.grab("home_narrow_expanded_420x860_" + suffix);
      w.page->sheet()->jumpTo(w.page->sheet()->minSize());
      // The filter narrows the servers to one country, so the sheet opened next has a known count
      // of two rows.
      w.world.container->read(countryFilterProvider.notifier())->set("US");
      test::settle();
      w.page->markers()->onOpenNodeList();
      NodeListView* list = nullptr;
      test::pumpUntil(
          [&] {
            test::settle();
            // The children are searched anew on each pass, as the sheet is built some time after
            // the call that opens it.
            for (QWidget* child : w.window.findChildren<QWidget*>())
              if (auto* l = dynamic_cast<NodeListView*>(child)) list = l;
            return list && list->tiles().size() == 2u;
          },
          5000);
      ASSERT_TRUE(list) << "the Servers sheet opened";
      EXPECT_EQ(list->tiles().size(), 2u) << "the two US nodes";
      w.grab("home_narrow_servers_420x860_" + suffix);
    }
    for (const char* route : {"/VpnPermissionRequestSheet", "/VpnPermissionDeniedSheet"}) {
      // The push's wait ends when the router goes; its frame is freed once the loop runs again.
      struct SettleAfter {
        // Declared before the fixture, this is destroyed after it, so the loop runs once more when
        // the router is already gone.
        ~SettleAfter() { test::ShellFixture::settle(); }
      } settleAfter;
      test::ShellSetup setup;
      setup.locale = locale;
      setup.registerPages = [](RoutePageRegistry& r, ProviderContainer&) { registerVpnPermissionSheets(r); };
      test::ShellFixture fx(setup);
      fx.width = 420;
      fx.goTo("/Home");
      QWidget* view = fx.router().view();
      view->resize(420, 860);
      view->window()->show();
      fx.router().push(route);
      test::ShellFixture::settle();
      // A wait in real time, so that the picture is taken 400 ms after the push and not on the
      // sheet's first frame.
      QTest::qWait(400);
      QDir().mkpath("../screens");
      // mid(1) drops the leading slash of the route, which would otherwise become part of the file
      // path.
      view->window()->grab().save(QString("../screens/%1_420x860_%2.png").arg(QString(route).mid(1), suffix));
    }
  }
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

void pressHeaderButton(HomeWorld& w) {
  QeltButton* b = w.page->sheet()->header()->button();
  QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  // The button acts a little after the click, in real time, so the test waits before it handles
  // what the action posted.
  QTest::qWait(50);
  test::settle();
}

// The checks count shows the order of the gates. Signed out it stays 0, so sign-in is asked before
// the quota. Blocked it is 1 with no start, so the quota is asked before the tunnel.
TEST(DraggableConnectionHeaderTest, TheButtonAsksSignInAndQuotaBeforeItConnects) {
  struct Case {
    const char* name;
    bool signedIn, blocked;
    int checks;
    bool starts;
  } cases[] = {
      {"signed out: sign-up, the tunnel untouched", false, false, 0, false},
      {"over the device quota: the purchase sheet only", true, true, 1, false},
      {"allowed: connects", true, false, 1, true},
  };
  for (const Case& c : cases) {
    // The desktop service's runtime, whose smart rulesets come installed.
    // A usable active node.
    auto usableActive = [](ProviderContainer& container) {
      // Runs on the container before the page is built, so the header finds an active node in its
      // first state and offers Connect.
      auto source = std::dynamic_pointer_cast<test::FixedNodes>(container.read(connectionNodeSourceProvider));
      if (source) source->active = Success(test::tokyo(12));
    };
    HomeWorld w(c.signedIn, AppLocale::en, usableActive,
                {userControllerProvider.overrideWith(
                     [] { return std::make_shared<FixedUserController>(UserModel{}); }),
                 leafRuntimePlatformProvider.overrideWithValue(LeafRuntimePlatform::windows)});
    w.quota->block = c.blocked;
    w.window.resize(420, 860);
    w.page->resize(420, 860);
    test::settle();
    auto* header = w.page->sheet()->header();
    ASSERT_EQ(header->content().action, ConnectionHeaderAction::connect) << c.name;
    EXPECT_EQ(header->button()->qeltParams().type, ButtonType::fulfill) << c.name << ": Connect is filled";
    pressHeaderButton(w);
    QElapsedTimer sincePress;
    sincePress.start();
    // The camera flies out before the tunnel starts.
    for (int i = 0; i < 300 && c.starts && !w.singbox->calls.contains("start"); ++i) {
      test::settle();
      QTest::qWait(10);
    }
    EXPECT_EQ(w.quota->checks, c.checks) << c.name;
    EXPECT_EQ(w.singbox->calls.contains("start"), c.starts)
        << c.name << ": " << w.world.recorder->lines.join("\n").toStdString();
    if (!c.starts) continue;
    // Connected: an outlined Disconnect that stops the tunnel without asking again.
    w.singbox->status.add(CoreStatus::connected);
    test::pumpUntil(
        [&] {
          test::settle();
          return header->content().action == ConnectionHeaderAction::disconnect;
        },
        5000);
    ASSERT_EQ(header->content().action, ConnectionHeaderAction::disconnect) << c.name;
    EXPECT_EQ(header->content().buttonText, "Disconnect");
    EXPECT_EQ(header->button()->qeltParams().type, ButtonType::outline);
    // A press within the throttle would be dropped. The timer was started after the first press
    // had already waited 50 ms, so the real gap is longer than the 600 ms measured.
    if (sincePress.elapsed() < 600) QTest::qWait(int(600 - sincePress.elapsed()));  // past the button's throttle
    pressHeaderButton(w);
    test::pumpUntil(
        [&] {
          test::settle();
          return w.singbox->calls.contains("stop");
        },
        5000);
    // Still 1, the check made for connecting: a user over the quota must be able to disconnect.
    EXPECT_EQ(w.quota->checks, c.checks) << "no quota check to disconnect";
    EXPECT_TRUE(w.singbox->calls.contains("stop")) << w.singbox->calls.join(",").toStdString();
  }
}

TEST(NodeListTileTest, BusyAndRestrictedRowsFollowTheSignInState) {
  struct Case {
    const char* name;
    bool signedIn;
    NodeModel node;
    bool disabled;
    int checks;
  } cases[] = {
      {"busy", true, test::tokyo(5, NodeStatusColor::grey), true, 0},
      {"restricted, signed in", true, test::tokyo(0), true, 0},
      {"restricted, signed out: sign-up", false, test::tokyo(0), false, 0},
      {"usable, signed in: the quota gate", true, test::tokyo(9), false, 1},
  };
  // A grey row is disabled, and so is the restricted id 0 once the user is signed in. Signed out,
  // that row stays enabled because a tap on it leads to sign-up, but neither the quota nor the
  // callback is reached.
  for (const Case& c : cases) {
    HomeWorld w(c.signedIn, AppLocale::en, {}, {userControllerProvider.overrideWith([] {
                  return std::make_shared<FixedUserController>(UserModel{});
                })});
    int tapped = 0;
    // On the stack yet a child of the window: it is declared after the world, so it is destroyed
    // first and leaves its parent before the window deletes its children.
    NodeListTile tile(
        *w.world.container, c.node, [&](const NodeModel&) { ++tapped; }, &w.window);
    tile.resize(420, NodeListTile::kHeight);
    tile.show();
    test::settle();
    EXPECT_EQ(tile.isDisabled(), c.disabled) << c.name;
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
    tile.setFocus();
    QTest::keyClick(&tile, Qt::Key_Space);
    test::settle();
    // The row is triggered twice, by a click and by the space key, so a usable one gives two
    // checks and two callbacks. This shows that both ways pass the same gate.
    EXPECT_EQ(w.quota->checks, c.checks * 2) << c.name;
    EXPECT_EQ(tapped, c.checks * 2) << c.name;
  }
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

TEST(DraggableBottomSheetTest, ADragThatStartsOnARowMovesTheSheetAndTapsNothing) {
  SheetWorld w;
  w.sheet->jumpTo(w.sheet->maxSize());
  test::settle();
  NodeListTile* row = w.sheet->tiles()[0];
  // A fixed point on the screen. The row moves down with the sheet, so each position is converted
  // back into the row's coordinates just before it is sent; fixed local points would add the
  // sheet's own movement to the drag.
  const QPoint at = row->mapToGlobal(row->rect().center());
  QTest::mousePress(row, Qt::LeftButton, {}, row->mapFromGlobal(at));
  for (int dy = 10; dy <= 500; dy += 10) QTest::mouseMove(row, row->mapFromGlobal(at + QPoint(0, dy)));
  QTest::mouseRelease(row, Qt::LeftButton, {}, row->mapFromGlobal(at + QPoint(0, 500)));
  // The snap runs on the fake clock, the row's delayed action on real time, which is why both
  // kinds of waiting follow the release.
  w.advance(250);
  EXPECT_NEAR(w.sheet->size(), w.sheet->minSize(), 1e-6);
  QTest::qWait(200);  // past the row's delayed action
  test::settle();
  EXPECT_EQ(w.home.quota->checks, 0) << "the row was not tapped";
  // A plain click on the same row still taps it.
  w.sheet->jumpTo(w.sheet->maxSize());
  test::settle();
  QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
  test::settle();
  // Exactly one check: the drag must neither leave a late tap behind nor make the row ignore the
  // next click.
  EXPECT_EQ(w.home.quota->checks, 1);
}

}  // namespace
}  // namespace zorva
