/*
 * Checks how overlay layers, dialogs and sheets are stacked over a navigator widget, and how they
 * receive clicks, keys and focus. A route is shown from page_, then fetched as the topRoute() of
 * the root or nearest OverlayHost, and closed by input, pop() or popRoute(); its task then yields
 * the result, or nullopt if there is none. The fixture's window and the smaller stack inside it
 * serve as two possible navigators. Events are pumped wherever Qt may deliver something late.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/theme/zorva_theme.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/sheet_route.h"
#include "run_task.h"

using namespace zorva;

namespace {

// Builds an 800 x 600 window holding a 600 x 500 stack at (100, 50). The offset and the different
// size let a test tell from geometry alone which navigator a layer covers.
class OverlayHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests read geometry and results right after a route opens or closes, so no animation may
    // be under way. The theme host is shared by the whole process, which is why TearDown turns
    // animations on again.
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    window_ = new QWidget();
    window_->resize(800, 600);
    stack_ = new QStackedWidget(window_);
    stack_->setGeometry(100, 50, 600, 500);
    page_ = new QWidget();
    stack_->addWidget(page_);
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // Deletes the stack, the page and any layer still parented to them, so the tests don't delete
    // these themselves.
    delete window_;
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  }
  QWidget* window_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* page_ = nullptr;
};

// A click as the window system delivers it: to whatever widget is at `at`.
void clickWindowAt(QWidget* window, QPoint at) {
  // The click goes to the QWindow and not to a widget, so Qt itself looks up the receiver.
  // Clicking a widget directly would skip the hit testing that the layer tests are about.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

// Returns a box without a parent for the route to take over. The buttons are appended to out in
// creation order, which is also their tab order; the pointers are good only while the dialog's
// content lives.
QWidget* buttonsContent(QList<QPushButton*>* out) {
  auto* box = new QWidget();
  auto* layout = new QVBoxLayout(box);
  for (const char* label : {"one", "two", "three"}) {
    auto* b = new QPushButton(label, box);
    layout->addWidget(b);
    out->append(b);
  }
  return box;
}

}  // namespace

TEST_F(OverlayHostTest, RootAndNearestFindTheNavigatorsHosts) {
  auto* inner = new QLabel("x", page_);
  // Without hosts, the root host is installed on the window on first use.
  EXPECT_EQ(OverlayHost::of(window_), nullptr);
  OverlayHost* windowHost = OverlayHost::root(inner);
  ASSERT_NE(windowHost, nullptr);
  EXPECT_EQ(windowHost->navigator(), window_);
  EXPECT_EQ(OverlayHost::nearest(inner), windowHost);
  OverlayHost* stackHost = OverlayHost::install(stack_);
  EXPECT_EQ(OverlayHost::install(stack_), stackHost);
  // The lookup starts at the given widget and goes outwards, so the stack's host now comes before
  // the window's. root() still answers with the outermost one.
  EXPECT_EQ(OverlayHost::nearest(inner), stackHost);
  EXPECT_EQ(OverlayHost::root(inner), windowHost);
  EXPECT_EQ(OverlayHost::nearest(window_), windowHost);
  EXPECT_EQ(OverlayHost::root(nullptr), nullptr);
}

TEST_F(OverlayHostTest, LayersCoverTheNavigatorAndTopTierStaysAboveRoutes) {
  OverlayHost* host = OverlayHost::install(stack_);
  auto* toasts = new QWidget();
  // The top tier layer goes in first on purpose: the route inserted after it must still end up
  // below it.
  host->insert(toasts, {OverlayTier::top, OverlayHits::none});
  auto* route = new QWidget();
  host->insert(route);
  // layers() lists from bottom to top.
  EXPECT_EQ(host->layers(), (QList<QWidget*>{route, toasts}));
  EXPECT_EQ(route->geometry(), stack_->rect());
  stack_->resize(500, 300);
  // No events are pumped after the resize, so the layers must follow the navigator's size at once.
  EXPECT_EQ(toasts->geometry(), QRect(0, 0, 500, 300));
  // The stack raising a newly shown page does not bury the layers.
  auto* second = new QLabel("second");
  stack_->addWidget(second);
  stack_->setCurrentWidget(second);
  QApplication::processEvents();
  // Qt keeps sibling widgets in stacking order in children(), with later ones drawn on top, so a
  // larger index means nearer to the user.
  const QObjectList order = stack_->children();
  EXPECT_GT(order.indexOf(toasts), order.indexOf(route));
  EXPECT_GT(order.indexOf(route), order.indexOf(second));
  EXPECT_EQ(host->topRoute(), route);
  // A layer may be deleted directly, without telling the host, which must then forget it. The
  // toasts left behind are no route, so there is nothing to pop.
  delete route;
  EXPECT_EQ(host->layers(), QList<QWidget*>{toasts});
  EXPECT_EQ(host->topRoute(), nullptr);
  EXPECT_FALSE(host->popRoute());
}

TEST_F(OverlayHostTest, ClickThroughLayerTakesClicksOnlyOnItsChildren) {
  auto* below = new QPushButton("below", page_);
  below->setGeometry(0, 0, 600, 500);
  below->show();
  int belowClicks = 0;
  QObject::connect(below, &QPushButton::clicked, [&] { ++belowClicks; });
  OverlayHost* host = OverlayHost::install(stack_);
  auto* layer = new QWidget();
  host->insert(layer, {OverlayTier::top, OverlayHits::children});
  auto* card = new QPushButton("card", layer);
  card->setGeometry(100, 10, 400, 44);
  card->show();
  int cardClicks = 0;
  QObject::connect(card, &QPushButton::clicked, [&] { ++cardClicks; });
  QApplication::processEvents();
  // Card and click positions are given relative to the stack, while clicks need window
  // coordinates; origin is (100, 50).
  const QPoint origin = stack_->mapTo(window_, QPoint(0, 0));
  // The card covers x 100 to 499 and y 10 to 53 of the layer. Only this first point is inside; the
  // next two miss it, one below and one to the left, and must reach the button underneath.
  clickWindowAt(window_, origin + QPoint(300, 30));  // on the card
  clickWindowAt(window_, origin + QPoint(300, 200));  // beside it
  clickWindowAt(window_, origin + QPoint(50, 30));    // beside it, same height
  EXPECT_EQ(cardClicks, 1);
  EXPECT_EQ(belowClicks, 2);
  // The card moves; the hit area follows it.
  card->move(100, 300);
  // The card now spans y 300 to 343, so y 320 hits it.
  clickWindowAt(window_, origin + QPoint(300, 320));
  EXPECT_EQ(cardClicks, 2);
  // A hidden child no longer takes clicks: the same point now reaches the button below, whose
  // count goes from 2 to 3.
  card->hide();
  clickWindowAt(window_, origin + QPoint(300, 320));
  EXPECT_EQ(belowClicks, 3);
  // A barrier layer takes every click.
  host->setHits(layer, OverlayHits::all);
  // This point fell through to the button earlier; with all hits taken by the layer the count
  // stays at 3.
  clickWindowAt(window_, origin + QPoint(300, 200));
  EXPECT_EQ(belowClicks, 3);
}

TEST_F(OverlayHostTest, DialogRouteBarrierEscapeAndResult) {
  struct Case {
    const char* name;
    bool dismissible;
    bool useEscape;
    bool closes;
  };
  // Crosses both ways of dismissing, barrier tap and Escape, with the flag on and off; both must
  // obey the same flag.
  for (const Case& c : {Case{"barrier tap, dismissible", true, false, true},
                        Case{"Escape, dismissible", true, true, true},
                        Case{"barrier tap, not dismissible", false, false, false},
                        Case{"Escape, not dismissible", false, true, false}}) {
    SCOPED_TRACE(c.name);
    DialogRouteOptions o;
    o.barrierDismissible = c.dismissible;
    QList<QPushButton*> buttons;
    auto task = showDialogRoute<QString>(page_, [&](ui::ZorvaDialogRoute*) { return buttonsContent(&buttons); }, o);
    OverlayHost* host = OverlayHost::root(page_);
    auto* route = dynamic_cast<ui::ZorvaDialogRoute*>(host->topRoute());
    ASSERT_NE(route, nullptr);
    // The dialog is opened from a page inside the stack but covers the whole window, because
    // dialogs go to the root host.
    EXPECT_EQ(route->geometry(), window_->rect());
    // The value is in ARGB order: black with an alpha of 0x8A, that is 138 of 255 or about 54
    // percent.
    EXPECT_EQ(route->barrierColor().rgba(), 0x8A000000u);
    // Focus starts inside the dialog.
    EXPECT_EQ(QApplication::focusWidget(), buttons[0]);
    if (c.useEscape)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
      clickWindowAt(window_, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(task.isReady(), c.closes);
    if (!c.closes) {
      // A click on the content is no barrier tap.
      clickWindowAt(window_, route->content()->geometry().center() + QPoint(0, 0));
      EXPECT_FALSE(task.isReady());
      route->pop(QString("chosen"));
      // A popped value comes back inside the optional, whereas a dismissal gives nullopt, so a
      // caller can tell a choice from a cancel.
      EXPECT_EQ(test::runTask(std::move(task)), std::optional<QString>("chosen"));
    } else {
      EXPECT_EQ(test::runTask(std::move(task)), std::nullopt);
    }
    // Gives a deferred removal its turn before the host is checked. The next case takes topRoute()
    // as its own dialog and must not find this one.
    QApplication::processEvents();
    EXPECT_EQ(host->topRoute(), nullptr);
  }
}

TEST_F(OverlayHostTest, DialogKeepsTabInsideAndGivesFocusBack) {
  auto* field = new QLineEdit(page_);
  field->show();
  field->setFocus();
  QApplication::processEvents();
  QList<QPushButton*> buttons;
  auto task = showDialogRoute(page_, [&](ui::ZorvaDialogRoute*) { return buttonsContent(&buttons); });
  QList<QWidget*> seen;
  // Focus starts on buttons[0]. Four tabs visit 1 and 2, wrap round to 0 and reach 1 again, never
  // the field behind the dialog; the back tab then returns to 0.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen << QApplication::focusWidget();
  }
  EXPECT_EQ(seen, (QList<QWidget*>{buttons[1], buttons[2], buttons[0], buttons[1]}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), buttons[0]);
  // The navigator's pop closes the dialog with its result.
  EXPECT_TRUE(OverlayHost::root(page_)->popRoute(7));
  EXPECT_EQ(test::runTask(std::move(task)), std::optional<QVariant>(7));
  // The field had the focus before the dialog opened and must have it again once the dialog is
  // closed.
  EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(OverlayHostTest, SheetsSpanTheirNavigatorAndKeepTheirHeightLimits) {
  OverlayHost::install(stack_);
  // At 2000 px this content is taller than any limit in the table, so the measured height is the
  // limit itself.
  auto tall = [](ui::ZorvaDialogRoute*) {
    auto* w = new QLabel("tall");
    w->setMinimumHeight(2000);
    return w;
  };
  auto small = [](ui::ZorvaDialogRoute*) {
    auto* w = new QLabel("small");
    w->setFixedHeight(100);
    return w;
  };
  // The smallest bound wins: a plain sheet with maxHeight 480 still stops at 281, and content of
  // 100 px stays at 100 under a limit of 480.
  struct Case {
    const char* name;
    RouteContentBuilder content;
    bool scrollControlled;
    std::optional<int> maxHeight;
    int height;
  };
  // The stack is 600 x 500: 9/16 of it is 281.
  for (const Case& c : {Case{"plain sheet stops at 9/16", tall, false, std::nullopt, 281},
                        Case{"scroll-controlled takes the whole height", tall, true, std::nullopt, 500},
                        Case{"scroll-controlled within its limit", tall, true, 480, 480},
                        Case{"the limit does not raise a plain sheet", tall, false, 480, 281},
                        Case{"short content keeps its height", small, true, 480, 100}}) {
    SCOPED_TRACE(c.name);
    SheetRouteOptions o;
    o.isScrollControlled = c.scrollControlled;
    o.maxHeight = c.maxHeight;
    auto task = showSheetRoute(page_, c.content, o);
    auto* route = dynamic_cast<SheetRoute*>(OverlayHost::nearest(page_)->topRoute());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->parentWidget(), stack_);
    // The sheet sits on the bottom edge at full width; a height of 281 puts its top at y 219.
    EXPECT_EQ(route->surface()->geometry(), QRect(0, 500 - c.height, 600, c.height));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(test::runTask(std::move(task)), std::nullopt);
    QApplication::processEvents();
  }
}

TEST_F(OverlayHostTest, SheetDragsDownToCloseOnlyWhenAllowed) {
  for (bool enableDrag : {true, false}) {
    SCOPED_TRACE(enableDrag);
    SheetRouteOptions o;
    o.enableDrag = enableDrag;
    // With Escape and barrier taps switched off, only the drag can close the sheet, so a finished
    // task proves that the drag did it.
    o.isDismissible = false;
    auto task = showSheetRoute(page_, [](ui::ZorvaDialogRoute*) {
      auto* w = new QLabel("content");
      w->setFixedHeight(200);
      return w;
    }, o);
    auto* route = dynamic_cast<SheetRoute*>(OverlayHost::nearest(page_)->topRoute());
    ASSERT_NE(route, nullptr);
    QWidget* surface = route->surface();
    // The sheet is as high as its content, 200 px, so half of it is 100: the 40 px drag stays
    // below that and the 150 px drag goes beyond it.
    const QPoint from = surface->rect().center();
    // A short drag settles back.
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    QTest::mouseMove(surface, from + QPoint(0, 40));
    EXPECT_EQ(route->dragOffset(), enableDrag ? 40 : 0);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(0, 40));
    EXPECT_EQ(route->dragOffset(), 0);
    EXPECT_FALSE(task.isReady());
    // Past half the sheet it closes.
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    QTest::mouseMove(surface, from + QPoint(0, 150));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(0, 150));
    QApplication::processEvents();
    EXPECT_EQ(task.isReady(), enableDrag);
    // Not dismissible: Escape and the barrier leave it open.
    if (!enableDrag) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      // This point is near the top of the window, well above a 200 px sheet at the bottom, so it
      // lands on the barrier.
      clickWindowAt(window_, QPoint(400, 60));
      EXPECT_FALSE(task.isReady());
      // Popping without a value gives nullopt as well, so the check below holds for both passes of
      // the loop.
      route->pop();
    }
    EXPECT_EQ(test::runTask(std::move(task)), std::nullopt);
    QApplication::processEvents();
  }
}

TEST_F(OverlayHostTest, DialogContentOfAFixedWidthIsCentred) {
  auto task = showDialogRoute(page_, [](ui::ZorvaDialogRoute*) {
    auto* card = new QWidget();
    auto* layout = new QVBoxLayout(card);
    layout->addWidget(new QLabel("short"));
    card->setFixedWidth(300);
    return card;
  });
  auto* route = dynamic_cast<ui::ZorvaDialogRoute*>(OverlayHost::root(page_)->topRoute());
  ASSERT_NE(route, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(route->content()->width(), 300);
  // QRect::center() rounds down. Content of 300 px in the 800 px window covers x 250 to 549, and
  // both centres come out as 399, so no tolerance is needed.
  EXPECT_EQ(route->content()->geometry().center().x(), route->rect().center().x());
  route->pop();
  test::runTask(std::move(task));
}

TEST_F(OverlayHostTest, DesignSystemDialogsJoinTheRoutesBelowTheTopTier) {
  OverlayHost* host = OverlayHost::install(window_);
  auto* toasts = new QWidget();
  host->insert(toasts, {OverlayTier::top, OverlayHits::none});
  // This dialog is opened through the design system's own function, yet it must land on the same
  // host as the other routes, or popRoute() could not close it and it might cover the toasts.
  auto task = ui::showZorvaDialog({page_, "Title", new QLabel("Body"), {}, {}, std::nullopt});
  QApplication::processEvents();
  QWidget* route = host->topRoute();
  ASSERT_NE(dynamic_cast<ui::ZorvaDialogRoute*>(route), nullptr);
  const QObjectList order = window_->children();
  EXPECT_GT(order.indexOf(toasts), order.indexOf(route));
  EXPECT_TRUE(host->popRoute());
  EXPECT_EQ(test::runTask(std::move(task)), std::nullopt);
}
