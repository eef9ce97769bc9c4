/*
 * Checks how modal bottom sheets are sized, configured, opened and closed. A show function puts a
 * SheetRoute on top of the window's overlay host; the tests fetch it from there, act on it by
 * mouse, keyboard or pop(), and follow its result future to see the closing. Sheet height derives
 * from the window height minus 20, and callbacks are logged into a list so that their order can be
 * compared. The last part takes pictures of the type selection sheet in two languages and two
 * window sizes.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>

#include "core/localization/locale_settings.h"
#include "core/sheet/bottom_sheet_page.h"
#include "core/sheet/modal_sheets.h"
#include "core/sheet/type_selection_bottom_sheet.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/scroll_view.h"
#include "run_task.h"
#include "themed_window.h"
#include "view_test_support.h"

namespace zorva {
namespace {

using test::ThemedWindow;

// Gives null when the window has no overlay host or when its top route isn't a sheet. The result
// is the topmost route, so fetch it before opening anything else.
SheetRoute* topSheet(QWidget* navigator) {
  OverlayHost* host = OverlayHost::of(navigator);
  return host ? dynamic_cast<SheetRoute*>(host->topRoute()) : nullptr;
}

// Labels count from 1, so manyOptions(40) runs from "Option 1" to "Option 40".
QStringList manyOptions(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QString("Option %1").arg(i + 1);
  return out;
}

TEST(ModalSheetsTest, CommonLimitIsTheWindowMinusTwenty) {
  ThemedWindow w(QSize(1280, 700));
  // The window is 700 high, so the limit is 700 - 20 = 680; INT_MAX leaves the width unbounded.
  EXPECT_EQ(getDesktopModalMaxHeightConstraints(w.window.get()), (ModalSizeConstraints{0, INT_MAX, 0, 680}));
  // A long option list stops at 680 too, and the sheet spans the window.
  showTypeSelectionBottomSheet(w.window.get(), {}, {}, manyOptions(40), "Option 2", "Category");
  SheetRoute* route = topSheet(w.window.get());
  ASSERT_NE(route, nullptr);
  // The sheet sits at the bottom edge: it starts at 20 and is 680 high, which ends exactly at 700.
  EXPECT_EQ(route->surface()->geometry(), QRect(0, 20, 1280, 680));

  route->pop();
}

TEST(ModalSheetsTest, PresetsFixDraggingBarrierAndScrollControl) {
  ThemedWindow w(QSize(1280, 700));
  // QRgb keeps alpha in the top byte: 0x4D is 77 of 255, about 30 % black, and 0x8A is 138 of 255,
  // about 54 %.
  const QRgb black30 = 0x4D000000, fallback = 0x8A000000;
  struct Case {
    SheetPreset preset;
    bool drag;
    QRgb barrier;
    bool scrollControlled;
    bool safeArea;
  };
  // The columns follow the order of Case: drag, barrier, scroll control, safe area. Type selection
  // is the one preset that can be dragged, and no row has a safe area without scroll control. The
  // barrier varies on its own, so it can't be derived from the other columns.
  const Case cases[] = {
      {SheetPreset::policy, false, fallback, false, false},
      {SheetPreset::ticketDetail, false, black30, true, true},
      {SheetPreset::stripeApi, false, black30, true, true},
      {SheetPreset::autoRenewPolicy, false, fallback, true, false},
      {SheetPreset::typeSelection, true, black30, true, true},
      {SheetPreset::nodeList, false, black30, true, true},
      {SheetPreset::lotteryChance, false, fallback, true, false},
      {SheetPreset::activityRule, false, fallback, true, true},
      {SheetPreset::invite, false, black30, true, false},
      {SheetPreset::mapTheme, false, black30, true, true},
      {SheetPreset::appIcon, false, fallback, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.preset));
    const SheetRouteOptions o = sheetPresetOptions(c.preset, w.window.get());
    EXPECT_EQ(o.enableDrag, c.drag);
    EXPECT_EQ(o.barrierColor.rgba(), c.barrier);
    EXPECT_EQ(o.isScrollControlled, c.scrollControlled);
    EXPECT_EQ(o.useSafeArea, c.safeArea);
    // From here on the values are shared by the presets in the table; 680 again comes from the 700
    // high window.
    EXPECT_TRUE(o.isDismissible);
    EXPECT_EQ(o.maxHeight, 680);
    EXPECT_EQ(o.topRadius, 24);
    EXPECT_FALSE(o.useRootNavigator);
  }
}

TEST(ModalSheetsTest, TypeSelectionCallsOnSelectedThenOnClosed) {
  for (bool choose : {true, false}) {
    SCOPED_TRACE(choose);
    ThemedWindow w;
    QStringList calls;
    showTypeSelectionBottomSheet(
        w.window.get(), [&](const QString& o) { calls << "selected " + o; }, [&] { calls << "closed"; },
        {"Account", "Billing", "Other"}, "Billing", "Category");
    SheetRoute* route = topSheet(w.window.get());
    ASSERT_NE(route, nullptr);
    TypeSelectionBottomSheet* sheet = nullptr;
    // The sheet widget is a direct child of the route's surface and is found by its type, since
    // the show function doesn't hand it out.
    for (QObject* o : route->surface()->children())
      if (auto* s = dynamic_cast<TypeSelectionBottomSheet*>(o)) sheet = s;
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows().size(), 3);
    // Taken before the click, because the route may be deleted once it closes, while the future
    // stays usable.
    QFuture<QVariant> closed = route->result();
    EXPECT_EQ(sheet->rows()[0]->accessibleName(), "Account");
    if (choose) {
      QWidget* row = sheet->rows()[2];
      QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    } else {
      // A point close to the top edge lies above this short sheet and so hits the barrier, which
      // closes the sheet without a choice.
      w.clickAt(QPoint(640, 20));
    }
    test::runTask(routeResult(closed));
    // Lets queued events run after the route has its result, so that the call list is complete
    // before it is compared.
    QApplication::processEvents();
    EXPECT_EQ(calls, choose ? QStringList({"selected Other", "closed"}) : QStringList({"closed"}));
  }
}

// Gives these tests a suite name of their own while they use the host, manual clock and haptic
// counter of ViewTest.
class TypeSelectionRowsTest : public viewtest::ViewTest {};

TEST_F(TypeSelectionRowsTest, RowTapGivesLightHapticAndTheShortListBouncesBack) {
  QStringList chosen;
  auto* sheet =
      show(new TypeSelectionBottomSheet(
               {"Category", {"Account", "Billing"}, "Billing", [&](const QString& o) { chosen << o; }}, host_,
               nullptr, clock_),
           QSize(400, 600));
  QWidget* row = sheet->rows()[0];
  viewtest::press(row);
  viewtest::release(row);
  EXPECT_EQ(chosen, QStringList({"Account"}));
  EXPECT_EQ(haptics(), 1);
  setHapticsOn(false);
  viewtest::press(row);
  viewtest::release(row);
  // The second tap still goes through the row, but the count stays at 1 because the setting is
  // checked at the time of the tap.
  EXPECT_EQ(haptics(), 1) << "the user's haptic setting is off";

  // The list is shorter than the sheet, yet a pull moves it and it springs back.
  ScrollEngine& engine = sheet->list()->engine();
  // Pulling by 60 at the top of the list takes the offset below zero, which is overscroll. Ending
  // the drag with zero velocity leaves the spring as the one thing that moves it back.
  engine.beginDrag();
  engine.updateDrag(60);
  EXPECT_LT(engine.pixels(), 0);
  engine.endDrag(0);
  // Time moves by hand, one frame per step. The cap of 200 frames ends the loop even if the list
  // doesn't settle, and the check on isScrolling() then reports it.
  for (int i = 0; i < 200 && engine.isScrolling(); ++i) clock_.advance(ScrollEngine::kFrame);
  EXPECT_NEAR(engine.pixels(), 0, 1.0);
  EXPECT_FALSE(engine.isScrolling());
}

TEST(ModalSheetsTest, TypeSelectionByKeyboardKeepsTabInsideTheSheet) {
  ThemedWindow w;
  // A visible field outside the sheet that would accept focus, so that a Tab leaving the sheet has
  // somewhere to go.
  auto* outside = new QLineEdit(w.window.get());
  outside->show();
  QStringList calls;
  showTypeSelectionBottomSheet(
      w.window.get(), [&](const QString& o) { calls << "selected " + o; }, [&] { calls << "closed"; },
      {"Account", "Billing", "Other"}, "Billing", "Category");
  SheetRoute* route = topSheet(w.window.get());
  ASSERT_NE(route, nullptr);
  QFuture<QVariant> closed = route->result();
  // Seven presses outnumber the three rows, which gives focus the chance to run past the last one.
  for (int i = 0; i < 7; ++i) {
    w.key(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), outside);
    EXPECT_TRUE(route->isAncestorOf(QApplication::focusWidget()));
  }
  while (QApplication::focusWidget()->accessibleName() != "Other") w.key(Qt::Key_Tab);
  // Focus is now on the row "Other", reached by Tab alone, and Space must choose it just as a
  // click does.
  w.key(Qt::Key_Space);
  test::runTask(routeResult(closed));
  QApplication::processEvents();
  EXPECT_EQ(calls, QStringList({"selected Other", "closed"}));
}

TEST(ModalSheetsTest, EscapeClosesALaunchedSheet) {
  ThemedWindow w;
  showInviteModal(w.window.get(), [](QWidget*) { return new QLabel("invite"); });
  SheetRoute* route = topSheet(w.window.get());
  ASSERT_NE(route, nullptr);
  auto done = routeResult(route->result());
  w.key(Qt::Key_Escape);
  // Escape closes without a value, so the route's result is an invalid QVariant.
  EXPECT_FALSE(test::runTask(std::move(done)).isValid());
}

TEST(ModalSheetsTest, NodeListGetsTheAllowedHeightMinusTwenty) {
  ThemedWindow w(QSize(1280, 700));
  // Starts at a value no height can have, so a builder that isn't called during the show call is
  // noticed.
  int listMax = -1;
  showNodeListBottomSheet(w.window.get(), [&](QWidget*, int h) {
    listMax = h;
    return new QLabel("nodes");
  });
  // Two steps of 20: the window gives 700 - 20 = 680 for the sheet, and the list inside gets 680 -
  // 20 = 660.
  EXPECT_EQ(listMax, 660);
  topSheet(w.window.get())->pop();
}

TEST(ModalSheetsTest, AutoRenewButtonTextFollowsTheLocaleSettings) {
  struct Case {
    AppLocale locale;
    QString text;
  };
  // The locale settings are shared by the whole process, so the old locale is put back after the
  // loop for the tests that follow.
  const AppLocale before = LocaleSettings::instance().currentLocale();
  for (const Case& c : {Case{AppLocale::zhHans, "我已知晓"}, Case{AppLocale::zhHant, "我已知曉"},
                        Case{AppLocale::ru, "Понятно"}, Case{AppLocale::en, "Got it"}}) {
    ThemedWindow w;
    LocaleSettings::instance().setLocale(c.locale);
    QString shown;
    showAutoRenewPolicyBottomSheet(w.window.get(), [&](QWidget*, const QString& button) {
      shown = button;
      return new QLabel("terms");
    });
    EXPECT_EQ(shown, c.text);
    topSheet(w.window.get())->pop();
  }
  LocaleSettings::instance().setLocale(before);
}

// The same click on the barrier is tried with both settings. With dismissal off, the route must
// survive it and be popped by hand; with dismissal on, it must be gone after the events have run.
// Scroll control follows the same flag here.
TEST(ModalSheetsTest, BottomSheetPageWithoutDismissIgnoresTheBarrier) {
  for (bool dismissible : {false, true}) {
    SCOPED_TRACE(dismissible);
    ThemedWindow w;
    BottomSheetPage page;
    page.name = "DeviceNameSheet";
    page.isDismissible = dismissible;
    page.builder = [](QWidget* context) {
      EXPECT_EQ(context, nullptr);
      auto* l = new QLabel("content");
      l->setFixedHeight(200);
      return l;
    };
    SheetRoute* route = page.createRoute(w.window.get());
    EXPECT_EQ(route->objectName(), "DeviceNameSheet");
    EXPECT_EQ(route->options().isScrollControlled, dismissible);
    EXPECT_EQ(route->barrierColor().rgba(), 0x4D000000u);
    // Turns null when the route is deleted, so the lines after the click can tell whether it still
    // exists without touching a dangling pointer.
    QPointer<SheetRoute> alive(route);
    w.clickAt(QPoint(640, 20));
    QApplication::processEvents();
    EXPECT_EQ(alive.isNull(), dismissible);
    if (alive) alive->pop();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Takes pictures and asserts nothing about them. The third option is the selected one, and the
// sheet is popped before the window of that round is destroyed.
TEST(ModalSheetsScreens, TypeSelection) {
  struct Case {
    AppLocale locale;
    QSize size;
    const char* suffix;
  };
  for (const Case& c :
       {Case{AppLocale::en, {1280, 800}, "en_1280x800"}, Case{AppLocale::en, {420, 860}, "en_420x860"},
        Case{AppLocale::zhHans, {1280, 800}, "zh_1280x800"},
        Case{AppLocale::zhHans, {420, 860}, "zh_420x860"}}) {
    test::ThemedWindow w(c.size, c.locale);
    const bool en = c.locale == AppLocale::en;
    const QStringList options =
        en ? QStringList{"Connection problem", "Account and sign-in", "Membership and payment",
                         "App crashes or freezes", "Other"}
           : QStringList{"连接问题", "账号与登录", "会员与支付", "应用崩溃或卡顿", "其他"};
    showTypeSelectionBottomSheet(w.window.get(), {}, {}, options, options[2], en ? "Issue type" : "问题类型");
    w.grab(QString("sheet_type_selection_") + c.suffix);
    OverlayHost::nearest(w.window.get())->popRoute();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace zorva
