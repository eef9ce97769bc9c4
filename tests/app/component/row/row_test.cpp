/*
 * Exercises the row controls with simulated clicks and a clock moved by hand: tappable rows, the
 * clear button of a text field, the map marker button and the card picture. A row's action runs
 * 150 ms after the tap, so a test clicks, advances clock_ and then looks at a counter, while
 * haptic feedback is counted separately. The expected colours are read from the host's theme
 * rather than written out.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "component/button/haptic_tap.h"
#include "component/button/qelt_icon_button.h"
#include "component/row/qelt_input_clear_button.h"
#include "component/row/qelt_list_item_warp.h"
#include "component/row/qelt_marker_button.h"
#include "component/row/qelt_vip_card.h"
#include "components/display/zorva_card.h"
#include "core/theme/theme_accessor.h"
#include "view_test_support.h"

using namespace zorva;
using namespace zorva::viewtest;

namespace {
class RowTest : public ViewTest {
 protected:
  // A null onTap makes a row without card or haptic; otherwise the tests click the card inside the
  // row, not the row itself.
  QeltListItemWarp* row(std::function<void()> onTap, bool disableHighlight = false) {
    QeltListItemWarpParams p;
    p.onTap = std::move(onTap);
    p.child = new QLabel("Language");
    p.disableHighlight = disableHighlight;
    return show(new QeltListItemWarp(std::move(p), nullptr, clock_), QSize(360, 56));
  }
};
}  // namespace

TEST_F(RowTest, WithoutActionARowIsPlain) {
  auto* r = row(nullptr);
  EXPECT_EQ(r->card(), nullptr);
  EXPECT_EQ(r->haptic(), nullptr);
  click(r);
  EXPECT_EQ(haptics(), 0);
}

// The taps fall at 0, 100 and 149 ms and the run at 150 ms, which pins the delay from both sides.
// The later taps neither restart the wait nor queue a second run, as the further 600 ms show.
TEST_F(RowTest, QuickTapsRunTheActionOnce150MsAfterTheFirst) {
  int runs = 0;
  auto* r = row([&] { ++runs; });
  click(r->card());
  clock_.advance(Milliseconds(100));
  click(r->card());
  clock_.advance(Milliseconds(49));
  EXPECT_EQ(runs, 0);
  click(r->card());
  clock_.advance(Milliseconds(1));
  EXPECT_EQ(runs, 1);
  clock_.advance(Milliseconds(600));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(haptics(), 3);  // the dropped taps still give feedback
}

TEST_F(RowTest, HighlightCanBeOffWhileTheRowStillActs) {
  int runs = 0;
  auto* plain = row([&] { ++runs; }, true);
  const auto& c = colorsOf(host_);
  EXPECT_EQ(plain->card()->params().hoverColor, c.white);
  EXPECT_EQ(plain->card()->params().pressedColor, c.white);
  click(plain->card());
  clock_.advance(Milliseconds(150));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(haptics(), 1);
  // The counterpart with the highlight left on, to show that the white above comes from the flag.
  auto* lit = row([] {});
  EXPECT_EQ(lit->card()->params().hoverColor, c.grey50);
  EXPECT_EQ(lit->card()->params().pressedColor, c.grey100);
}

TEST_F(RowTest, ARowDeleted50MsAfterATapIsNotTouchedByTheDelayedRun) {
  // The action holds its own share of the counter, so the count can be read after the row is gone.
  // The run is still expected at 150 ms although the row is deleted at 50, so the pending call
  // must not reach the action through the row.
  auto runs = std::make_shared<int>(0);
  auto* r = row([runs] { ++*runs; });
  click(r->card());
  clock_.advance(Milliseconds(50));
  delete r;
  clock_.advance(Milliseconds(100));
  EXPECT_EQ(*runs, 1);
  // A failing action goes to the global error hook, not to the caller.
  auto* failing = row([] { throw std::runtime_error("row action failed"); });
  click(failing->card());
  // The action throws when its delay runs out, which happens inside this advance, so this is the
  // call that has to stay quiet.
  EXPECT_NO_THROW(clock_.advance(Milliseconds(150)));
}

TEST_F(RowTest, ClearButtonFollowsTheFieldAndClearsBeforeItsCallback) {
  auto* field = new TextController();
  // Starts as a text the field never holds, so a callback that did not run differs from one that
  // saw an empty field.
  QString seen = "unset";
  auto* clear = show(new QeltInputClearButton(
      field, [&] { seen = field->text(); }, nullptr, clock_));
  field->setParent(clear);
  EXPECT_FALSE(clear->isShown());
  EXPECT_EQ(clear->sizeHint(), QSize(0, 0));
  field->setText("a");
  EXPECT_TRUE(clear->isShown());
  EXPECT_EQ(clear->sizeHint().width(), clear->button()->sizeHint().width() + 12);
  EXPECT_EQ(clear->button()->accessibleName(), "Clear input");
  field->setText("");
  EXPECT_FALSE(clear->isShown());
  field->setText("name@example.com");
  // The widget was first shown while its size hint was 0 by 0, so it gets its present size, and
  // the events that follow from it, before the click.
  clear->resize(clear->sizeHint());
  QApplication::processEvents();
  click(clear->button());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(seen, "");
  EXPECT_FALSE(clear->isShown());
  EXPECT_FALSE(clear->button()->isVisible());
}

// A single node has the darker, tighter shadow. Zero nodes share the shadow of several but have no
// badge, so the badge needs more than one node. 123 is shown in full, not capped.
TEST_F(RowTest, MarkerShadowAndBadgeByNodeCount) {
  struct Case {
    int nodes;
    double alpha, blur;
    bool badge;
  } cases[] = {{1, 0.25, 4, false}, {2, 0.12, 8, true}, {0, 0.12, 8, false}, {123, 0.12, 8, true}};
  for (auto c : cases) {
    QeltMarkerButtonParams p;
    p.nodeCount = c.nodes;
    auto* m = show(new QeltMarkerButton(p, nullptr, clock_));
    EXPECT_EQ(m->shadowAlpha(), c.alpha) << c.nodes;
    EXPECT_EQ(m->shadowBlur(), c.blur) << c.nodes;
    EXPECT_EQ(m->hasBadge(), c.badge) << c.nodes;
    // Without a badge the child widget must not exist at all; a hidden one would fail here.
    EXPECT_EQ(m->findChild<QWidget*>("marker_node_count") != nullptr, c.badge) << c.nodes;
    if (c.badge) EXPECT_EQ(m->badgeText(), QString::number(c.nodes));
  }
  // Busy and selected: the white pin on the accent, not greyed.
  QeltMarkerButtonParams p;
  p.isBusy = true;
  p.isSelected = true;
  p.nodeCount = 3;
  auto* m = show(new QeltMarkerButton(p, nullptr, clock_));
  const auto& c = colorsOf(host_);
  EXPECT_EQ(m->mainButton()->resolveBackgroundColor(), c.purple500);
  EXPECT_EQ(m->mainButton()->shownIcon().tint, QColor(Qt::white));
}

TEST_F(RowTest, VipCardPictureByType) {
  // Compares the characters of the paths, not the pointers.
  EXPECT_STREQ(QeltVipCard::imageFor(QeltVipCardType::std).path, "assets/images/lottery_std_card.webp");
  EXPECT_STREQ(QeltVipCard::imageFor(QeltVipCardType::pro).path, "assets/images/lottery_pro_card.webp");
  EXPECT_STREQ(QeltVipCard::imageFor(QeltVipCardType::premium).path, "assets/images/lottery_prem_card.webp");
  auto* card = show(new QeltVipCard(QeltVipCardType::pro));
  EXPECT_EQ(card->sizeHint().width(), 300);
  EXPECT_GT(card->sizeHint().height(), 100);
}
