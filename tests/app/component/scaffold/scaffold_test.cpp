/*
 * Checks the page scaffolds, their bars and the loading overlay by clicking, pressing keys and
 * asking whether a route may pop. No route is really popped: the fixture installs a handler that
 * counts the requests in pops, and removes it afterwards. Title fades run on a hand-moved
 * animation clock. The overlay is tested through the host window, so that hit testing and keyboard
 * focus decide who receives the input.
 */
#include <gtest/gtest.h>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "component/button/qelt_icon_button.h"
#include "component/scaffold/loading_overlay.h"
#include "component/scaffold/qelt_app_bar.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "component/scaffold/qelt_scaffold.h"
#include "component/scaffold/route_pop.h"
#include "core/util/utils.h"
#include "manual_animation_clock.h"
#include "view_test_support.h"

using namespace zorva;
using namespace zorva::viewtest;

namespace {
// Records the keys that reach it: the page's navigator.
class KeyRecorder : public QWidget {
 public:
  QList<int> keys;

 protected:
  // Does not call the base class, so the event stays accepted and goes no further up. Keys arrive
  // here when the focused child leaves them unhandled.
  void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

class ScaffoldTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The handler captures the fixture, so it must not outlive it; TearDown replaces it with an
    // empty one.
    setRoutePopHandler([this](const QWidget*) {
      ++pops;
      return true;
    });
  }
  void TearDown() override {
    setRoutePopHandler({});
    ViewTest::TearDown();
  }
  int pops = 0;
};
}  // namespace

TEST_F(ScaffoldTest, DefaultBarPopsAndGivenInsetsReplaceTheWholeDefault) {
  auto* page = show(new QeltScaffold({}, nullptr, clock_), QSize(420, 600));
  auto* bar = dynamic_cast<QeltAppBar*>(page->appBar());
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->leading(), nullptr);
  EXPECT_EQ(bar->height(), 44);
  click(bar->leading());
  EXPECT_EQ(pops, 1);
  // The default has 20 on three sides and 0 on one. A given value is not merged with it: all(4)
  // below also replaces the 0.
  EXPECT_EQ(page->insets(), (ui::ZorvaInsets{20, 0, 20, 20}));
  QeltScaffoldParams p;
  p.insets = ui::ZorvaInsets::all(4);
  auto* own = show(new QeltScaffold(p, nullptr, clock_), QSize(420, 600));
  EXPECT_EQ(own->insets(), ui::ZorvaInsets::all(4));
  EXPECT_EQ(own->body()->geometry().left(), 4);
  EXPECT_EQ(getPaddingBottom(host_), 20);
}

TEST_F(ScaffoldTest, AppBarHeights) {
  // These bars are temporaries that leave host_ again at the end of each statement.
  EXPECT_EQ(QeltAppBar({}, host_, clock_).preferredHeight(), 44);
  QeltAppBarParams p;
  p.height = 60;
  EXPECT_EQ(QeltAppBar(p, host_, clock_).preferredHeight(), 60);
  EXPECT_EQ(QeltAppBar(p, host_, clock_).sizeHint().height(), 60);
}

TEST_F(ScaffoldTest, ATitleOfAnotherKindCrossFadesAndTheSameKindSwapsAtOnce) {
  // The setting belongs to a shared instance, so the last line of the test switches animations off
  // again for the tests that follow.
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  test::ManualAnimationClock animations;  // the fade is seen halfway however loaded the machine
  auto* bar = show(new QeltAppBar({}, nullptr, clock_), QSize(420, 44));
  auto label = [](const char* name, const char* text) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    return l;
  };
  bar->setTitle(label("title", "Devices"));
  EXPECT_EQ(bar->fadingTitle(), nullptr);
  // Same kind and key: the text changes without a fade.
  bar->setTitle(label("title", "Devices (2)"));
  EXPECT_EQ(bar->fadingTitle(), nullptr);
  // A QPointer turns null when its widget is destroyed, so the old title's end can be observed
  // without touching a dangling pointer.
  QPointer<QWidget> before = bar->title();
  // Another key: the old title fades out while the new one comes in.
  bar->setTitle(label("title.search", "Search"));
  EXPECT_EQ(bar->fadingTitle(), before.data());
  // 80 ms must fall inside the fade, with the opacity strictly between 0 and 1; 80 + 200 = 280 ms
  // must be past its end.
  animations.advanceBy(80);
  auto* in = qobject_cast<QGraphicsOpacityEffect*>(bar->title()->graphicsEffect());
  ASSERT_NE(in, nullptr);
  EXPECT_GT(in->opacity(), 0.0);
  EXPECT_LT(in->opacity(), 1.0);
  animations.advanceBy(200);
  // Runs the event loop while waiting, as the deletion may be deferred to it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return before.isNull(); }, 5000));
  EXPECT_EQ(bar->fadingTitle(), nullptr);
  // The opacity effect serves only the fade and must be gone once the title is fully in.
  EXPECT_EQ(bar->title()->graphicsEffect(), nullptr);
  // Another class during a fade: the first leaver goes at once.
  bar->setTitle(new QWidget());
  // The animation clock is not advanced between these two titles, so the second arrives in the
  // middle of the first one's fade. No events are processed either: the widget already leaving has
  // to be deleted within setTitle.
  QPointer<QWidget> leaving = bar->fadingTitle();
  bar->setTitle(label("title", "Back again"));
  EXPECT_TRUE(leaving.isNull());
  ui::ZorvaThemeHost::instance().setDisableAnimations(true);
}

TEST_F(ScaffoldTest, SheetCloseButtonIsShownButInertWhileDisabled) {
  auto* locked =
      show(new QeltBottomSheetScaffold(new QWidget(), true, std::nullopt, nullptr, clock_), QSize(420, 400));
  // Disabled does not mean hidden: the button can be seen, but its click leaves pops at 0. The
  // unlocked sheet then brings the same counter to 1.
  EXPECT_TRUE(locked->closeButton()->isVisible());
  click(locked->closeButton());
  EXPECT_EQ(pops, 0);
  EXPECT_EQ(locked->appBar()->height(), 60);
  auto* open =
      show(new QeltBottomSheetScaffold(new QWidget(), false, std::nullopt, nullptr, clock_), QSize(420, 400));
  click(open->closeButton());
  EXPECT_EQ(pops, 1);
  // Top corners are rounded, bottom ones square.
  EXPECT_FALSE(open->mask().contains(QPoint(1, 1)));
  EXPECT_FALSE(open->mask().contains(QPoint(open->width() - 2, 1)));
  EXPECT_TRUE(open->mask().contains(QPoint(1, open->height() - 2)));
  EXPECT_TRUE(open->mask().contains(QPoint(open->width() - 2, open->height() - 2)));
}

TEST_F(ScaffoldTest, LoadingOverlaySwallowsInputAndRefusesAPoliteBack) {
  struct Case {
    const char* what;
    bool desktop;
  } cases[] = {{"narrow", false}, {"desktop", true}};
  for (const auto& c : cases) {
    // The navigator is the overlay's parent, so an Escape that the overlay let through would be
    // recorded here. Deleting it at the end of the round takes the overlay along.
    auto* navigator = show(new KeyRecorder(), QSize(420, 600));
    auto* page = new QWidget();
    auto* l = new QVBoxLayout(page);
    int taps = 0;
    auto* action = new QPushButton("Send");
    QObject::connect(action, &QPushButton::clicked, [&] { ++taps; });
    l->addWidget(action);
    LoadingOverlay* overlay = c.desktop ? new DesktopLoadingOverlay(false, "Verifying…", page, navigator)
                                        : new LoadingOverlay(false, page, navigator);
    overlay->setGeometry(navigator->rect());
    overlay->show();
    // Focus is only taken in an active window. The button gets it before loading starts, so there
    // is a holder for it to return to later.
    QApplication::setActiveWindow(host_);
    action->setFocus();
    QApplication::processEvents();
    overlay->setLoading(true);
    // Through the window, as a pointer would come.
    const QPoint at = action->mapTo(host_, action->rect().center());
    // Sent to the window instead of the button, so whatever widget lies on top at that point
    // receives it. A click sent straight to the button would bypass the barrier.
    QTest::mouseClick(host_->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(taps, 0) << c.what;
    EXPECT_EQ(QApplication::focusWidget(), overlay->barrier()) << c.what;
    // Goes to whoever has the focus, which is now the barrier; the key has to end there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(navigator->keys.isEmpty()) << c.what;
    EXPECT_FALSE(mayPopRoute(navigator)) << c.what;
    EXPECT_EQ(overlay->findChild<QWidget*>("desktop_loading_overlay.modal") != nullptr, c.desktop) << c.what;
    // The same click and key are repeated with loading off. Both must get through, with the focus
    // back on the button, and the barrier and modal must be destroyed rather than hidden.
    overlay->setLoading(false);
    QTest::mouseClick(host_->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(taps, 1) << c.what;
    EXPECT_EQ(QApplication::focusWidget(), action) << c.what;
    // A push button that is not held down ignores Escape, so the key rises through its parents to
    // the navigator.
    QTest::keyClick(action, Qt::Key_Escape);
    EXPECT_EQ(navigator->keys, QList<int>{Qt::Key_Escape}) << c.what;
    EXPECT_TRUE(mayPopRoute(navigator)) << c.what;
    EXPECT_EQ(overlay->barrier(), nullptr) << c.what;
    EXPECT_EQ(overlay->findChild<QWidget*>("desktop_loading_overlay.modal"), nullptr) << c.what;
    delete navigator;
  }
}
