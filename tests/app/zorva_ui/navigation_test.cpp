/*
 * Checks the navigation rail and the breadcrumb from outside: a test fills a params struct, builds
 * the widget, sends it clicks, keys or hover, and then reads geometry, colours and recorded
 * callbacks. The callbacks write into locals of the test by reference, so those locals must
 * outlive the widget's last event. Tests about fades switch animations on first; one then waits in
 * real time and another steps a manual clock. A small icon class records the colour it was painted
 * with, which shows what the rail hands down to its icons.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include "components/navigation/zorva_breadcrumb.h"
#include "components/navigation/zorva_navigation_rail.h"

#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class NavigationTest : public ZorvaUiTest {};

namespace {
ZorvaNavigationDestination navigationDestination(const char* label) {
  return ZorvaNavigationDestination::ofIcons(ZorvaIcons::star(), label, ZorvaIcons::flash());
}
}  // namespace

TEST_F(NavigationTest, RailIndicesSelectionAndWidths) {
  std::vector<int> got;
  ZorvaNavigationRailParams p;
  p.destinations = {navigationDestination("Home"), navigationDestination("Locations")};
  p.secondaryDestinations = {navigationDestination("Notifications")};
  p.selectedIndex = 1;
  // Secondary destinations go on counting after the main ones, so with two main entries
  // Notifications is index 2. A highlighted index reads as selected too, beside selectedIndex 1.
  p.highlightedIndices = {2};
  p.onDestinationSelected = [&](int i) { got.push_back(i); };
  p.profileLabel = "Profile";
  int profileTaps = 0;
  p.onProfileTap = [&] { ++profileTaps; };
  auto* rail = show(new ZorvaNavigationRail(p), QSize(68, 600));
  EXPECT_EQ(rail->width(), 68);
  auto items = rail->items();
  ASSERT_EQ(items.size(), 3);
  EXPECT_FALSE(items[0]->property("zorvaSelected").toBool());
  EXPECT_TRUE(items[1]->property("zorvaSelected").toBool());
  EXPECT_TRUE(items[2]->property("zorvaSelected").toBool());
  click(items[2]);
  click(items[1]);
  items[0]->setFocus(Qt::TabFocusReason);
  key(items[0], Qt::Key_Space);
  // The clicks give 2 and 1, Space gives 0. Item 1 was already selected and still reports.
  EXPECT_EQ(got, (std::vector<int>{2, 1, 0}));
  click(rail->profile());
  EXPECT_EQ(profileTaps, 1);
  EXPECT_EQ(rail->profileSpacing(), 8);
  EXPECT_EQ(rail->profileBox()->height(), 60);
  // A destination can hold icon widgets, and a QWidget has one parent at a time, so the second
  // rail gets destinations of its own.
  p.destinations = {navigationDestination("Home"), navigationDestination("Locations")};
  p.secondaryDestinations.clear();
  p.extended = true;
  // Never shown, so the extended width and spacing must already be settled by the constructor.
  ZorvaNavigationRail wide(p);
  EXPECT_EQ(wide.width(), 236);
  EXPECT_EQ(wide.profileSpacing(), 0);
}

TEST_F(NavigationTest, RailItemPressShowsActiveLookAndHoverLeavesAtOnce) {
  // With animations off the leave at the end would be instant anyway, and the test would prove
  // nothing about it.
  ZorvaThemeHost::instance().setDisableAnimations(false);
  ZorvaNavigationRailParams p;
  p.destinations = {navigationDestination("Home")};
  p.onDestinationSelected = [](int) {};
  auto* rail = show(new ZorvaNavigationRail(p), QSize(68, 400));
  auto* item = rail->items()[0];
  EXPECT_EQ(item->labelStyle().color->rgba(), 0xFF44414Cu);  // textSecondary without a style colour
  press(item);
  EXPECT_TRUE(item->active());
  EXPECT_EQ(item->iconColor().rgba(), 0xFF1E1C23u);
  // The point lies outside the item, so the press ends as a drag away and the active look must go.
  release(item, QPoint(-30, -30));
  EXPECT_FALSE(item->active());
  hover(item);
  EXPECT_TRUE(QTest::qWaitFor([&] { return item->drawnBackground().rgba() == 0xFFFFFFFFu; }, 5000))
      << std::hex << item->drawnBackground().rgba();
  // The fill is read without a wait, unlike on entry: leaving clears it in one step even while
  // animations run.
  unhover(item);
  EXPECT_EQ(item->drawnBackground().alpha(), 0);
}

namespace {
// An icon of the caller's own: a filled square in the ambient icon colour.
class SquareIcon : public QWidget {
 public:
  explicit SquareIcon(QSize natural) : natural_(natural) {}
  QSize sizeHint() const override { return natural_; }
  // The colour used by the latest paintEvent; meaningful only after a paint has run.
  QColor painted;

 protected:
  void paintEvent(QPaintEvent*) override {
    // Black is the fallback when no ambient colour is found, so a missing tint shows up as a wrong
    // colour in the test.
    painted = ambientIconColor(this).value_or(Qt::black);
    QPainter(this).fillRect(rect(), painted);
  }

 private:
  QSize natural_;
};
}  // namespace

TEST_F(NavigationTest, DestinationIconsAreAnyViewsFittedAndTinted) {
  auto* idle = new SquareIcon(QSize(40, 20));
  auto* selected = new SquareIcon(QSize(10, 10));
  ZorvaNavigationRailParams p;
  p.destinations = {{idle, "Home", selected}, navigationDestination("Locations")};
  // The other destination is selected, so item 0 starts with its idle icon and label style.
  p.selectedIndex = 1;
  p.onDestinationSelected = [](int) {};
  auto* rail = show(new ZorvaNavigationRail(p), QSize(68, 400));
  auto* item = rail->items()[0];
  EXPECT_EQ(item->shownIcon(), idle);
  EXPECT_TRUE(idle->isVisible());
  EXPECT_FALSE(selected->isVisible());
  // 40 x 20 fits the 20 square as 20 x 10, centred in the collapsed item.
  EXPECT_EQ(idle->geometry(), QRect((44 - 20) / 2, (44 - 10) / 2, 20, 10));
  // The small icon is enlarged as well: 10 x 10 doubles to fill the 20 square.
  EXPECT_EQ(selected->size(), QSize(20, 20));
  // repaint() paints before it returns, so `painted` is fresh on the next line; update() would
  // only queue the paint.
  idle->repaint();
  EXPECT_EQ(idle->painted.rgba(), 0xFFA8A7B0u);
  EXPECT_EQ(item->drawnLabelStyle().fontWeight, 500);
  press(item);
  EXPECT_EQ(item->drawnLabelStyle().fontWeight, 600);  // the selected label style while pressed
  EXPECT_EQ(item->shownIcon(), selected);
  EXPECT_TRUE(selected->isVisible());
  selected->repaint();
  EXPECT_EQ(selected->painted.rgba(), 0xFF1E1C23u);
  release(item);
}

TEST_F(NavigationTest, RailSurfaceFollowsANewThemeOver200Ms) {
  ZorvaThemeHost::instance().setDisableAnimations(false);
  ZorvaNavigationRailParams p;
  p.destinations = {navigationDestination("Home")};
  p.onDestinationSelected = [](int) {};
  auto* rail = show(new ZorvaNavigationRail(p), QSize(68, 400));
  // Created before the theme changes, so that the transition runs on stepped time and not on the
  // wall clock.
  ManualAnimationClock clock;
  EXPECT_EQ(rail->drawnSurfaceColor().rgba(), 0xFFF9F9F9u);
  EXPECT_EQ(rail->drawnSurfaceRadius(), 16.0);
  ZorvaTheme dark;
  ZorvaNavigationRailThemeData t;
  t.backgroundColor = QColor::fromRgba(0xFF101010);
  t.radius = 0;
  dark.set(t);
  ZorvaThemeHost::instance().setTheme(dark);
  // At 80 ms the colour and radius must lie strictly between their ends: red between 0xF9 and
  // 0x10, radius between 16 and 0.
  clock.advanceBy(80);
  QColor mid = rail->drawnSurfaceColor();
  EXPECT_LT(mid.red(), 0xF9);
  EXPECT_GT(mid.red(), 0x10);
  EXPECT_GT(rail->drawnSurfaceRadius(), 0.0);
  EXPECT_LT(rail->drawnSurfaceRadius(), 16.0);
  // The steps add up to 280 ms, past the 200 ms duration, so the end values must be exact.
  clock.advanceBy(200);
  EXPECT_EQ(rail->drawnSurfaceColor().rgba(), 0xFF101010u);
  EXPECT_EQ(rail->drawnSurfaceRadius(), 0.0);
}

TEST_F(NavigationTest, BreadcrumbVisibleIndicesAndActions) {
  EXPECT_EQ(ZorvaBreadcrumb::visibleIndices(0), QList<int>{});
  EXPECT_EQ(ZorvaBreadcrumb::visibleIndices(4), (QList<int>{0, 1, 2, 3}));
  // Up to four items all show. From five on, the first two and last two stay and -1 marks the gap:
  // with 7 items, indices 2, 3 and 4 are folded away.
  EXPECT_EQ(ZorvaBreadcrumb::visibleIndices(5), (QList<int>{0, 1, -1, 3, 4}));
  EXPECT_EQ(ZorvaBreadcrumb::visibleIndices(7), (QList<int>{0, 1, -1, 5, 6}));
  std::vector<int> taps;
  int backs = 0;
  ZorvaBreadcrumbParams p;
  p.items = {"Home", "Support", "Tickets", "Chat", "Detail", "Images", "Current"};
  p.onItemTap = [&](int i) { taps.push_back(i); };
  p.onBack = [&] { ++backs; };
  auto* b = show(new ZorvaBreadcrumb(p), QSize(600, 20));
  auto* back = b->findChild<QWidget*>("zorva_breadcrumb.back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->accessibleName(), "Back");
  click(back);
  EXPECT_EQ(backs, 1);
  ASSERT_NE(b->findChild<QWidget*>("zorva_breadcrumb.overflow"), nullptr);
  // Object names and reported indices use the position in the full list, not the place on screen.
  click(b->findChild<QWidget*>("zorva_breadcrumb.item.5"));
  click(b->findChild<QWidget*>("zorva_breadcrumb.item.6"));  // the current page: not activatable
  EXPECT_EQ(taps, (std::vector<int>{5}));
  // Index 2 is folded into the overflow, so no widget is built for it.
  EXPECT_EQ(b->findChild<QWidget*>("zorva_breadcrumb.item.2"), nullptr);
}
