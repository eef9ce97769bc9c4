/*
 * Tests the checkbox, radio and switch, bare and, for the first two, with a label row. The
 * controls do not change their own value: an activation calls the owner's callback with the
 * requested value, and the look changes when the owner passes new params. A control without a
 * callback counts as disabled. Colours are mostly read by passing states to a function, which
 * avoids waiting for fades, while hover, halo and the switch's slide are observed on shown
 * widgets.
 */
#include <gtest/gtest.h>

#include "components/selection/zorva_checkbox.h"
#include "components/selection/zorva_radio.h"
#include "components/selection/zorva_switch.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class SelectionTest : public ZorvaUiTest {};

TEST_F(SelectionTest, CheckboxFillPerState) {
  ZorvaCheckboxColors accentColors;
  accentColors.checkedFill = argb(0xFF5131E8);
  struct Case {
    const char* name;
    bool value, enabled, mixed;
    std::optional<ZorvaCheckboxColors> colors;
    // The flags stand for disabled, hovered and pressed, in that order, as the case names below
    // show.
    ZorvaStates states;
    quint32 fill;
  } cases[] = {
      {"unchecked rest", false, true, false, {}, {}, 0xFFFFFFFF},
      {"unchecked hover", false, true, false, {}, {false, true, false}, 0xFFF9F9F9},
      {"checked hover darkens", true, true, false, {}, {false, true, false}, 0xFFCE115C},
      {"checked pressed darkens", true, true, false, {}, {false, true, true}, 0xFFBC0F54},
      {"mixed rest", false, true, true, {}, {}, 0xFFE01264},
      {"disabled checked", true, false, false, {}, {true, false, false}, 0xFFF9CBD7},
      {"disabled unchecked", false, false, false, {}, {true, false, false}, 0xFFF9F9F9},
      {"own accent colours still darken", true, true, false, accentColors, {false, true, false}, 0xFF4B2DD5},
      {"own accent colours pressed", true, true, false, accentColors, {false, true, true}, 0xFF4429C3},
  };
  // Without a theme set of its own, a checked fill moves toward black by 8 % on hover and 16 %
  // when pressed. Red 0xE0 is 224: 224 * 0.92 = 206 = 0xCE, and 224 * 0.84 = 188 = 0xBC.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZorvaCheckbox box({c.value, [](bool) {}, c.enabled, c.mixed, c.colors, {}});
    EXPECT_EQ(box.fillFor(c.states).rgba(), c.fill);
  }
  // The theme's own accent-coloured set takes the semantic accent tokens.
  ZorvaTheme theme;
  ZorvaCheckboxThemeData cb;
  cb.colors.checkedFill = argb(0xFF5131E8);
  theme.set(cb);
  ZorvaThemeHost::instance().setTheme(theme);
  ZorvaCheckbox themed({true, [](bool) {}, true, false, {}, {}});
  // The same fill given through params hovers to 0xFF4B2DD5 above; given through the theme it
  // takes the token colour instead of the computed one.
  EXPECT_EQ(themed.fillFor({false, true, false}).rgba(), 0xFF4224C4u);
  EXPECT_EQ(themed.fillFor({false, true, true}).rgba(), 0xFF3518A1u);
}

TEST_F(SelectionTest, CheckboxRequestsNegationAndIsDisabledWithoutCallback) {
  std::vector<bool> got;
  auto* box = show(new ZorvaCheckbox({false, [&](bool v) { got.push_back(v); }, true, true, {}, {}}));
  EXPECT_EQ(box->property("zorvaChecked").toBool(), false);
  EXPECT_EQ(box->property("zorvaMixed").toBool(), true);
  click(box);
  box->setFocus(Qt::TabFocusReason);
  key(box, Qt::Key_Space);
  // Both activations ask for true, the negation of the value false. The box does not flip itself,
  // or the second would ask for false; being mixed plays no part.
  EXPECT_EQ(got, (std::vector<bool>{true, true}));
  // The enabled flag stays true here; the null callback alone makes the box inert, and the count
  // below stays at 2.
  box->setParams({true, nullptr, true, false, {}, {}});
  EXPECT_FALSE(box->interactive());
  EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
  click(box);
  EXPECT_EQ(got.size(), 2u);
}

TEST_F(SelectionTest, CheckboxLabelRowTogglesAndDisabledTextColour) {
  std::vector<bool> got;
  ZorvaCheckboxLabelParams p{"Checked · enabled",  true, [&](bool v) { got.push_back(v); },
                             QString("Secondary"), true, false};
  auto* row = show(new ZorvaCheckboxLabel(p), QSize(300, 60));
  EXPECT_EQ(row->accessibleName(), "Checked · enabled, Secondary");
  click(row);
  // A click on the inner box must report once, not once for the box and again for the row.
  click(row->box());
  EXPECT_EQ(got, (std::vector<bool>{false, false}));
  // The box takes no focus, so it does not add a second tab stop inside the row.
  EXPECT_EQ(row->box()->focusPolicy(), Qt::NoFocus);
  p.enabled = false;
  row->setParams(p);
  EXPECT_EQ(row->labelColor().rgba(), 0xFF756B6Fu);
  // A disabled row ignores hover, so its surface stays transparent.
  hover(row);
  EXPECT_EQ(row->drawnSurface().alpha(), 0);
}

TEST_F(SelectionTest, RadioRingHaloAndChoice) {
  int chosen = 0;
  // Adding the bool counts only calls with true. Two activations of a radio that is already
  // selected give 2, so it asks to be selected again and never to be cleared.
  auto* radio = show(new ZorvaRadio({true, [&](bool v) { chosen += v; }, QString("Selected radio")}));
  EXPECT_EQ(radio->indicator().ringColor().rgba(), 0xFF5131E8u);
  EXPECT_DOUBLE_EQ(radio->indicator().ringWidth(), 5.5);
  hover(radio);
  EXPECT_EQ(radio->indicator().ringColor().rgba(), 0xFF4224C4u);
  EXPECT_EQ(radio->indicator().haloColor().alpha(), 0);  // selected: no halo
  click(radio);
  radio->setFocus(Qt::TabFocusReason);
  key(radio, Qt::Key_Space);
  EXPECT_EQ(chosen, 2);
  // Dropping the callback fades the indicator to 0.4 although the radio is still selected.
  radio->setParams({true, nullptr, {}});
  EXPECT_DOUBLE_EQ(radio->indicator().opacity(), 0.4);
  EXPECT_EQ(radio->indicator().haloColor().alpha(), 0);

  auto* unselected = show(new ZorvaRadio({false, [](bool) {}, {}}));
  hover(unselected);
  EXPECT_EQ(unselected->indicator().haloColor().rgba(), 0xFFF9F9F9u);
  // An unselected ring is a thin 1 px line; selection thickens it to 5.5.
  EXPECT_DOUBLE_EQ(unselected->indicator().ringWidth(), 1.0);
}

TEST_F(SelectionTest, RadioLabelAnnouncesDescriptionAndFadesText) {
  ZorvaRadioLabelParams p;
  p.label = "Pink theme";
  p.description = "The active color is set per component.";
  p.activeColor = argb(0xFFFC1482);
  p.selected = true;
  int n = 0;
  p.onChanged = [&](bool) { ++n; };
  auto* row = show(new ZorvaRadioLabel(p), QSize(300, 60));
  EXPECT_EQ(row->accessibleName(), "Pink theme, The active color is set per component.");
  hover(row);
  // An own active colour darkens toward black.
  EXPECT_EQ(row->indicator().ringColor(), lerpColor(argb(0xFFFC1482), argb(0xFF000000), 0.08));
  click(row);
  EXPECT_EQ(n, 1);
  // The callback is still set, so the faded text comes from the enabled flag alone.
  p.enabled = false;
  row->setParams(p);
  EXPECT_DOUBLE_EQ(row->textOpacity(), 0.5);
}

TEST_F(SelectionTest, SwitchTrackThumbAndSlideThatIgnoresReducedMotion) {
  std::vector<bool> got;
  auto* sw = show(new ZorvaSwitch({true, [&](bool v) { got.push_back(v); }, {}, QString("Interactive")}));
  EXPECT_EQ(sw->size(), QSize(76, 40));
  EXPECT_EQ(sw->trackFor({}).rgba(), 0xFFE01264u);
  EXPECT_EQ(sw->trackFor({false, true, false}).rgba(), 0xFFCE115Cu);
  EXPECT_EQ(sw->thumbBorderFor({}).rgba(), 0xFFE01264u);
  // Position 1 is the on end and 0 the off end.
  EXPECT_DOUBLE_EQ(sw->thumbPosition(), 1.0);
  click(sw);
  EXPECT_EQ(got, (std::vector<bool>{false}));
  // The click only reported false; the thumb starts to move now that the owner passes the new
  // value.
  sw->setParams({false, [&](bool v) { got.push_back(v); }, {}, {}});
  EXPECT_TRUE(sw->thumbMoving());  // slides over 180 ms although animations are off
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sw->thumbMoving(); }, 5000));
  EXPECT_DOUBLE_EQ(sw->thumbPosition(), 0.0);
  EXPECT_EQ(sw->trackFor({}).rgba(), 0xFFEAE6E7u);
  // On but without a callback: the track and border take their disabled colours even when no state
  // flags are passed.
  sw->setParams({true, nullptr, {}, {}});
  EXPECT_EQ(sw->trackFor({}).rgba(), 0xFFFDEAEFu);
  EXPECT_EQ(sw->thumbBorderFor({}).rgba(), 0xFFF7E5EAu);
}
