/*
 * Drives the button widgets with simulated mouse and key input and compares their callbacks,
 * haptic feedback, colours and geometry with fixed expectations. Most widgets receive the
 * fixture's clock_, so throttling, long presses and double taps move on when a test advances that
 * clock, not with real time. Run and haptic counts add up through a test, so each expected number
 * includes the earlier steps. Changes go in through setParams on a live widget, which shows that
 * state is resolved again and not only at construction.
 */
#include <gtest/gtest.h>
#include <QAccessible>
#include <QHBoxLayout>

#include "component/button/expanded_hit_area.h"
#include "component/button/haptic_tap.h"
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_icon_text_button.h"
#include "component/button/qelt_text_button.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"
#include "view_test_support.h"

using namespace zorva;
using namespace zorva::viewtest;

namespace {
// GoogleTest builds a new fixture object for each test, so runs starts at 0 every time.
class QeltButtonTest : public ViewTest {
 protected:
  QeltButton* button(QeltButtonParams p) { return show(new QeltButton(std::move(p), nullptr, clock_)); }
  // The action captures this, so a button made from these params must not be clicked after the
  // fixture is gone.
  QeltButtonParams counting(ButtonType type = ButtonType::fulfill) {
    QeltButtonParams p;
    p.text = "Continue";
    p.type = type;
    p.onPressed = [this] { ++runs; };
    return p;
  }
  int runs = 0;
};
}  // namespace

TEST_F(QeltButtonTest, WithoutActionShowsDisabledColoursPlaysNothingAndIgnoresTaps) {
  const auto& c = colorsOf(host_);
  for (auto [type, bg] :
       {std::pair{ButtonType::fulfill, c.grey100}, std::pair{ButtonType::outline, c.grey50}}) {
    auto p = counting(type);
    // A null action is enough to turn the button grey and silent; the disabled flag stays unset
    // here.
    p.onPressed = nullptr;
    auto* b = button(p);
    EXPECT_EQ(b->look().background, bg);
    EXPECT_EQ(b->look().foreground, c.textTertiary);
    click(b);
    EXPECT_EQ(haptics(), 0);
    EXPECT_EQ(runs, 0);
  }
}

TEST_F(QeltButtonTest, DisabledKeepsItsLookButTakesNoInputOrFocusAndIsAnnouncedDisabled) {
  auto p = counting();
  p.disabled = true;
  auto* b = button(p);
  // The disabled flag leaves the filled purple in place, whereas a missing action switches the
  // background to grey.
  EXPECT_EQ(b->look().background, ui::argb(0xFF5131E8));
  click(b);
  b->setFocus();
  // QTest sends keys straight to the widget, so a NoFocus policy alone would not keep runs at 0;
  // the button itself has to ignore them.
  QTest::keyClick(b, Qt::Key_Space);
  QTest::keyClick(b, Qt::Key_Return);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(haptics(), 0);
  EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_TRUE(a->state().disabled);
  EXPECT_EQ(a->text(QAccessible::Name), "Continue");
  // Enabled again, Space and Enter run it.
  p.disabled = false;
  b->setParams(p);
  // Focus is requested again because the button refused it while disabled.
  b->setFocus();
  QTest::keyClick(b, Qt::Key_Space);
  EXPECT_EQ(runs, 1);
}

TEST_F(QeltButtonTest, ThrottleDropsTapsInsideTheIntervalButEveryReleasePlaysFeedback) {
  auto* b = button(counting());
  click(b);
  clock_.advance(Milliseconds(300));
  click(b);
  EXPECT_EQ(runs, 1);
  clock_.advance(Milliseconds(300));  // 600 ms after the accepted run
  // The click refused at 300 ms does not restart the wait: this one comes only 300 ms after it,
  // yet it is accepted. All three clicks play feedback, so haptics reaches 3 while runs is 2.
  click(b);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(haptics(), 3);
  // A press let go 18 px or more away plays nothing.
  press(b, QPoint(2, 2));
  release(b, QPoint(2 + 18, 2));
  EXPECT_EQ(haptics(), 3);
  // The clock has not moved since the second run, so the throttle drops the action of this release
  // and only the feedback counts. That is why runs goes from 2 to just 3 at the last click.
  press(b, QPoint(2, 2));
  release(b, QPoint(2 + 17, 2));
  EXPECT_EQ(haptics(), 4);
  // The user's preference switches it off.
  setHapticsOn(false);
  clock_.advance(Milliseconds(600));
  click(b);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(haptics(), 4);
}

TEST_F(QeltButtonTest, MetricsBySizeAndType) {
  struct Case {
    ButtonSize size;
    ButtonType type;
    double height;
    ui::ZorvaInsets padding;
    int weight;
  } cases[] = {
      {ButtonSize::medium, ButtonType::outline, 44, ui::ZorvaInsets::symmetric(16, 12), 600},
      {ButtonSize::medium, ButtonType::fulfill, 44, ui::ZorvaInsets::symmetric(12, 8), 500},
      {ButtonSize::mini, ButtonType::outline, 32, ui::ZorvaInsets::symmetric(8, 4), 500},
      {ButtonSize::mini, ButtonType::fulfill, 32, ui::ZorvaInsets::symmetric(8, 4), 500},
      {ButtonSize::large, ButtonType::outline, 48, ui::ZorvaInsets::symmetric(16, 12), 600},
  };
  // Type matters at medium size, where outline has wider padding and weight 600 against 500, but
  // the two mini rows are identical. The size hint must agree with the metrics height, since
  // layouts work from the hint.
  for (const auto& c : cases) {
    auto p = counting(c.type);
    p.size = c.size;
    auto* b = button(p);
    auto m = b->metrics();
    EXPECT_EQ(m.height, c.height);
    EXPECT_EQ(m.padding, c.padding);
    EXPECT_EQ(m.textStyle.fontWeight, c.weight);
    EXPECT_EQ(b->sizeHint().height(), c.height);
  }
  // Large fills the row unless a width is given.
  auto* row = new QWidget();
  auto* l = new QHBoxLayout(row);
  auto large = counting();
  large.size = ButtonSize::large;
  auto* wide = new QeltButton(large, nullptr, clock_);
  l->addWidget(wide);
  show(row, QSize(500, 80));
  // The bound is 400 and not 500 because the layout's margins take part of the row.
  EXPECT_GT(wide->width(), 400);
  large.width = 150;
  wide->setParams(large);
  // The new width reaches the geometry only when the layout runs again, so pending events are
  // handled before it is read.
  QApplication::processEvents();
  EXPECT_EQ(wide->width(), 150);
}

TEST_F(QeltButtonTest, ConnectButtonsAndCustomBackground) {
  auto* loading = button(QeltButtonParams::loading());
  EXPECT_EQ(loading->sizeHint().width(), 120);
  EXPECT_EQ(loading->look().background, ui::argb(0xFF5131E8));
  EXPECT_EQ(loading->params().loadingIndicator->isVisible(), true);
  EXPECT_EQ(
      static_cast<QWidget*>(loading->params().loadingIndicator)->palette().color(QPalette::Window).isValid(),
      true);
  click(loading);
  EXPECT_EQ(haptics(), 0);
  auto connected = QeltButtonParams::connected([this] { ++runs; }, "Connect");
  EXPECT_EQ(connected.hapticType, HapticFeedbackType::heavyImpact);
  // The haptic type has to travel from the params into the button's own haptic object; checking
  // the params alone would miss a break in between.
  EXPECT_EQ(button(connected)->haptic()->type(), HapticFeedbackType::heavyImpact);
  EXPECT_EQ(QeltButtonParams::disconnected({}, "x").type, ButtonType::outline);
  // A custom colour: its darker shade while loading, halfway on hover.
  const QColor b = ui::argb(0xFF36B836);
  const QColor dark = QeltButton::darkerColor(b);
  // The shade keeps 0.7 of the HSL lightness. For 0xFF36B836 the lightness is (184 + 54) / 510,
  // about 0.467, so the darker one is near 0.327; the tolerance absorbs colour rounding.
  EXPECT_NEAR(dark.toHsl().lightnessF(), b.toHsl().lightnessF() * 0.7, 0.01);
  auto p = counting();
  p.backgroundColor = b;
  p.isLoading = true;
  auto* custom = button(p);
  EXPECT_EQ(custom->look().background, dark);
  p.isLoading = false;
  custom->setParams(p);
  // The second flag of the state is hover and the third is press. Hover takes the midpoint between
  // base and dark shade, press the full dark shade.
  EXPECT_EQ(custom->resolveLook({false, true, false}).background, ui::lerpColor(b, dark, 0.5));
  EXPECT_EQ(custom->resolveLook({false, false, true}).background, dark);
  // Loading does not block the action; only the feedback is off.
  p.isLoading = true;
  custom->setParams(p);
  click(custom);
  // No button carrying the counting action was clicked earlier in this test, so the single run
  // comes from the click made while loading.
  EXPECT_EQ(runs, 1);
}

// A custom background keeps its own label colour on hover and press (dark
// on the yellow button); the default filled button turns its label white.
TEST_F(QeltButtonTest, ACustomBackgroundKeepsItsLabelColourOnHoverAndPress) {
  const QColor yellow = ui::argb(0xFFFFD84D), ink = ui::argb(0xFF1B1A21);
  struct Case {
    const char* name;
    std::optional<QColor> background;
    QColor label, active;
  };
  const Case cases[] = {
      {"yellow with dark text", yellow, ink, ink},
      {"default filled with dark text", std::nullopt, ink, Qt::white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = counting();
    // The button is shown first because the title style is looked up through it; the finished
    // params then replace the initial ones.
    auto* b = button(p);
    p.backgroundColor = c.background;
    // Both rows use the same ink label, so a different active colour can only come from whether a
    // custom background is set.
    p.textStyle = textOf(b).title.withColor(c.label);
    b->setParams(p);
    EXPECT_EQ(b->resolveLook({false, false, false}).foreground, c.label);
    EXPECT_EQ(b->resolveLook({false, true, false}).foreground, c.active) << "hovered";
    EXPECT_EQ(b->resolveLook({false, false, true}).foreground, c.active) << "pressed";
  }
}

TEST(ExpandedHitAreaTest, AcceptsPressesUpToHalfTheMissingSizeAndMovesThemOntoTheNearestEdge) {
  // To reach 44 the label lacks 14 px in width and 24 px in height, so half of that, 7 and 12, is
  // added on each side. Presses count from x = -7 up to but not including 37, and from y = -12 up
  // to but not including 32.
  const QSizeF label(30, 20);
  struct Case {
    QPointF at;
    std::optional<QPointF> lands;
  } cases[] = {
      {{15, 10}, QPointF(15, 10)},                                            // on the label
      {{-7, 10}, QPointF(0, 10)},                                             // 7 beyond the left edge
      {{-7.01, 10}, std::nullopt},       {{36.99, 10}, QPointF(29.999, 10)},  // right edge exclusive
      {{37, 10}, std::nullopt},          {{15, -12}, QPointF(15, 0)},         // 12 above
      {{15, 31.9}, QPointF(15, 19.999)}, {{15, 32}, std::nullopt},           {{-7, -12}, QPointF(0, 0)},
  };
  for (const auto& c : cases) {
    auto hit = ExpandedHitArea::hitPoint(label, c.at);
    // The assertion ends the test on a mismatch, so the dereferences below run only when both
    // optionals hold a point.
    ASSERT_EQ(hit.has_value(), c.lands.has_value()) << c.at.x() << "," << c.at.y();
    // An accepted point is clamped per axis: (-7, -12) lands on (0, 0), while the far edges land
    // just inside, at 29.999 and 19.999, so the press still counts as on the label.
    if (hit) {
      EXPECT_NEAR(hit->x(), c.lands->x(), 1e-9);
      EXPECT_NEAR(hit->y(), c.lands->y(), 1e-9);
    }
  }
  // A control already 44 or more in a direction gains nothing there.
  EXPECT_EQ(ExpandedHitArea::area(QSizeF(60, 20)), QRectF(0, -12, 60, 44));
}

TEST_F(QeltButtonTest, TextButtonTakesPressesAroundItAndIsInertWithoutAction) {
  auto* parent = show(new QWidget(), QSize(300, 200));
  int taps = 0;
  QeltTextButtonParams p;
  p.text = "Mark all read";
  p.onTap = [&] { ++taps; };
  auto* b = new QeltTextButton(p, parent, clock_);
  b->setGeometry(100, 80, b->sizeHint().width(), 20);
  b->show();
  QApplication::processEvents();
  ExpandedHitArea* proxy = b->hitArea();
  ASSERT_TRUE(proxy && proxy->isVisible());
  // The proxy's geometry is in the same coordinates as the button's, so it sits beside the button
  // in the parent and can receive presses outside the button's own rectangle.
  EXPECT_EQ(proxy->geometry().top(), 80 - 12);
  // A press 10 px above the label, on the proxy, triggers the button.
  QTest::mouseClick(proxy, Qt::LeftButton, {}, proxy->mapFromParent(QPoint(110, 70)));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(haptics(), 1);
  // The area starts at y = 68, so a press at 60 is 8 px too high.
  QTest::mouseClick(parent, Qt::LeftButton, {}, QPoint(110, 60));  // beyond the area
  // Moves past the throttle interval so that the later click, made without an action, cannot be
  // ignored merely because it came too soon.
  clock_.advance(Milliseconds(600));
  EXPECT_EQ(taps, 1);
  p.onTap = nullptr;
  b->setParams(p);
  click(b);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(haptics(), 1);
  EXPECT_EQ(b->drawnForeground(), colorsOf(host_).textTertiary);
}

TEST_F(QeltButtonTest, TextButtonOffsetShiftsOnlyWhatIsDrawn) {
  auto* parent = show(new QWidget(), QSize(300, 100));
  // Scans column by column from the left, so the first dark pixel found gives the smallest x. It
  // returns -1 if nothing is drawn, which the ASSERT_GE below catches before the two positions are
  // compared.
  auto leftmostInk = [](const QImage& image) {
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 128) return x;
    return -1;
  };
  QeltTextButtonParams p;
  p.text = "Retry";
  p.textStyle = textOf(host_).link.withColor(Qt::black);
  p.backgroundColor = Qt::white;
  p.onTap = [] {};
  // Built before the offset is set, so the two buttons differ in that value alone.
  auto* plain = new QeltTextButton(p, parent, clock_);
  p.offset = QPointF(6, 0);
  auto* shifted = new QeltTextButton(p, parent, clock_);
  for (auto* b : {plain, shifted}) {
    b->resize(b->sizeHint());
    b->show();
  }
  QApplication::processEvents();
  // Equal sizes show that the offset does not enter the layout; only the ink moves, by the full 6
  // px.
  EXPECT_EQ(shifted->size(), plain->size());
  const int a = leftmostInk(plain->grab().toImage());
  const int b = leftmostInk(shifted->grab().toImage());
  ASSERT_GE(a, 0);
  EXPECT_EQ(b - a, 6);
}

TEST_F(QeltButtonTest, IconButtonInteractivityCursorAndHover) {
  QeltIconButtonParams p;
  p.child = {assets::svg::back, {20, 20}, {}};
  p.onLongPress = [] {};
  auto* b = show(new QeltIconButton(p, nullptr, clock_));
  // A long-press handler alone makes the button interactive; no tap handler is set yet.
  EXPECT_TRUE(b->isInteractive());
  EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
  p.onLongPress = nullptr;
  b->setParams(p);
  EXPECT_FALSE(b->isInteractive());
  EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
  click(b);
  EXPECT_EQ(haptics(), 1);  // still plays on a short click
  p.disabled = true;
  b->setParams(p);
  click(b);
  EXPECT_EQ(haptics(), 1);
  // A hovered button switched to disabled drops the hover look at once.
  p.disabled = false;
  p.onTap = [] {};
  b->setParams(p);
  hover(b);
  EXPECT_TRUE(b->isHovered());
  p.disabled = true;
  b->setParams(p);
  // No mouse move happens between the two checks, so the hover state must be cleared by setParams
  // itself.
  EXPECT_FALSE(b->isHovered());
  EXPECT_EQ(b->resolveBackgroundColor(), QColor(Qt::white));
}

TEST_F(QeltButtonTest, IconButtonBackgroundByState) {
  // The base colour is passed as the selected background, so it matters only in rows with selected
  // set. The accent base gets darker on hover and press, while the dark base gets lighter.
  struct Case {
    const char* what;
    bool selected;
    QColor base;
    bool pressed, hovered;
    QColor expected;
  } cases[] = {
      {"accent base hovers", true, ui::argb(0xFF5131E8), false, true, ui::argb(0xFF4224C4)},
      {"accent base presses", true, ui::argb(0xFF5131E8), true, false, ui::argb(0xFF3518A1)},
      {"dark base hovers", true, ui::argb(0xFF1E1C23), false, true, ui::argb(0xFF302E38)},
      {"dark base presses", true, ui::argb(0xFF1E1C23), true, false, ui::argb(0xFF44414C)},
      {"selected at rest", true, ui::argb(0xFF1E1C23), false, false, ui::argb(0xFF1E1C23)},
      {"plain hover: semantic hover", false, Qt::white, false, true, ui::argb(0xFFF9F9F9)},
      {"plain press without colour: no fill", false, Qt::white, true, false, QColor(Qt::transparent)},
  };
  for (const auto& c : cases) {
    QeltIconButtonParams p;
    p.child = {assets::svg::back, {20, 20}, {}};
    p.onTap = [] {};
    p.isSelected = c.selected;
    p.selectedBackgroundColor = c.base;
    p.backgroundColor = Qt::white;
    auto* b = show(new QeltIconButton(p, nullptr, clock_));
    if (c.hovered) hover(b);
    if (c.pressed) press(b);
    EXPECT_EQ(b->resolveBackgroundColor(), c.expected) << c.what;
    // The press ends well outside the button before the widget is deleted.
    if (c.pressed) release(b, QPoint(-50, -50));
    delete b;
  }
}

TEST_F(QeltButtonTest, IconButtonLongPressAndDoubleTapOnTheClock) {
  int taps = 0, doubles = 0, longs = 0;
  QeltIconButtonParams p;
  p.child = {assets::svg::marker, {28, 28}, {}};
  p.onTap = [&] { ++taps; };
  p.onDoubleTap = [&] { ++doubles; };
  p.onLongPress = [&] { ++longs; };
  // With a double-tap handler present, a single tap has to wait until no second one can follow.
  // Clicks at 0 and 100 ms make one double tap and no single taps, even by 500 ms. The lone click
  // at 500 ms has counted as a tap 301 ms later. The press held for 500 ms is a long press, and
  // its release adds no tap.
  auto* b = show(new QeltIconButton(p, nullptr, clock_));
  click(b);
  clock_.advance(Milliseconds(100));
  click(b);
  EXPECT_EQ(doubles, 1);
  clock_.advance(Milliseconds(400));
  EXPECT_EQ(taps, 0);
  click(b);
  clock_.advance(Milliseconds(301));
  EXPECT_EQ(taps, 1);
  press(b);
  clock_.advance(Milliseconds(500));
  release(b);
  EXPECT_EQ(longs, 1);
  clock_.advance(Milliseconds(400));
  EXPECT_EQ(taps, 1);
}

TEST_F(QeltButtonTest, IconTextButtonRunsDirectlyAndBlocksWhileDisabled) {
  int taps = 0;
  QeltIconTextButtonParams p;
  p.icon = {assets::svg::scrollTop, {16, 16}, colorsOf(host_).purple500};
  p.text = "12";
  p.onTap = [&] { ++taps; };
  // This button takes no clock, and two clicks in a row both run and both play feedback.
  auto* b = show(new QeltIconTextButton(p));
  click(b);
  click(b);
  EXPECT_EQ(taps, 2);  // no throttle
  p.disabled = true;
  b->setParams(p);
  click(b);
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(haptics(), 2);
}
