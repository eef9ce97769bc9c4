#include <gtest/gtest.h>
#include <QLabel>
#include <QScrollArea>

#include "components/button/zorva_button.h"
#include "components/common/zorva_round_action.h"
#include "components/modal/zorva_dialog.h"
#include "components/modal/zorva_modal.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class ModalTest : public ZorvaUiTest {};

namespace {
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
  EXPECT_EQ(tall.size(), QSize(400, 320));
  p.content = new QLabel("Short");
  p.size = ZorvaModalSize::medium;
  ZorvaModal medium(p);
  EXPECT_EQ(medium.size(), QSize(520, 360));
  p.content = new QLabel("Short");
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

TEST_F(ModalTest, DialogBarrierDoesNotCloseAndCloseButtonPopsWithoutResult) {
  host_->resize(900, 700);
  host_->show();
  auto* route = showZorvaDialog({host_, "Title", new QLabel("Body"),
                                 [](QWidget*) {
                                   ZorvaButtonParams b;
                                   b.label = "OK";
                                   b.onPressed = [] {};
                                   b.size = ZorvaButtonSize::medium;
                                   return new ZorvaButton(b);
                                 },
                                 [](QWidget*) {
                                   ZorvaButtonParams b;
                                   b.label = "Cancel";
                                   b.variant = ZorvaButtonVariant::outlined;
                                   b.onPressed = [] {};
                                   b.size = ZorvaButtonSize::medium;
                                   return new ZorvaButton(b);
                                 },
                                 std::nullopt});
  auto future = route->result();
  QApplication::processEvents();
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(future.isFinished());
  // Tab wraps inside the dialog: close, secondary, primary, then close again.
  auto* close = route->findChild<ZorvaRoundAction*>("zorva_modal.close_button");
  close->setFocus(Qt::TabFocusReason);
  QList<QWidget*> seen;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen << QApplication::focusWidget();
  }
  EXPECT_EQ(seen[2], close);
  EXPECT_TRUE(route->isAncestorOf(seen[0]));
  EXPECT_TRUE(route->isAncestorOf(seen[1]));
  click(close);
  ASSERT_TRUE(future.isFinished());
  EXPECT_FALSE(future.result().isValid());
}
