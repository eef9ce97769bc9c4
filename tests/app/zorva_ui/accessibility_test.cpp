#include <gtest/gtest.h>
#include <QAccessible>

#include "components/button/zorva_button.h"
#include "components/selection/zorva_checkbox.h"
#include "components/selection/zorva_switch.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class AccessibilityTest : public ZorvaUiTest {};

TEST_F(AccessibilityTest, ControlsReportRoleLabelAndStates) {
  ZorvaButtonParams bp;
  bp.label = "Save";
  bp.semanticLabel = "Save profile";
  bp.onPressed = [] {};
  auto* button = show(new ZorvaButton(bp));
  QAccessible::setActive(true);
  auto* a = QAccessible::queryAccessibleInterface(button);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_EQ(a->text(QAccessible::Name), "Save profile");
  EXPECT_FALSE(a->state().disabled);
  bp.enabled = false;
  button->setParams(bp);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(button)->state().disabled);

  auto* box = show(new ZorvaCheckbox({true, [](bool) {}, true, true, {}, QString("Mixed")}));
  auto* c = QAccessible::queryAccessibleInterface(box);
  EXPECT_EQ(c->role(), QAccessible::CheckBox);
  EXPECT_FALSE(c->state().checked);  // mixed reports not checked
  EXPECT_TRUE(c->state().checkStateMixed);

  auto* sw = show(new ZorvaSwitch({true, [](bool) {}, {}, QString("Wi-Fi")}));
  auto* s = QAccessible::queryAccessibleInterface(sw);
  EXPECT_TRUE(s->state().checked);
  EXPECT_EQ(s->text(QAccessible::Name), "Wi-Fi");
}
