// The focus outline follows keyboard navigation only: Tab, Backtab and arrow
// keys show it; clicks, focus set by code and focus the toolkit moves when a
// widget disappears do not.
#include <QKeyEvent>
#include <QVBoxLayout>

#include "components/button/zorva_button.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "run_task.h"
#include "zorva_ui_test_support.h"

namespace zorva::ui {
namespace {

using uitest::ZorvaUiTest;

// Moves the focus to the next sibling on the Down arrow, as lists and rails do.
class ArrowColumn : public QWidget {
 public:
  explicit ArrowColumn(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
      ZorvaButtonParams p;
      p.label = QStringLiteral("Entry %1").arg(i);
      p.onPressed = [] {};
      auto* b = new ZorvaButton(p, this);
      b->setObjectName(QStringLiteral("entry_%1").arg(i));
      b->installEventFilter(this);
      column->addWidget(b);
      buttons.push_back(b);
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down)
      return false;
    const auto at = buttons.indexOf(static_cast<ZorvaButton*>(watched));
    if (at + 1 < buttons.size()) buttons[at + 1]->setFocus();
    return true;
  }
  QList<ZorvaButton*> buttons;
};

// Draws its own ring from the highlight and has no focus handlers of its own,
// as the custom controls do.
class RingPainter : public QWidget {
 public:
  explicit RingPainter(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    ZorvaFocusHighlight::instance();  // the tracker watches from its first use
  }
  bool drewRing = false;

 protected:
  void paintEvent(QPaintEvent*) override { drewRing = ZorvaFocusHighlight::isHighlighted(this); }
};

class FocusHighlightTest : public ZorvaUiTest {
 protected:
  ArrowColumn* column() {
    auto* c = show(new ArrowColumn(host_), QSize(300, 200));
    host_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(host_));
    return c;
  }
  static bool ring(ZorvaButton* b) {
    auto* outline = b->findChild<QWidget*>("zorva_activation_region.focus_outline");
    return b->activation()->showFocusOutline() && outline && outline->isVisible();
  }
};

TEST_F(FocusHighlightTest, OnlyNavigationKeysShowTheOutline) {
  auto* c = column();
  auto& b = c->buttons;

  b[0]->setFocus();  // a page giving focus to its first control
  EXPECT_TRUE(b[0]->hasFocus());
  EXPECT_FALSE(ring(b[0]));

  QTest::keyClick(b[0], Qt::Key_Tab);
  ASSERT_TRUE(b[1]->hasFocus());
  EXPECT_TRUE(ring(b[1]));
  EXPECT_FALSE(ring(b[0]));

  QTest::keyClick(b[1], Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(b[0]->hasFocus());
  EXPECT_TRUE(ring(b[0]));

  QTest::keyClick(b[0], Qt::Key_Down);
  ASSERT_TRUE(b[1]->hasFocus());
  EXPECT_TRUE(ring(b[1]));

  // Code that moves the focus after the key was handled is no navigation.
  QApplication::processEvents();
  b[2]->setFocus();
  EXPECT_FALSE(ring(b[2]));
  EXPECT_FALSE(ZorvaFocusHighlight::isHighlighted(b[2]));
}

TEST_F(FocusHighlightTest, PointerInputEndsTheOutline) {
  auto* c = column();
  auto& b = c->buttons;
  b[1]->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(ring(b[1]));
  QTest::mousePress(b[2], Qt::LeftButton, {}, b[2]->rect().center());
  QTest::mouseRelease(b[2], Qt::LeftButton, {}, b[2]->rect().center());
  EXPECT_FALSE(ring(b[1]));
  EXPECT_FALSE(ring(b[2]));
  b[0]->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(b[0]->hasFocus());
  EXPECT_FALSE(ring(b[0]));
  // Working a focused control from the keyboard shows where the focus is.
  QTest::keyClick(b[0], Qt::Key_Space);
  EXPECT_TRUE(ring(b[0]));
}

// A click on the focused control keeps its focus but ends the highlight: the
// ring it drew goes at once, not at its next repaint for some other reason.
TEST_F(FocusHighlightTest, AControlDrawingItsOwnRingLosesItOnAClickThatKeepsTheFocus) {
  auto* painter = show(new RingPainter(host_), QSize(120, 40));
  host_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host_));
  painter->clearFocus();  // the window's activation gave it the focus
  painter->setFocus(Qt::TabFocusReason);
  test::settle();
  ASSERT_TRUE(painter->drewRing);
  QTest::mousePress(painter, Qt::LeftButton, {}, painter->rect().center());
  QTest::mouseRelease(painter, Qt::LeftButton, {}, painter->rect().center());
  test::settle();
  ASSERT_TRUE(painter->hasFocus());
  EXPECT_FALSE(painter->drewRing);
}

TEST_F(FocusHighlightTest, FocusMovedAwayFromAHiddenWidgetShowsNoOutline) {
  auto* c = column();
  auto& b = c->buttons;
  QTest::keyClick(b[0], Qt::Key_Tab);
  ASSERT_TRUE(ring(b[1]));
  // The toolkit hands the focus on, as a Tab would, when its holder goes.
  b[1]->hide();
  ASSERT_TRUE(b[2]->hasFocus());
  EXPECT_FALSE(ring(b[2]));
  QApplication::processEvents();
  // A real Tab afterwards is navigation again.
  QTest::keyClick(b[2], Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(b[0]->hasFocus());
  EXPECT_TRUE(ring(b[0]));
}

}  // namespace
}  // namespace zorva::ui
