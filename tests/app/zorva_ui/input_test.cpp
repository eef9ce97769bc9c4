/*
 * Tests the text input and the password input built on it: border, label gap and fill per state,
 * the clear action, focus by mouse and the drawn caret. The table-driven cases show a new input
 * for each row and delete it at the end, so no row inherits focus or a running animation from the
 * one before. Colours are checked both as the state's target and as what is actually drawn.
 */
#include <gtest/gtest.h>

#include "components/common/zorva_round_action.h"
#include "components/input/zorva_input.h"
#include "components/input/zorva_password_input.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class InputTest : public ZorvaUiTest {};

TEST_F(InputTest, BorderAndGapsPerState) {
  struct Case {
    const char* name;
    // Having a value is what makes the error state, not its text: the row with an empty message
    // expects the same red border, wide gap and icon as the one with a message.
    std::optional<QString> error;
    bool enabled;
    bool focus;
    quint32 border;
    // The gap is 4 at rest and when active, and 8 with an error or when disabled.
    double labelGap;
  } cases[] = {
      {"rest", {}, true, false, 0xFFC7C6CD, 4},
      {"active", {}, true, true, 0xFF5131E8, 4},
      {"empty error", QString(""), true, false, 0xFFDB0C0B, 8},
      {"error wins over active", QString("Bad"), true, true, 0xFFDB0C0B, 8},
      {"disabled", {}, false, false, 0xFFC7C6CD, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZorvaInputParams p;
    p.label = "Label";
    p.errorText = c.error;
    p.enabled = c.enabled;
    auto* in = show(new ZorvaInput(p), QSize(335, 100));
    // Showing the window may already have given the line edit the focus, so it is dropped first
    // and only the rows that ask for it get it back.
    in->lineEdit()->clearFocus();
    if (c.focus) in->lineEdit()->setFocus(Qt::TabFocusReason);
    // The box animates over its own 100 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return in->drawnBorderColor().rgba() == c.border; }, 5000))
        << std::hex << in->drawnBorderColor().rgba();
    // This is the colour the state calls for, while the drawn one polled above moves towards it.
    EXPECT_EQ(in->borderColor().rgba(), c.border);
    EXPECT_EQ(in->labelGap(), c.labelGap);
    EXPECT_EQ(in->fillColor().rgba(), c.enabled ? 0xFFFFFFFFu : 0xFFF9F9F9u);
    // isVisibleTo asks whether the icon is hidden relative to the input, so the answer does not
    // depend on the window being on screen.
    EXPECT_EQ(in->findChild<QWidget*>("zorva_input.error_icon")->isVisibleTo(in), c.error.has_value());
    delete in;
  }
}

TEST_F(InputTest, ClearActionVisibilityAndCallback) {
  std::vector<QString> changes;
  ZorvaInputParams p;
  p.onChanged = [&](const QString& t) { changes.push_back(t); };
  auto* in = show(new ZorvaInput(p), QSize(335, 48));
  EXPECT_FALSE(in->clearShown());
  in->lineEdit()->setFocus();
  QTest::keyClicks(in->lineEdit(), "ab");
  // The callback runs once per keystroke with the whole text so far. Clearing below adds one more
  // call with an empty text, which makes three.
  EXPECT_EQ(changes, (std::vector<QString>{"a", "ab"}));
  auto* clear = in->findChild<ZorvaRoundAction*>("zorva_input.clear_action");
  ASSERT_TRUE(in->clearShown());
  EXPECT_TRUE(clear->isVisibleTo(in));
  EXPECT_EQ(clear->accessibleName(), "Clear input");
  click(clear);
  EXPECT_EQ(in->text(), "");
  EXPECT_EQ(changes.back(), "");
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_FALSE(clear->isVisibleTo(in));

  // With a custom trailing view the clear action shows only while focused.
  p.trailing = new QWidget();
  p.text = "x";
  in->setParams(p);
  in->setText("x");
  in->lineEdit()->clearFocus();
  QApplication::processEvents();
  EXPECT_FALSE(in->clearShown());
  in->lineEdit()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(in->clearShown());
  p.trailing = nullptr;
  // The trailing view is gone and the text is still there, so being disabled is what hides the
  // action here. The next step enables the input again and turns off showClearAction, which must
  // hide it on its own.
  p.enabled = false;
  in->setParams(p);
  EXPECT_FALSE(in->clearShown());
  p.enabled = true;
  p.showClearAction = false;
  in->setParams(p);
  EXPECT_FALSE(in->clearShown());
}

TEST_F(InputTest, DisabledInputTakesNoFocusFromPress) {
  ZorvaInputParams p;
  p.text = "kept";
  p.enabled = false;
  auto* in = show(new ZorvaInput(p), QSize(335, 48));
  in->lineEdit()->clearFocus();
  // The press goes to the surrounding field, not to the line edit. When the input is enabled the
  // field has to pass the focus on, as the second click shows.
  QTest::mouseClick(in->field(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_FALSE(in->focused());
  EXPECT_EQ(in->text(), "kept");
  p.enabled = true;
  in->setParams(p);
  QTest::mouseClick(in->field(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(in->lineEdit()->hasFocus());
  EXPECT_TRUE(in->active());
}

TEST_F(InputTest, PasswordActions) {
  ZorvaPasswordInputParams p;
  p.label = "Password input";
  auto* pw = show(new ZorvaPasswordInput(p), QSize(335, 80));
  auto* toggle = pw->findChild<ZorvaRoundAction*>("zorva_password_input.visibility_action");
  auto* clear = pw->findChild<ZorvaRoundAction*>("zorva_password_input.clear_action");
  ASSERT_NE(pw->findChild<QWidget*>("zorva_password_input.divider"), nullptr);
  EXPECT_EQ(pw->input()->lineEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(toggle->accessibleName(), "Show password");
  // The icon shows the present state while the accessible name says what a click will do: hidden
  // text has the invisible icon and the name "Show password".
  EXPECT_EQ(toggle->icon().path, "assets/icons/password_invisible.svg");
  EXPECT_FALSE(clear->isVisibleTo(pw));
  pw->input()->setText("secret");
  EXPECT_TRUE(clear->isVisibleTo(pw));  // shown with text, focused or not
  click(toggle);
  EXPECT_EQ(pw->input()->lineEdit()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(toggle->accessibleName(), "Hide password");
  EXPECT_EQ(toggle->icon().path, "assets/icons/password_visible.svg");
  click(clear);
  EXPECT_EQ(pw->input()->text(), "");
}

TEST_F(InputTest, CursorIsDrawnInTheThemeColourWidthAndHeight) {
  struct Case {
    const char* name;
    std::optional<QString> error;
    std::optional<QColor> activeColor;
    quint32 color;
  } cases[] = {
      {"active border colour", {}, {}, 0xFF5131E8},
      {"caller's active colour", {}, QColor::fromRgba(0xFF00A060), 0xFF00A060},
      {"error", QString("Bad"), QColor::fromRgba(0xFF00A060), 0xFFDB0C0B},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZorvaInputParams p;
    p.text = "abc";
    p.errorText = c.error;
    p.activeColor = c.activeColor;
    auto* in = show(new ZorvaInput(p), QSize(335, 100));
    auto* edit = in->lineEdit();
    edit->setFocus(Qt::TabFocusReason);
    edit->setCursorPosition(1);
    // The error colour beats the caller's active colour, which in turn beats the theme's: the last
    // row sets both and expects the red.
    EXPECT_EQ(in->cursorColor().rgba(), c.color);
    EXPECT_EQ(edit->cursorStyle().color.rgba(), c.color);
    // The box is empty without focus, as checked after clearFocus below, so the focus must be set
    // before it is read.
    QRectF box = edit->cursorBox();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_DOUBLE_EQ(box.width(), 1.25);
    EXPECT_DOUBLE_EQ(box.height(), 20);
    EXPECT_DOUBLE_EQ(box.center().y(), edit->height() / 2.0);
    // The drawn caret carries the colour (its middle column is fully covered).
    QImage shot = edit->grab().toImage();
    QColor drawn = shot.pixelColor(static_cast<int>(box.left()), static_cast<int>(box.center().y()));
    // rgb() leaves out the alpha, so only the colour channels are compared.
    EXPECT_EQ(drawn.rgb(), QColor::fromRgba(c.color).rgb());
    edit->clearFocus();
    EXPECT_TRUE(edit->cursorBox().isEmpty());
    delete in;
  }
}
