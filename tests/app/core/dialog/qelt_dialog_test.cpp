/*
 * Drives the confirm, leave and loading dialogs in a real themed window, using mouse and keyboard
 * events. Each show function returns a task at once while the dialog stays open as the top route
 * of an overlay host; closing the route, by the user or by popping it, completes the task. The
 * tests therefore find the route first, act on it and only then run the task to get its result.
 * The last test saves pictures of the dialogs by language and window size.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QStackedWidget>

#include "components/button/zorva_text_button.h"
#include "components/modal/zorva_dialog.h"
#include "core/dialog/qelt_dialog.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/overlay_host.h"
#include "run_task.h"
#include "themed_window.h"

namespace zorva {
namespace {

using test::ThemedWindow;

// Returns null both when the widget has no overlay host and when the top route is of another kind,
// so callers assert on the result before using it.
ui::ZorvaDialogRoute* topDialog(QWidget* navigator) {
  OverlayHost* host = OverlayHost::of(navigator);
  return host ? dynamic_cast<ui::ZorvaDialogRoute*>(host->topRoute()) : nullptr;
}

template <class W>
W* named(QWidget* root, const char* name) {
  // Searches by object name among plain widgets and then casts, so a widget with the right name
  // but another type is passed over.
  for (QWidget* w : root->findChildren<QWidget*>(name))
    if (auto* t = dynamic_cast<W*>(w)) return t;
  return nullptr;
}

TEST(QeltDialogTest, ClosesWithTheValueOfHowItClosed) {
  enum class Close { barrier, escape, cancel, confirm };
  struct Case {
    const char* name;
    Close close;
    std::optional<QString> confirmText;
    QString rightLabel;
    // Three outcomes are kept apart: no value when the dialog was dismissed by the barrier or
    // Escape, false for cancel and true for confirm.
    std::optional<bool> result;
  };
  for (const Case& c : {Case{"barrier tap", Close::barrier, std::nullopt, "Confirm", std::nullopt},
                        Case{"Escape", Close::escape, std::nullopt, "Confirm", std::nullopt},
                        Case{"cancel", Close::cancel, std::nullopt, "Confirm", false},
                        Case{"confirm", Close::confirm, std::nullopt, "Confirm", true},
                        Case{"own confirm text", Close::confirm, QString("OK"), "OK", true}}) {
    SCOPED_TRACE(c.name);
    ThemedWindow w;
    auto task = showQeltDialog(w.window.get(), *w.container, "Message", "Title", c.confirmText);
    auto* route = topDialog(w.window.get());
    ASSERT_NE(route, nullptr);
    // The colour is written as alpha, red, green, blue: 0x4D is 77 of 255, so the barrier is black
    // at about 30 percent.
    EXPECT_EQ(route->barrierColor().rgba(), 0x4D000000u);
    auto* cancel = named<ui::ZorvaTextButton>(route, "qelt_dialog.cancel");
    auto* confirm = named<ui::ZorvaTextButton>(route, "qelt_dialog.confirm");
    ASSERT_TRUE(cancel && confirm);
    EXPECT_EQ(cancel->params().label, "Cancel");
    EXPECT_EQ(confirm->params().label, c.rightLabel);
    EXPECT_LE(std::abs(cancel->width() - confirm->width()), 1);  // the hairline takes one pixel
    EXPECT_GE(confirm->height(), 44);
    switch (c.close) {
      case Close::barrier:
        // A point near the window's corner lies outside the dialog's card, so the click lands on
        // the barrier.
        w.clickAt(QPoint(10, 10));
        break;
      case Close::escape:
        w.key(Qt::Key_Escape);
        break;
      case Close::cancel:
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
        break;
      case Close::confirm:
        QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
        break;
    }
    // The task is moved in and run to its end, so it can give its result only once; a dialog still
    // open here would leave it unfinished.
    EXPECT_EQ(test::runTask(std::move(task)), c.result);
  }
}

TEST(QeltDialogTest, TabStaysInsideTheDialogAndEnterPresses) {
  ThemedWindow w;
  auto task = showQeltDialog(w.window.get(), *w.container, "Message", "Title");
  auto* route = topDialog(w.window.get());
  ASSERT_NE(route, nullptr);
  // Six presses are more than the two buttons need, so the focus has to wrap around. Two distinct
  // widgets in the set mean that it reached both buttons and nothing else.
  QSet<QWidget*> seen;
  for (int i = 0; i < 6; ++i) {
    w.key(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget()));
    seen.insert(QApplication::focusWidget());
  }
  EXPECT_EQ(seen.size(), 2);
  while (QApplication::focusWidget()->objectName() != "qelt_dialog.confirm") w.key(Qt::Key_Tab);
  // The loop before this moves the focus to confirm from wherever the six presses left it, so
  // Return must press that button and not a fixed default.
  w.key(Qt::Key_Return);
  EXPECT_EQ(test::runTask(std::move(task)), std::optional<bool>(true));
}

// Unlike the general dialog, this one answers with a plain bool: a click on the barrier gives
// false, the same as choosing to stay, so callers have no third case to handle.
TEST(QeltDialogTest, ConfirmLeaveTurnsADismissalIntoStaying) {
  for (bool confirm : {false, true}) {
    ThemedWindow w(QSize(420, 860), AppLocale::zhHans);
    auto task = showConfirmLeaveDialog(w.window.get(), *w.container);
    auto* route = topDialog(w.window.get());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(named<QLabel>(route, "qelt_dialog.title")->text(), "退出编辑");
    EXPECT_EQ(named<QLabel>(route, "qelt_dialog.message")->text(), "退出后，未保存的更改将会丢失");
    if (confirm) {
      auto* b = named<ui::ZorvaTextButton>(route, "qelt_dialog.confirm");
      QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    } else {
      w.clickAt(QPoint(5, 5));
    }
    EXPECT_EQ(test::runTask(std::move(task)), confirm);
  }
}

TEST(QeltDialogTest, LoadingDialogOnTheNearestNavigatorIgnoresTapsOutside) {
  struct Case {
    QString message;
    QString shown;
  };
  // An empty message selects the default text; any other is shown as it is.
  for (const Case& c : {Case{"", "Loading..."}, Case{"Saving", "Saving"}}) {
    ThemedWindow w;
    auto* stack = new QStackedWidget(w.window.get());
    stack->setGeometry(200, 0, 1080, 800);
    auto* page = new QWidget();
    stack->addWidget(page);
    stack->show();
    // The stack gets its own overlay host, nested inside the window's. The dialog is opened from
    // the page within it and must appear on this nearer host, where topDialog(stack) looks for it.
    OverlayHost* stackHost = OverlayHost::install(stack);
    auto task = showLoadingDialog(page, *w.container, c.message);
    auto* route = topDialog(stack);
    ASSERT_NE(route, nullptr);
    // Alpha 0 means that the barrier is invisible, yet it still has to swallow the input tried
    // below.
    EXPECT_EQ(route->barrierColor().alpha(), 0);
    EXPECT_EQ(named<QLabel>(route, "qelt_loading_dialog.message")->text(), c.shown);
    // The stack begins at x = 200, so this point is at (100, 20) inside it: on the barrier, but
    // away from the message.
    w.clickAt(QPoint(300, 20));
    w.key(Qt::Key_Escape);
    EXPECT_FALSE(task.isReady());
    // The caller closes it by popping the navigator it was shown on.
    EXPECT_TRUE(stackHost->popRoute());
    // Popping the route is what completes the task; running it here shows that it ends.
    test::runTask(std::move(task));
  }
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

TEST(QeltDialogScreens, ConfirmAndLoadingDialogs) {
  struct Case {
    AppLocale locale;
    QSize size;
    const char* suffix;
  };
  // Two languages at two window sizes, with two dialogs each, give eight pictures, such as
  // dialog_confirm_leave_en_420x860.
  for (const Case& c : {Case{AppLocale::en, {1280, 800}, "en_1280x800"}, Case{AppLocale::en, {420, 860}, "en_420x860"},
                        Case{AppLocale::zhHans, {1280, 800}, "zh_1280x800"},
                        Case{AppLocale::zhHans, {420, 860}, "zh_420x860"}}) {
    {
      test::ThemedWindow w(c.size, c.locale);
      auto* backdrop = new QLabel(c.locale == AppLocale::en ? "Language settings" : "语言设置", w.window.get());
      backdrop->setGeometry(w.window->rect());
      backdrop->setAlignment(Qt::AlignCenter);
      backdrop->show();
      auto task = showConfirmLeaveDialog(w.window.get(), *w.container);
      // The picture has to be taken while the route is still open. The pop and the finished task
      // then follow before the window goes out of scope, so no dialog outlives the widgets it was
      // shown on.
      w.grab(QString("dialog_confirm_leave_") + c.suffix);
      OverlayHost::root(w.window.get())->popRoute();
      test::runTask(std::move(task));
    }
    {
      test::ThemedWindow w(c.size, c.locale);
      auto task = showLoadingDialog(w.window.get(), *w.container, "");
      w.grab(QString("dialog_loading_") + c.suffix);
      OverlayHost::nearest(w.window.get())->popRoute();
      test::runTask(std::move(task));
    }
  }
}

}  // namespace
}  // namespace zorva
