/*
 * Exercises the selector, a field that opens a menu of options in a popup. The owner supplies
 * options, a value and a callback; choosing an option calls back and closes the menu, and the
 * field's text follows only when the owner sets the value. Tests reach the parts by object name,
 * where an option's name ends in a key made from its value. Since menu() belongs to the open
 * popup, the menu has to be opened before its parts are looked up.
 */
#include <gtest/gtest.h>

#include "components/selection/zorva_selector.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class SelectorTest : public ZorvaUiTest {
 protected:
  ZorvaSelectorParams<QString> params() {
    ZorvaSelectorParams<QString> p;
    p.label = "Connection type";
    p.placeholder = "Choose a protocol";
    // The last option is disabled, for the tests that need a choice that must not go through. No
    // value is set, so a selector built from this starts on its placeholder.
    p.options = {{"ss", "Shadowsocks", true}, {"vmess", "VMess", true}, {"trojan", "Trojan", false}};
    p.onChanged = [this](const QString& v) { chosen.push_back(v); };
    return p;
  }
  std::vector<QString> chosen;
};

TEST_F(SelectorTest, FieldTextColourAndPlaceholder) {
  auto p = params();
  // Matches none of the options, so the field falls back to the placeholder and its muted colour.
  p.value = "nothing";
  ZorvaSelector s(p);
  EXPECT_EQ(s.fieldText(), "Choose a protocol");
  EXPECT_EQ(s.valueColor().rgba(), 0xFFA8A7B0u);
  p.value = "vmess";
  s.setParams(p);
  EXPECT_EQ(s.fieldText(), "VMess");
  EXPECT_EQ(s.valueColor().rgba(), 0xFF1E1C23u);
  // Disabling mutes the colour but keeps "VMess" as the text.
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
  // 12 px of padding at both ends, three rows of 44 and two gaps of 8 between them: 172 px.
  EXPECT_EQ(s->menu()->height(), 12 + 3 * 44 + 2 * 8 + 12);
  auto* trojan = s->menu()->findChild<QWidget*>("zorva_selector.option.trojan");
  ASSERT_NE(trojan, nullptr);
  // A click on the disabled option neither reports nor removes the menu, which the next click
  // still uses.
  click(trojan);
  EXPECT_TRUE(chosen.empty());
  click(s->menu()->findChild<QWidget*>("zorva_selector.option.ss"));
  EXPECT_EQ(chosen, (std::vector<QString>{"ss"}));  // the selected one again
  EXPECT_FALSE(s->isOpen());
  s->field()->setFocus(Qt::TabFocusReason);
  key(s->field(), Qt::Key_Space);
  EXPECT_TRUE(s->isOpen());
  p.enabled = false;
  // Disabling the selector closes a menu that is already open, and Enter can then no longer open
  // it.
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
  // Eight rows would need 24 + 8 * 44 + 7 * 8 = 432 px, so the panel stops at its limit of 280 and
  // the rest scrolls.
  EXPECT_EQ(s->menu()->height(), 280);
  s->toggleMenu();
  EXPECT_FALSE(s->isOpen());
}

TEST_F(SelectorTest, GenericValuesKeyTheirOptionsAndPartsAreDiscoverable) {
  std::vector<QLocale> chosenLocales;
  ZorvaSelectorParams<QLocale> p;
  p.placeholder = "Language";
  p.semanticLabel = "Interface language";
  // The third member is left out, and such an option can still be chosen, as the click on English
  // shows.
  p.options = {{QLocale(QLocale::English, QLocale::UnitedStates), "English"},
               {QLocale(QLocale::German, QLocale::Germany), "Deutsch"}};
  p.value = QLocale(QLocale::German, QLocale::Germany);
  p.onChanged = [&](const QLocale& l) { chosenLocales.push_back(l); };
  auto* s = show(new ZorvaSelector(p), QSize(335, 48));
  EXPECT_EQ(s->fieldText(), "Deutsch");
  EXPECT_EQ(s->field()->y(), 0);  // no label row
  auto* chevron = s->findChild<QWidget*>("zorva_selector.chevron");
  ASSERT_NE(chevron, nullptr);
  // 12 px in from the right edge and centred in the 48 px field: (48 - 20) / 2 = 14.
  EXPECT_EQ(chevron->geometry(), QRect(335 - 12 - 20, 14, 20, 20));
  EXPECT_EQ(s->field()->chevronTurns(), 0.0);
  s->toggleMenu();
  // The turn runs over its own duration; pointing up while open.
  EXPECT_TRUE(QTest::qWaitFor([&] { return s->field()->chevronTurns() == 0.5; }, 5000))
      << s->field()->chevronTurns();
  auto* de = s->menu()->findChild<QWidget*>("zorva_selector.option.de_DE");
  auto* en = s->menu()->findChild<QWidget*>("zorva_selector.option.en_US");
  ASSERT_NE(de, nullptr);
  ASSERT_NE(en, nullptr);
  EXPECT_NE(de->findChild<QWidget*>("zorva_selector.selected_check"), nullptr);
  EXPECT_EQ(en->findChild<QWidget*>("zorva_selector.selected_check"), nullptr);
  auto* check = de->findChild<QWidget*>("zorva_selector.selected_check");
  EXPECT_EQ(check->size(), QSize(20, 20));
  auto* surface = en->findChild<QWidget*>("zorva_selector.option_surface");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->size(), en->size());
  hover(en);
  QImage shot = surface->grab().toImage();
  // Sampled 2 px below the top edge, halfway across, to hit the fill and stay clear of the label
  // and the corners.
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, 2).rgba(), 0xFFF9F9F9u);  // hover fill
  click(en);
  ASSERT_EQ(chosenLocales.size(), 1u);
  EXPECT_EQ(chosenLocales[0].name(), "en_US");
  EXPECT_EQ(s->fieldText(), "Deutsch");  // nothing changes until the owner hands the value back

  // Integers and enumerations key by their number.
  enum class Tier { free = 1, pro = 2 };
  ZorvaSelectorParams<Tier> tiers;
  tiers.options = {{Tier::free, "Free"}, {Tier::pro, "Pro"}};
  tiers.onChanged = [](const Tier&) {};
  auto* t = show(new ZorvaSelector(tiers), QSize(335, 48));
  t->toggleMenu();
  // Tier::pro has the number 2, which becomes the end of the object name.
  EXPECT_NE(t->menu()->findChild<QWidget*>("zorva_selector.option.2"), nullptr);
  t->closeMenu();
}

TEST_F(SelectorTest, MenuPanelStandsUnderTheFieldWithItsShadow) {
  auto p = params();
  auto* s = show(new ZorvaSelector(p), QSize(300, 76));
  s->toggleMenu();
  QWidget* panel = s->menu();
  ASSERT_NE(panel, nullptr);
  // Global coordinates are needed because the panel lives in another window than the field. It
  // hangs 8 px below the field itself, not below the whole selector with its label.
  QPoint fieldBottomLeft = s->field()->mapToGlobal(QPoint(0, s->field()->height()));
  EXPECT_EQ(panel->mapToGlobal(QPoint(0, 0)), fieldBottomLeft + QPoint(0, 8));
  EXPECT_EQ(panel->width(), 300);
  EXPECT_NE(panel->graphicsEffect(), nullptr);
  // The key goes to the popup's window, where keyboard input lands while the menu is open.
  QTest::keyClick(panel->window(), Qt::Key_Escape);
  EXPECT_FALSE(s->isOpen());
}

TEST_F(SelectorTest, KeyboardChoosesAnOptionInTheOpenMenu) {
  auto p = params();
  auto* s = show(new ZorvaSelector(p), QSize(335, 76));
  s->field()->setFocus(Qt::TabFocusReason);
  key(s->field(), Qt::Key_Space);
  ASSERT_TRUE(s->isOpen());
  QWidget* popup = s->menu()->window();
  // Two Tabs bring focus to the second option, and Return then chooses whichever option has focus.
  QTest::keyClick(popup, Qt::Key_Tab);
  QTest::keyClick(popup, Qt::Key_Tab);
  QWidget* focused = popup->focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->objectName(), "zorva_selector.option.vmess");
  QTest::keyClick(focused, Qt::Key_Return);
  EXPECT_EQ(chosen, (std::vector<QString>{"vmess"}));
  EXPECT_FALSE(s->isOpen());
  // Closing must hand focus back to the field, or a keyboard user would lose their place.
  EXPECT_TRUE(s->field()->hasFocus());
}
