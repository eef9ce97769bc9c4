/*
 * Drives the PIN input through its inner text field, the way a keyboard or clipboard would, and
 * watches two results: the state of the six digit boxes and the completed codes handed to the
 * callback. The fixture's make() shows an input whose callback appends to `reported`, and gives it
 * focus. Text edits flow from the field to the boxes, and a code is reported when an edit makes it
 * full. Focus changes arrive through the event loop, so tests run or wait for events before
 * reading the boxes.
 */
#include <gtest/gtest.h>
#include <QClipboard>

#include "components/pin_code/zorva_pin_code.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class PinCodeTest : public ZorvaUiTest {
 protected:
  ZorvaPinCodeInput* make(QSize size = {400, 50}) {
    auto* in = show(
        new ZorvaPinCodeInput({QString(), false, [this](const QString& c) { reported.push_back(c); }}), size);
    in->field()->setFocus();
    // The boxes depend on focus, so its events must be handled before a test looks at them.
    QApplication::processEvents();
    return in;
  }
  std::vector<QString> reported;
};

TEST_F(PinCodeTest, CompletedReportedOncePerDistinctFullCode) {
  auto* in = make();
  QTest::keyClicks(in->field(), "12345");
  EXPECT_TRUE(reported.empty());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(in->digit(i)->effectiveState(), ZorvaPinCodeDigitState::filled);
  EXPECT_EQ(in->digit(5)->effectiveState(), ZorvaPinCodeDigitState::active);
  QTest::keyClicks(in->field(), "6");
  EXPECT_EQ(reported, (std::vector<QString>{"123456"}));
  // With six digits there is no next box to fill, so none is active although the field keeps
  // focus.
  for (int i = 0; i < 6; ++i) EXPECT_NE(in->digit(i)->effectiveState(), ZorvaPinCodeDigitState::active);
  QTest::keyClicks(in->field(), "7");
  EXPECT_EQ(in->text(), "123456");
  EXPECT_EQ(reported.size(), 1u);
  // Going back to five digits ends the full state, so typing the same 6 again counts as a new
  // completion.
  QTest::keyClick(in->field(), Qt::Key_Backspace);
  QTest::keyClicks(in->field(), "6");
  EXPECT_EQ(reported, (std::vector<QString>{"123456", "123456"}));
}

TEST_F(PinCodeTest, PasteKeepsDigitsOnlyAndFirstSix) {
  struct Case {
    const char* paste;
    const char* text;
  } cases[] = {{"1-2 34 56", "123456"}, {"12345678", "123456"}, {"ab", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paste);
    // The list belongs to the fixture and would otherwise carry reports from one case to the next.
    reported.clear();
    auto* in = make();
    QApplication::clipboard()->setText(c.paste);
    QTest::keyClick(in->field(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(in->text(), c.text);
    // Only a paste that leaves six digits reports, and then once: "ab" leaves nothing and stays
    // silent.
    EXPECT_EQ(reported.size(), QString(c.text).size() == 6 ? 1u : 0u);
    delete in;
  }
}

TEST_F(PinCodeTest, ReplacingAFullCodeBySelectionReportsTheNewOne) {
  auto* in = make();
  QTest::keyClicks(in->field(), "123456");
  // With everything selected, the paste goes from one full code to another, so the report must
  // depend on the code and not only on reaching six digits.
  in->field()->selectAll();
  QApplication::clipboard()->setText("654321");
  QTest::keyClick(in->field(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(reported, (std::vector<QString>{"123456", "654321"}));
  // Text from the owner reports nothing.
  in->setText("111111");
  EXPECT_EQ(reported.size(), 2u);
  EXPECT_EQ(in->digit(0)->value(), "1");
}

TEST_F(PinCodeTest, FocusAndLayout) {
  auto* in = make(QSize(400, 50));
  // Focus changes arrive as events.
  in->field()->clearFocus();
  (void)QTest::qWaitFor([&] { return in->digit(0)->effectiveState() == ZorvaPinCodeDigitState::empty; },
                        5000);
  EXPECT_EQ(in->digit(0)->effectiveState(), ZorvaPinCodeDigitState::empty);
  in->field()->setFocus();
  (void)QTest::qWaitFor([&] { return in->digit(0)->effectiveState() == ZorvaPinCodeDigitState::active; },
                        5000);
  EXPECT_EQ(in->digit(0)->effectiveState(), ZorvaPinCodeDigitState::active);
  EXPECT_EQ(in->digit(0)->width(), 48);
  // QRect::right() is x + width - 1, hence the + 1. The row ends at 335 px and does not stretch to
  // the 400 available.
  EXPECT_EQ(in->digit(5)->geometry().right() + 1, 335);
  EXPECT_EQ(in->heightForWidth(400), 50);
  // 240 px over six boxes leaves 40 each, so the boxes shrink and the gaps drop to zero.
  in->resize(240, 42);
  EXPECT_EQ(in->digit(0)->width(), 40);
  EXPECT_EQ(in->digit(1)->x(), 40);  // they touch
  // A value wins over the state passed in: asked for empty, a box holding "3" still counts as
  // filled.
  ZorvaPinCodeDigit digit(ZorvaPinCodeDigitState::empty, "3");
  EXPECT_EQ(digit.effectiveState(), ZorvaPinCodeDigitState::filled);
}

TEST_F(PinCodeTest, TheHiddenFieldDrawsNoCaretOfItsOwn) {
  // Empty and focused: only the boxes and the active box's caret bar show;
  // nothing near black (the field's own caret would invert white to black).
  auto* in = make(QSize(400, 50));
  // Without focus no caret would be drawn at all and the pixel count would pass for the wrong
  // reason.
  ASSERT_TRUE(in->field()->hasFocus());
  const QImage shot = in->grab().toImage();
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // Fully transparent pixels read as black, so the alpha test keeps them out of the count.
      if (c.alpha() > 0 && c.red() < 60 && c.green() < 60 && c.blue() < 60) ++dark;
    }
  EXPECT_EQ(dark, 0);
}
