/*
 * Covers the modal panel's sizing and close button, and the dialog route that shows a modal over a
 * host window. showZorvaDialog puts a route under the host, where the tests find it by object
 * name, and returns a task that completes when the route pops or is destroyed. runTask then yields
 * the result, which is empty when no value was popped. Events are processed after opening and
 * after each resize, before geometry is read.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QScrollArea>

#include "components/button/zorva_button.h"
#include "components/common/zorva_round_action.h"
#include "components/modal/zorva_dialog.h"
#include "components/modal/zorva_modal.h"
#include "run_task.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class ModalTest : public ZorvaUiTest {};

namespace {
// Gives a label of a known number of lines; the 40 used here are more than a small modal can hold,
// so they push it to its maximum height.
QLabel* tallContent(int lines) {
  QStringList l;
  for (int i = 0; i < lines; ++i) l << "Line";
  return new QLabel(l.join('\n'));
}
}  // namespace

TEST_F(ModalTest, SizesFollowTheSizeStyles) {
  ZorvaModalParams p;
  p.title = "Content";
  p.content = new QLabel("Short");
  ZorvaModal small(p);
  EXPECT_EQ(small.size(), QSize(400, 240));
  p.content = tallContent(40);
  ZorvaModal tall(p);
  // The small style grows with its content between two bounds: a short label gives 240, and 40
  // lines stop at 320.
  EXPECT_EQ(tall.size(), QSize(400, 320));
  // The params hold a plain pointer to the content, so each modal gets a new label and no two are
  // handed the same widget.
  p.content = new QLabel("Short");
  p.size = ZorvaModalSize::medium;
  ZorvaModal medium(p);
  EXPECT_EQ(medium.size(), QSize(520, 360));
  p.content = new QLabel("Short");
  // An explicit height replaces the style's 360, while the width stays at the medium 520. It is
  // reset before the large case, which would otherwise inherit it.
  p.height = 420;
  ZorvaModal custom(p);
  EXPECT_EQ(custom.size(), QSize(520, 420));
  p.content = new QLabel("Short");
  p.height.reset();
  p.size = ZorvaModalSize::large;
  ZorvaModal large(p);
  EXPECT_EQ(large.size(), QSize(720, 480));
}

TEST_F(ModalTest, CopyWithReplacesSmallSizeStyleInSubtree) {
  auto theme = std::make_shared<ZorvaTheme>();
  ZorvaModalThemeData m;
  m.smallSizeStyle.maxHeight = 500;
  theme->set(m);
  // The theme is attached to the host before the modal is created as its child. With only the
  // maximum changed, the 40 lines now reach 500 instead of 320.
  ZorvaTheme::attach(host_, theme);
  ZorvaModalParams p;
  p.title = "T";
  p.content = tallContent(40);
  auto* modal = new ZorvaModal(p, host_);
  EXPECT_EQ(modal->height(), 500);
}

TEST_F(ModalTest, CloseButtonWithoutOnCloseIsDisabledAndTertiary) {
  ZorvaModalParams p;
  p.title = "T";
  p.content = new QLabel("x");
  p.closeLabel = "Close small modal preview";
  auto* modal = show(new ZorvaModal(p));
  auto* close = modal->findChild<ZorvaRoundAction*>("zorva_modal.close_button");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->iconColor().rgba(), 0xFFA8A7B0u);
  // Without onClose the button is drawn in the paler colour and also leaves the Tab order.
  EXPECT_EQ(close->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(close->accessibleName(), "Close small modal preview");
  EXPECT_EQ(modal->findChild<QWidget*>("zorva_modal.actions")->height(), 48);
  int closed = 0;
  p.content = new QLabel("x");
  p.onClose = [&] { ++closed; };
  auto* modal2 = show(new ZorvaModal(p));
  auto* close2 = modal2->findChild<ZorvaRoundAction*>("zorva_modal.close_button");
  EXPECT_EQ(close2->iconColor().rgba(), 0xFF44414Cu);
  hover(close2);
  EXPECT_EQ(close2->drawnFill().rgba(), 0xFFF9F9F9u);
  click(close2);
  EXPECT_EQ(closed, 1);
}

namespace {
// The context is the widget the dialog passes to the builder; it is handed on to the handler so
// that this can reach its route through ZorvaDialogRoute::of. The label is captured as a bare
// pointer and must outlive the builder, as string literals do.
ZorvaDialogActionBuilder button(const char* label, std::function<void(QWidget*)> onPressed) {
  return [label, onPressed](QWidget* context) {
    ZorvaButtonParams b;
    b.label = label;
    b.onPressed = [onPressed, context] { onPressed(context); };
    b.size = ZorvaButtonSize::medium;
    return new ZorvaButton(b);
  };
}
// Returns null when no dialog is open, so it serves both to find the route and to prove that it is
// gone.
ZorvaDialogRoute* openRoute(QWidget* host) {
  return host->findChild<ZorvaDialogRoute*>("zorva_dialog.route");
}
}  // namespace

TEST_F(ModalTest, DialogBarrierDoesNotCloseAndCloseButtonPopsWithoutResult) {
  host_->resize(900, 700);
  host_->show();
  auto task = showZorvaDialog<QString>({host_, "Title", new QLabel("Body"), button("OK", [](QWidget*) {}),
                                        button("Cancel", [](QWidget*) {}), std::nullopt});
  auto* route = openRoute(host_);
  ASSERT_NE(route, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(route->modal()->width(), 400);
  // The modal is 400 wide and centred in 900, so it starts at x = 250 and this point hits only the
  // barrier. Both action handlers are empty, which leaves the close button as the one control here
  // that ends the dialog.
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_FALSE(task.isReady());
  EXPECT_NE(openRoute(host_), nullptr);
  // Tab wraps inside the dialog: close, secondary, primary, then close again.
  auto* close = route->findChild<ZorvaRoundAction*>("zorva_modal.close_button");
  EXPECT_EQ(close->accessibleName(), "Close");
  close->setFocus(Qt::TabFocusReason);
  QList<QWidget*> seen;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen << QApplication::focusWidget();
  }
  // Starting from close, the four Tabs land on secondary, primary, close and secondary, so index 2
  // is the return to the start.
  EXPECT_EQ(seen[2], close);
  EXPECT_TRUE(route->isAncestorOf(seen[0]));
  EXPECT_TRUE(route->isAncestorOf(seen[1]));
  // The dialog keeps 24 from the window's edges.
  host_->resize(300, 700);
  QApplication::processEvents();
  EXPECT_EQ(route->modal()->geometry().left(), 24);
  // With 24 kept free on each side, 300 leaves 252. Widening the window again must bring back the
  // full 400, so the narrow width may not stick.
  EXPECT_EQ(route->modal()->width(), 300 - 48);
  host_->resize(900, 700);
  QApplication::processEvents();
  EXPECT_EQ(route->modal()->width(), 400);
  click(close);
  EXPECT_EQ(zorva::test::runTask(std::move(task)), std::nullopt);
}

TEST_F(ModalTest, DialogCompletesWithThePoppedValue) {
  host_->resize(900, 700);
  host_->show();
  auto task = showZorvaDialog<QString>(
      {host_, "Delete device", new QLabel("Remove it?"),
       button("Remove", [](QWidget* c) { ZorvaDialogRoute::of(c)->pop(QString("removed")); }),
       button("Cancel", [](QWidget* c) { ZorvaDialogRoute::of(c)->pop(); }), QColor(0, 0, 0, 40)});
  auto* route = openRoute(host_);
  ASSERT_NE(route, nullptr);
  QApplication::processEvents();
  // The builder sets no object name on its buttons, so the right one is picked by its label.
  for (auto* w : route->findChildren<QWidget*>())
    if (auto* b = dynamic_cast<ZorvaButton*>(w); b && b->params().label == "Remove") click(b);
  EXPECT_EQ(zorva::test::runTask(std::move(task)), std::optional<QString>("removed"));
  QApplication::processEvents();
  EXPECT_EQ(openRoute(host_), nullptr);
  // A route that goes with its window completes empty.
  auto* window = new QWidget();
  window->resize(600, 500);
  window->show();
  auto orphan = showZorvaDialog<QString>({window, "T", new QLabel("x"), {}, {}, std::nullopt});
  // The window goes while the task is still pending. The task must then complete instead of
  // waiting for a pop that can no longer come.
  delete window;
  EXPECT_EQ(zorva::test::runTask(std::move(orphan)), std::nullopt);
}

TEST_F(ModalTest, DialogStaysCentredWhenItsContentGrows) {
  host_->resize(900, 700);
  host_->show();
  // The pointer is kept so that the text can change after the label has been handed to the dialog.
  auto* body = new QLabel("Short");
  // Without a template argument the result type is QVariant, which is why the popped 42 comes back
  // wrapped in one.
  auto task = showZorvaDialog({host_, "Title", body, {}, {}, std::nullopt});
  auto* route = openRoute(host_);
  ASSERT_NE(route, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(route->modal()->geometry().center(), route->rect().center());
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << "Line";
  body->setText(lines.join('\n'));
  QApplication::processEvents();
  // Growth stops at the small style's 320, and the modal has to be placed again around the same
  // centre rather than extend downwards only.
  EXPECT_EQ(route->modal()->height(), 320);
  EXPECT_EQ(route->modal()->geometry().center(), route->rect().center());
  route->pop(42);
  EXPECT_EQ(zorva::test::runTask(std::move(task)), std::optional<QVariant>(42));
}
