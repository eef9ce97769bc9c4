/*
 * Covers the segment control and the tab bar, two single-choice rows that share a pattern: the
 * owner passes labels, a selected index and a handler, and the items report activation. Colours
 * are read by passing a set of states to an item, which needs no real pointer. Other tests check
 * that selection leaves sizes alone, that a handler may replace the bar's params while it runs,
 * and that a control can be destroyed under the pointer.
 */
#include <gtest/gtest.h>

#include "components/navigation/zorva_tab.h"
#include "components/selection/zorva_segment_control.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class SegmentTabTest : public ZorvaUiTest {};

TEST_F(SegmentTabTest, SegmentColoursSizesAndActivation) {
  std::vector<std::string> calls;
  ZorvaSegmentControlParams p;
  p.labels = {"Overview", "Devices"};
  p.selectedIndex = 0;
  // Both callbacks write to one list, so the final comparison also proves their order: feedback
  // comes before the change.
  p.onChanged = [&](int i) { calls.push_back("changed " + std::to_string(i)); };
  p.onFeedback = [&] { calls.push_back("feedback"); };
  auto* sc = show(new ZorvaSegmentControl(p));
  auto items = sc->items();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->height(), 36);
  // A lower bound, since the label's text width depends on the font.
  EXPECT_GE(items[1]->width(), 88);
  EXPECT_EQ(sc->container()->height(), 44);
  EXPECT_EQ(items[0]->backgroundFor({}).rgba(), 0xFF1E1C23u);
  // The second flag is hover and the third is pressed, so the next line is a press with the
  // pointer still over the item.
  EXPECT_EQ(items[0]->backgroundFor({false, true, false}).rgba(), 0xFF302E38u);
  EXPECT_EQ(items[0]->backgroundFor({false, true, true}).rgba(), 0xFF44414Cu);
  EXPECT_EQ(items[1]->backgroundFor({false, true, false}).rgba(), 0xFFF9F9F9u);
  // Item 0 is already selected, yet a click on it still gives feedback and reports "changed 0".
  click(items[0]);
  items[1]->setFocus(Qt::TabFocusReason);
  key(items[1], Qt::Key_Enter);
  EXPECT_EQ(calls, (std::vector<std::string>{"feedback", "changed 0", "feedback", "changed 1"}));
  // Out of range: nothing selected.
  p.selectedIndex = -1;
  sc->setParams(p);
  for (auto* item : sc->items()) EXPECT_FALSE(item->selected());
}

TEST_F(SegmentTabTest, SelectionDoesNotChangeItemSize) {
  ZorvaSegmentControlParams p;
  p.labels = {"Billing"};
  p.selectedIndex = 0;
  ZorvaSegmentControl a(p);
  // An index of -1 selects nothing, so the two controls differ in selection alone and any size
  // difference comes from it.
  p.selectedIndex = -1;
  ZorvaSegmentControl b(p);
  EXPECT_EQ(a.items()[0]->size(), b.items()[0]->size());
  ZorvaTabBar ta({{"Traffic"}, 0, [](int) {}, {}, {}});
  ZorvaTabBar tb({{"Traffic"}, -1, [](int) {}, {}, {}});
  EXPECT_EQ(ta.items()[0]->size(), tb.items()[0]->size());
}

TEST_F(SegmentTabTest, TabLabelColoursIndicatorAndRebuildFromHandler) {
  int selected = 0;
  auto* bar = new ZorvaTabBar({{"Overview", "Devices"}, 0, nullptr, {}, QString("Account tabs")});
  ZorvaTabBarParams p{{"Overview", "Devices"}, 0, {}, {}, QString("Account tabs")};
  // The handler captures the bar's pointer, so the bar is built first without a handler and gets
  // this one through setParams.
  p.onChanged = [&, bar](int i) {
    selected = i;
    auto q = ZorvaTabBarParams{{"Overview", "Devices"}, i, {}, {}, QString("Account tabs")};
    q.onChanged = [&](int j) { selected = j; };
    // Replaces the params, this running handler among them, in the middle of the activation; the
    // bar must survive that.
    bar->setParams(q);
  };
  bar->setParams(p);
  show(bar);
  auto items = bar->items();
  EXPECT_EQ(items[1]->labelColorFor({}).rgba(), 0xFF1E1C23u);
  EXPECT_EQ(items[1]->labelColorFor({false, true, false}).rgba(), 0xFFA8A7B0u);
  EXPECT_EQ(items[1]->labelColorFor({false, true, true}).rgba(), 0xFFA8A7B0u);
  EXPECT_EQ(items[0]->labelColorFor({}).rgba(), 0xFF5131E8u);
  EXPECT_EQ(items[0]->labelColorFor({false, true, false}).rgba(), 0xFF4224C4u);
  // isVisibleTo() asks for visibility relative to the item, so the answer does not depend on
  // whether the window is on screen.
  EXPECT_TRUE(items[0]->findChild<QWidget*>("zorva_tab_item.indicator")->isVisibleTo(items[0]));
  EXPECT_FALSE(items[1]->findChild<QWidget*>("zorva_tab_item.indicator")->isVisibleTo(items[1]));
  click(items[1]);
  QApplication::processEvents();
  EXPECT_EQ(selected, 1);
  // Items are fetched again, because the list taken earlier dates from before the handler's
  // setParams.
  EXPECT_TRUE(bar->items()[1]->selected());
}

TEST_F(SegmentTabTest, AHoveredControlCanBeDeleted) {
  // Qt sends the hovered item a leave while it is being destroyed.
  ZorvaSegmentControlParams p;
  p.labels = {"Smart", "Global"};
  p.selectedIndex = 0;
  auto* sc = show(new ZorvaSegmentControl(p));
  auto* item = sc->items()[1];
  QTest::mouseMove(item, item->rect().center());
  hover(item);
  QApplication::processEvents();
  // No expectation follows: the test passes if destroying the hovered control and running the
  // queued events does not crash.
  delete sc;
  QApplication::processEvents();
  // Leave no pointer over the next test's widgets.
  QWidget away;
  away.resize(10, 10);
  away.move(2000, 2000);
  away.show();
  QTest::mouseMove(&away, {5, 5});
  QApplication::processEvents();
}
