#include <gtest/gtest.h>

#include "components/navigation/zorva_breadcrumb.h"
#include "components/navigation/zorva_navigation_rail.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class NavigationTest : public ZorvaUiTest {};

namespace {
ZorvaNavigationDestination dest(const char* label) {
  return {ZorvaIcons::star(), label, ZorvaIcons::flash()};
}
}  // namespace

TEST_F(NavigationTest, RailIndicesSelectionAndWidths) {
  std::vector<int> got;
  ZorvaNavigationRailParams p;
  p.destinations = {dest("Home"), dest("Locations")};
  p.secondaryDestinations = {dest("Notifications")};
  p.selectedIndex = 1;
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
  EXPECT_EQ(got, (std::vector<int>{2, 1, 0}));
  click(rail->profile());
  EXPECT_EQ(profileTaps, 1);
  EXPECT_EQ(rail->profileSpacing(), 8);
  EXPECT_EQ(rail->profileBox()->height(), 60);
  p.secondaryDestinations.clear();
  p.extended = true;
  ZorvaNavigationRail wide(p);
  EXPECT_EQ(wide.width(), 236);
  EXPECT_EQ(wide.profileSpacing(), 0);
}

TEST_F(NavigationTest, RailItemPressShowsActiveLookAndHoverLeavesAtOnce) {
  ZorvaThemeHost::instance().setDisableAnimations(false);
  ZorvaNavigationRailParams p;
  p.destinations = {dest("Home")};
  p.onDestinationSelected = [](int) {};
  auto* rail = show(new ZorvaNavigationRail(p), QSize(68, 400));
  auto* item = rail->items()[0];
  EXPECT_EQ(item->labelStyle().color->rgba(), 0xFF44414Cu);  // textSecondary without a style colour
  press(item);
  EXPECT_TRUE(item->active());
  EXPECT_EQ(item->iconColor().rgba(), 0xFF1E1C23u);
  release(item, QPoint(-30, -30));
  EXPECT_FALSE(item->active());
  hover(item);
  QTest::qWait(150);
  EXPECT_EQ(item->drawnBackground().rgba(), 0xFFFFFFFFu);
  unhover(item);
  EXPECT_EQ(item->drawnBackground().alpha(), 0);
}

TEST_F(NavigationTest, BreadcrumbVisibleIndicesAndActions) {
  EXPECT_EQ(ZorvaBreadcrumb::visibleIndices(0), QList<int>{});
  EXPECT_EQ(ZorvaBreadcrumb::visibleIndices(4), (QList<int>{0, 1, 2, 3}));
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
  click(b->findChild<QWidget*>("zorva_breadcrumb.item.5"));
  click(b->findChild<QWidget*>("zorva_breadcrumb.item.6"));  // the current page: not activatable
  EXPECT_EQ(taps, (std::vector<int>{5}));
  EXPECT_EQ(b->findChild<QWidget*>("zorva_breadcrumb.item.2"), nullptr);
}
