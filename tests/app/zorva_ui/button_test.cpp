/*
 * Pins down the look, size, input handling and focus behavior of the filled, outlined, text and
 * icon buttons. Colors are mostly checked by asking a button what it would draw for given states,
 * while input tests show the widget and send it mouse and key events through the fixture's
 * helpers. Several tests then call setParams() on the same widget, since a button has to follow
 * changed parameters without being rebuilt.
 */
#include <gtest/gtest.h>
#include <QTextDocument>

#include "components/button/zorva_button.h"
#include "components/button/zorva_icon_button.h"
#include "components/button/zorva_text_button.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class ButtonTest : public ZorvaUiTest {};

namespace {
struct LookCase {
  const char* name;
  ZorvaButtonVariant variant;
  bool enabled;
  bool loading;
  std::optional<double> progress;
  // In order: disabled, hovered, pressed. The pressed rows also set hovered, as with a real mouse
  // press.
  ZorvaStates states;
  quint32 background;
  quint32 foreground;
  std::optional<quint32> borderColor;  // none: no border
  std::optional<double> progressShown;
};
}  // namespace

TEST_F(ButtonTest, ResolvedLookPerState) {
  const auto F = ZorvaButtonVariant::filled;
  const auto O = ZorvaButtonVariant::outlined;
  // Loading wins over disabled: a filled button with both keeps 0xFF4F46E5 instead of the disabled
  // 0xFFE5E7EB. Loading also drops the border and hides a given progress, and an outlined button
  // shows a border at rest but none when pressed.
  const LookCase cases[] = {
      {"filled rest", F, true, false, {}, {}, 0xFF4F46E5, 0xFFFFFFFF, 0xFFFFFFFF, {}},
      {"filled hover", F, true, false, {}, {false, true, false}, 0xFF4224C4, 0xFFFFFFFF, 0xFFFFFFFF, {}},
      {"filled pressed", F, true, false, {}, {false, true, true}, 0xFF3518A1, 0xFFFFFFFF, 0xFFFFFFFF, {}},
      {"filled disabled", F, false, false, {}, {true, false, false}, 0xFFE5E7EB, 0xFF9CA3AF, {}, {}},
      {"filled loading hovered", F, true, true, {}, {false, true, false}, 0xFF4224C4, 0xFFFFFFFF, {}, {}},
      {"filled disabled loading", F, false, true, {}, {true, false, false}, 0xFF4F46E5, 0xFFFFFFFF, {}, {}},
      {"outlined rest", O, true, false, {}, {}, 0xFFFFFFFF, 0xFF1E1C23, 0xFFE7E6EA, {}},
      {"outlined pressed", O, true, false, {}, {false, true, true}, 0xFFE7E6EA, 0xFF1E1C23, {}, {}},
      {"outlined disabled", O, false, false, {}, {true, false, false}, 0xFFF9F9F9, 0xFFA8A7B0, {}, {}},
      {"outlined loading", O, true, true, {}, {false, true, false}, 0xFFE7E6EA, 0xFF1E1C23, {}, {}},
      {"progress 0.62", F, true, false, 0.62, {}, 0xFF4F46E5, 0xFFFFFFFF, 0xFFFFFFFF, 0.62},
      {"progress ignored while loading", F, true, true, 0.62, {}, 0xFF4F46E5, 0xFFFFFFFF, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZorvaButtonParams p;
    p.label = "Go";
    p.onPressed = [] {};
    p.enabled = c.enabled;
    p.variant = c.variant;
    p.loading = c.loading;
    p.progress = c.progress;
    ZorvaButton b(p);
    // The states are passed in, so the button needs neither showing nor real mouse events.
    auto look = b.resolveLook(c.states);
    EXPECT_EQ(look.background.rgba(), c.background);
    EXPECT_EQ(look.foreground.rgba(), c.foreground);
    // Has to be an ASSERT: the border is dereferenced below, which is valid only if both sides
    // agree that there is one.
    ASSERT_EQ(look.border.has_value(), c.borderColor.has_value());
    if (c.borderColor) {
      EXPECT_EQ(look.border->color.rgba(), *c.borderColor);
      EXPECT_DOUBLE_EQ(look.border->width, 1.0);
    }
    EXPECT_EQ(look.progress, c.progressShown);
    if (c.progressShown) {
      // The progress part is drawn in the color that the filled button otherwise takes as its
      // background when pressed.
      EXPECT_EQ(look.progressColor.rgba(), 0xFF3518A1u);
    }
  }
}

TEST_F(ButtonTest, BorderParameterReplacesComputedBorder) {
  ZorvaButtonParams p;
  p.label = "Go";
  p.onPressed = [] {};
  // A width of 0 is still a border that was given, so it must replace the computed one and not be
  // taken for "unset".
  p.border = ZorvaBorder{Qt::transparent, 0};
  ZorvaButton b(p);
  EXPECT_EQ(b.look().border->width, 0);
  p.border = ZorvaBorder{Qt::red, 2};
  // Loading removes the computed border, but one set by the caller has to survive it.
  p.loading = true;
  b.setParams(p);
  EXPECT_EQ(b.look().border, (ZorvaBorder{Qt::red, 2}));
}

TEST_F(ButtonTest, ActivationByMouseAndKeysRunsHapticThenAction) {
  std::vector<std::string> calls;
  ZorvaButtonParams p;
  p.label = "Go";
  p.size = ZorvaButtonSize::medium;
  p.onHapticFeedback = [&] { calls.push_back("haptic"); };
  p.onPressed = [&] { calls.push_back("pressed"); };
  auto* b = show(new ZorvaButton(p));
  click(b);
  EXPECT_EQ(calls, (std::vector<std::string>{"haptic", "pressed"}));
  b->setFocus(Qt::TabFocusReason);
  key(b, Qt::Key_Space);
  key(b, Qt::Key_Return);
  key(b, Qt::Key_Enter);
  key(b, Qt::Key_Space, Qt::ControlModifier);
  // Each activation logs two calls: the click gives 2, and Space, Return and Enter add 6, making
  // 8. Ctrl+Space must add nothing.
  EXPECT_EQ(calls.size(), 8u);
  // Pressing, moving out and releasing elsewhere cancels.
  press(b);
  EXPECT_TRUE(b->states().pressed);
  release(b, QPoint(-20, -20));
  EXPECT_FALSE(b->states().pressed);
  EXPECT_EQ(calls.size(), 8u);
}

TEST_F(ButtonTest, DisabledButtonIgnoresInputAndTakesNoFocus) {
  int n = 0;
  ZorvaButtonParams p;
  p.label = "Go";
  p.enabled = false;
  p.onPressed = [&] { ++n; };
  auto* b = show(new ZorvaButton(p));
  click(b);
  key(b, Qt::Key_Space);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(b->states().disabled);
  // Loading filled, enabled: still reacts and runs.
  p.enabled = true;
  p.loading = true;
  // Without the update the widget would still be disabled; afterwards loading alone must not block
  // the click.
  b->setParams(p);
  click(b);
  EXPECT_EQ(n, 1);
}

TEST_F(ButtonTest, SizesFollowSizeStyles) {
  ZorvaButtonParams p;
  p.label = "A";
  p.onPressed = [] {};
  p.size = ZorvaButtonSize::mini;
  ZorvaButton mini(p);
  // One letter needs far less than 88, so this is a least width; the long medium label below has
  // to grow past it.
  EXPECT_EQ(mini.sizeHint(), QSize(88, 32));
  p.size = ZorvaButtonSize::large;
  ZorvaButton large(p);
  EXPECT_EQ(large.sizeHint().height(), 48);
  EXPECT_EQ(large.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  p.size = ZorvaButtonSize::medium;
  p.label = "A considerably longer label";
  ZorvaButton medium(p);
  EXPECT_GT(medium.sizeHint().width(), 88);
  EXPECT_EQ(medium.sizeHint().height(), 44);
}

TEST_F(ButtonTest, FocusOutlineOnlyForKeyboardFocus) {
  ZorvaButtonParams p;
  p.label = "Go";
  p.onPressed = [] {};
  auto* b = show(new ZorvaButton(p));
  auto* outline = b->findChild<QWidget*>("zorva_activation_region.focus_outline");
  ASSERT_NE(outline, nullptr);
  b->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(b->activation()->showFocusOutline());
  // Setting focus on a widget that already has it sends no new focus event, so it is cleared first
  // to let the Tab reason arrive.
  b->clearFocus();
  b->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(b->activation()->showFocusOutline());
  EXPECT_TRUE(outline->isVisible());
  // The button keeps its keyboard focus here, yet a mouse press must hide the outline.
  press(b);
  EXPECT_FALSE(b->activation()->showFocusOutline());
}

TEST_F(ButtonTest, TextButtonSurfaceFadesInOnlyWhileHoveredOrPressed) {
  int n = 0;
  ZorvaTextButtonParams p;
  p.label = "Button";
  p.onPressed = [&] { ++n; };
  auto* b = show(new ZorvaTextButton(p));
  EXPECT_EQ(b->drawnSurfaceOpacity(), 0.0);
  hover(b);
  // The opacity jumps straight to its end value, as no animation clock is advanced in this test.
  EXPECT_EQ(b->drawnSurfaceOpacity(), 1.0);
  EXPECT_EQ(b->foregroundFor(b->states()).rgba(), 0xFF1E1C23u);
  EXPECT_EQ(b->foregroundFor({false, true, true}).rgba(), 0xFF6D6B75u);
  EXPECT_EQ(b->elevationFor({false, true, false}), 2.0);
  unhover(b);
  EXPECT_EQ(b->drawnSurfaceOpacity(), 0.0);
  click(b);
  b->setFocus(Qt::TabFocusReason);
  key(b, Qt::Key_Enter);
  EXPECT_EQ(n, 2);
  // A text button has no action left to run now, and its foreground must change to the muted color
  // even though it was never disabled explicitly.
  p.onPressed = nullptr;
  b->setParams(p);
  EXPECT_EQ(b->foregroundFor(b->states()).rgba(), 0xFFC7C6CDu);
}

TEST_F(ButtonTest, TextButtonHoverFadeTakesTheInteractionDuration) {
  // With animations disabled there would be no value between 0 and 1 to observe.
  ZorvaThemeHost::instance().setDisableAnimations(false);
  ZorvaTextButtonParams p;
  p.label = "Button";
  p.onPressed = [] {};
  auto* b = show(new ZorvaTextButton(p));
  ManualAnimationClock clock;
  hover(b);
  clock.advanceBy(40);
  double mid = b->drawnSurfaceOpacity();
  EXPECT_GT(mid, 0.0);
  EXPECT_LT(mid, 1.0);
  // 160 in total since the hover began. The fade must be under way at 40 and finished by now,
  // which brackets its duration without fixing the curve.
  clock.advanceBy(120);
  EXPECT_EQ(b->drawnSurfaceOpacity(), 1.0);
}

TEST_F(ButtonTest, IconButtonWithoutActionDrawsSurfaceAndTertiaryIcon) {
  ZorvaIconButtonParams p;
  p.label = "Close";
  auto* b = show(new ZorvaIconButton(p));
  // Hovering a button without an action must leave its surface at plain white; once an action is
  // set, the same hover gives 0xFFF9F9F9.
  hover(b);
  EXPECT_EQ(b->drawnBackground().rgba(), 0xFFFFFFFFu);
  EXPECT_EQ(b->iconColor().rgba(), 0xFFA8A7B0u);
  int n = 0;
  p.onPressed = [&] { ++n; };
  b->setParams(p);
  hover(b);
  EXPECT_EQ(b->drawnBackground().rgba(), 0xFFF9F9F9u);
  EXPECT_EQ(b->iconColor().rgba(), 0xFF44414Cu);
  EXPECT_EQ(b->accessibleName(), "Close");
  click(b);
  EXPECT_EQ(n, 1);
}

// A tool tip reads its text as markup when it looks like some; the label
// (it may be a name from outside) still shows exactly as given.
TEST_F(ButtonTest, IconButtonToolTipShowsItsLabelAsTyped) {
  for (const QString& label : {QString("Close"), QString(R"(<img src="/dev/zero"><b>x</b> & y)")}) {
    ZorvaIconButtonParams p;
    p.label = label;
    p.showTooltip = true;
    auto* b = show(new ZorvaIconButton(p));
    QTextDocument shown;
    // Follows the rule Qt applies when it shows a tool tip: text that looks like markup is
    // rendered as HTML, other text is taken literally. An escaped label comes back unchanged,
    // while a raw one would lose its tags.
    if (Qt::mightBeRichText(b->toolTip()))
      shown.setHtml(b->toolTip());
    else
      shown.setPlainText(b->toolTip());
    EXPECT_EQ(shown.toPlainText(), label) << label.toStdString();
    // The accessible name is not read as markup, so it must carry the label itself and not an
    // escaped form.
    EXPECT_EQ(b->accessibleName(), label);
  }
  ZorvaIconButtonParams hidden;
  hidden.label = "Close";
  // Without showTooltip the label serves as the accessible name alone, and no tool tip is set.
  EXPECT_TRUE(show(new ZorvaIconButton(hidden))->toolTip().isEmpty());
}
