#include <gtest/gtest.h>

#include "components/selection/zorva_selector.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class SelectorTest : public ZorvaUiTest {
 protected:
  ZorvaSelectorParams params() {
    ZorvaSelectorParams p;
    p.label = "Connection type";
    p.placeholder = "Choose a protocol";
    p.options = {{"ss", "Shadowsocks", true}, {"vmess", "VMess", true}, {"trojan", "Trojan", false}};
    p.onChanged = [this](const QString& v) { chosen.push_back(v); };
    return p;
  }
  std::vector<QString> chosen;
};

TEST_F(SelectorTest, FieldTextColourAndPlaceholder) {
  auto p = params();
  p.value = "nothing";
  ZorvaSelector s(p);
  EXPECT_EQ(s.fieldText(), "Choose a protocol");
  EXPECT_EQ(s.valueColor().rgba(), 0xFFA8A7B0u);
  p.value = "vmess";
  s.setParams(p);
  EXPECT_EQ(s.fieldText(), "VMess");
  EXPECT_EQ(s.valueColor().rgba(), 0xFF1E1C23u);
  p.enabled = false;
  s.setParams(p);
  EXPECT_EQ(s.valueColor().rgba(), 0xFFA8A7B0u);
  EXPECT_EQ(s.field()->fillFor({}).rgba(), 0xFFF9F9F9u);
  // All options disabled: not interactive either.
  p.enabled = true;
  for (auto& o : p.options) o.enabled = false;
  s.setParams(p);
  EXPECT_FALSE(s.interactive());
}

TEST_F(SelectorTest, OpenChooseAndDisabledOption) {
  auto p = params();
  p.value = "ss";
  auto* s = show(new ZorvaSelector(p), QSize(335, 76));
  click(s->field());
  ASSERT_TRUE(s->isOpen());
  ASSERT_NE(s->menu(), nullptr);
  EXPECT_EQ(s->menu()->width(), 335);
  EXPECT_EQ(s->menu()->height(), 12 + 3 * 44 + 2 * 8 + 12);
  auto* trojan = s->menu()->findChild<QWidget*>("zorva_selector.option.trojan");
  ASSERT_NE(trojan, nullptr);
  click(trojan);
  EXPECT_TRUE(chosen.empty());
  click(s->menu()->findChild<QWidget*>("zorva_selector.option.ss"));
  EXPECT_EQ(chosen, (std::vector<QString>{"ss"}));  // the selected one again
  EXPECT_FALSE(s->isOpen());
  s->field()->setFocus(Qt::TabFocusReason);
  key(s->field(), Qt::Key_Space);
  EXPECT_TRUE(s->isOpen());
  p.enabled = false;
  s->setParams(p);
  EXPECT_FALSE(s->isOpen());
  key(s->field(), Qt::Key_Enter);
  EXPECT_FALSE(s->isOpen());
}

TEST_F(SelectorTest, EightOptionsScrollInAPanelOfMaxHeight) {
  auto p = params();
  p.options.clear();
  for (int i = 0; i < 8; ++i) p.options.append({QString::number(i), QString("Option %1").arg(i), true});
  auto* s = show(new ZorvaSelector(p), QSize(335, 76));
  s->toggleMenu();
  ASSERT_NE(s->menu(), nullptr);
  EXPECT_EQ(s->menu()->height(), 280);
  s->toggleMenu();
  EXPECT_FALSE(s->isOpen());
}
