/*
 * Exercises a drop-down form field that opens a selection sheet and keeps its value in step with a
 * text controller owned by the caller. The fixture's make builds a fresh field on the shared
 * controller and starts counting writes; tapAndAnswer then clicks the box, finds the open sheet
 * through the window's overlay host, picks a row or dismisses, and waits for the route to close.
 * The tests compare the value, the controller text, the change callbacks and the arrow after such
 * round trips. The last one steps the animations by hand.
 */
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "component/form/text_controller.h"
#include "core/sheet/type_selection_bottom_sheet.h"
#include "feature/ticket/presentation/view/custom_drop_down_form_field.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/sheet_route.h"
#include "manual_animation_clock.h"
#include "run_task.h"
#include "themed_window.h"

namespace zorva::test {
namespace {

// Null when the window has no overlay host or its top route is not a sheet, so null also serves as
// "no sheet is open".
SheetRoute* openSheet(QWidget* window) {
  OverlayHost* host = OverlayHost::of(window);
  return host ? dynamic_cast<SheetRoute*>(host->topRoute()) : nullptr;
}

// Looks only at the direct children of the route's surface; wrapping the sheet in another widget
// would make this return null.
TypeSelectionBottomSheet* sheetIn(SheetRoute* route) {
  for (QObject* o : route->surface()->children())
    if (auto* s = dynamic_cast<TypeSelectionBottomSheet*>(o)) return s;
  return nullptr;
}

class DropDownTest : public ::testing::Test {
 protected:
  CustomDropDownFormField* make(std::optional<QString> initial, std::function<void()> onTap = {}) {
    // The previous field goes before a new one is bound to the same controller. On the first call
    // the pointer is null and nothing happens.
    delete field;
    CustomDropDownFormFieldParams p;
    p.controller = &controller;
    p.hintText = "Select a category";
    p.initialValue = std::move(initial);
    p.items = {"A", "B", "C"};
    p.sheetTitle = "Category";
    p.onChanged = [this](const QString& v) { changes << v; };
    p.onTap = std::move(onTap);
    // No value and an empty one are both invalid, though the field keeps them apart when it
    // decides whether to show the hint.
    p.validator = [](const std::optional<QString>& v) -> std::optional<QString> {
      if (!v || v->isEmpty()) return QString("Please select a feedback category.");
      return std::nullopt;
    };
    field = new CustomDropDownFormField(p, w.window.get());
    field->setGeometry(16, 16, 360, 80);
    field->show();
    QApplication::processEvents();
    // Building the field may already write the start value to the controller, so counting begins
    // only now. The field is the connection's context, so deleting it drops the connection and
    // repeated calls of make do not count a write twice.
    writes = 0;
    QObject::connect(&controller, &TextController::changed, field, [this] { ++writes; });
    return field;
  }
  // Taps the box and answers the sheet: a row's text, or none to dismiss.
  void tapAndAnswer(std::optional<QString> choice) {
    QTest::mouseClick(field->box(), Qt::LeftButton, {}, field->box()->rect().center());
    SheetRoute* route = openSheet(w.window.get());
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(field->isOpen());
    TypeSelectionBottomSheet* sheet = sheetIn(route);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->params().title, "Category");
    // With no value the sheet is given an empty selection, so no row is marked.
    EXPECT_EQ(sheet->params().selectedOption, field->value().value_or(QString()));
    // Taken while the route is still open, because the route is not touched again once it has been
    // answered.
    QFuture<QVariant> closed = route->result();
    if (choice) {
      QWidget* row = nullptr;
      for (QWidget* r : sheet->rows())
        if (r->accessibleName() == *choice) row = r;
      ASSERT_NE(row, nullptr);
      QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    } else {
      // Closing without a result counts as a dismissal.
      route->pop();
    }
    // First waits for the route's result, then processes events so the field has reacted before
    // the caller checks it.
    runTask(routeResult(closed));
    QApplication::processEvents();
  }

  ThemedWindow w{QSize(420, 860)};
  // The text differs from every start value used, so a test can see that building the field
  // replaced it, even with an empty string.
  TextController controller{"Default type"};
  CustomDropDownFormField* field = nullptr;
  QStringList changes;
  int writes = 0;
};

TEST_F(DropDownTest, AChoiceWritesTheControllerOnlyWhenItChangesAndEveryCloseTurnsTheArrowBack) {
  struct Case {
    const char* name;
    std::optional<QString> initial;
    std::optional<QString> choice;
    std::optional<QString> value;
    int writes;
    QStringList changes;
  };
  // Only a choice that differs from the current value writes and reports, each once. Choosing B
  // while B is held gives 0 writes and no change, the same as a dismissal.
  const Case cases[] = {
      {"new value", std::nullopt, "B", "B", 1, {"B"}},
      {"other value", "A", "C", "C", 1, {"C"}},
      {"same value", "B", "B", "B", 0, {}},
      {"dismissed", "A", std::nullopt, "A", 0, {}},
      {"dismissed empty", std::nullopt, std::nullopt, std::nullopt, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // make resets the write count but not this list, which would otherwise carry over from the
    // case before.
    changes.clear();
    make(c.initial);
    // The start value replaced the owner's text at once.
    EXPECT_EQ(controller.text(), c.initial.value_or(QString()));
    EXPECT_DOUBLE_EQ(field->arrowTurns(), CustomDropDownFormField::kClosedTurns);
    tapAndAnswer(c.choice);
    EXPECT_EQ(field->value(), c.value);
    EXPECT_EQ(controller.text(), c.value.value_or(QString()));
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(changes, c.changes);
    EXPECT_FALSE(field->isOpen());
    EXPECT_DOUBLE_EQ(field->arrowTurns(), CustomDropDownFormField::kClosedTurns);
  }
}

TEST_F(DropDownTest, TheOwnersTextBecomesTheValueEvenOutsideTheListAndEmptyIsNoHint) {
  make(std::nullopt);
  EXPECT_TRUE(field->showsHint());
  EXPECT_EQ(field->shownText(), "Select a category");
  EXPECT_EQ(controller.text(), "");
  struct Step {
    QString written;
    QString shown;
  };
  // The hint belongs to a missing value only. Once the owner has written "", the value is an empty
  // string, so the field shows nothing instead of "Select a category".
  for (const Step& s : {Step{"B", "B"}, Step{"Not listed", "Not listed"}, Step{"", ""}}) {
    SCOPED_TRACE(s.written.toStdString());
    controller.setText(s.written);
    EXPECT_EQ(field->value(), s.written);
    EXPECT_FALSE(field->showsHint());
    EXPECT_EQ(field->shownText(), s.shown);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Value), s.shown);
  }
  // The owner's text is what the sheet marks as chosen.
  controller.setText("C");
  // The check sits inside tapAndAnswer, which compares the sheet's selected option with the
  // field's value; dismissing then leaves C in place.
  tapAndAnswer(std::nullopt);
  EXPECT_EQ(field->value(), QString("C"));
}

TEST_F(DropDownTest, TheMessageStaysUntilAValidationFindsTheValueValid) {
  make(std::nullopt);
  auto* row = field->findChild<QWidget*>("drop_down_error");
  ASSERT_NE(row, nullptr);
  // The row exists from the start and is only hidden. isHidden reads the widget's own flag, so it
  // does not depend on whether the window is shown.
  EXPECT_TRUE(row->isHidden());
  EXPECT_FALSE(field->validate());
  EXPECT_EQ(field->errorText(), QString("Please select a feedback category."));
  EXPECT_FALSE(row->isHidden());
  EXPECT_EQ(field->findChild<QLabel*>("drop_down_error_text")->text(), "Please select a feedback category.");
  // A dismissal keeps the message; a choice keeps it until the next validation.
  tapAndAnswer(std::nullopt);
  EXPECT_TRUE(field->errorText().has_value());
  tapAndAnswer(QString("A"));
  EXPECT_TRUE(field->errorText().has_value());
  EXPECT_TRUE(field->validate());
  EXPECT_TRUE(row->isHidden());
  // An emptied value fails again.
  controller.setText("");
  // The value is now an empty string and not a missing one, so this goes through the validator's
  // second condition.
  EXPECT_FALSE(field->validate());
}

TEST_F(DropDownTest, TheTapHookRunsBeforeTheSheetAndTheKeyboardOpensItToo) {
  QStringList order;
  // The hook looks for an open sheet at the moment it runs, so the recorded word proves the order
  // and the number of entries proves how often it ran.
  make(std::nullopt, [&] { order << (openSheet(w.window.get()) ? "sheet already open" : "tap"); });
  tapAndAnswer(std::nullopt);
  EXPECT_EQ(order, QStringList{"tap"});
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Space);
  SheetRoute* route = openSheet(w.window.get());
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(order.size(), 2);
  QFuture<QVariant> closed = route->result();
  // Closes the sheet opened by the key, so the window is not destroyed with a route still open.
  route->pop();
  runTask(routeResult(closed));
}

TEST_F(DropDownTest, TheArrowTurnsAQuarterUpIn200MsAndBackOnClose) {
  make(std::nullopt);
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  // The arrow and the sheet step on this clock, so the half-way turn is
  // there however loaded the machine is.
  ManualAnimationClock clock;
  QTest::mouseClick(field->box(), Qt::LeftButton, {}, field->box()->rect().center());
  SheetRoute* route = openSheet(w.window.get());
  ASSERT_NE(route, nullptr);
  // Half of the 200 ms. Only the bounds are checked, strictly between open and closed, so the test
  // does not depend on the exact easing curve.
  clock.advanceBy(100);
  const double mid = field->arrowTurns();
  EXPECT_LT(mid, CustomDropDownFormField::kClosedTurns);
  EXPECT_GT(mid, CustomDropDownFormField::kOpenTurns);
  clock.advanceBy(100);
  EXPECT_DOUBLE_EQ(field->arrowTurns(), CustomDropDownFormField::kOpenTurns);
  QFuture<QVariant> closed = route->result();
  route->pop();
  // Steps the closing animation in 16 ms frames and gives up after 200 of them, or 3200 ms, so a
  // sheet that never closes fails the test instead of hanging it.
  for (int frame = 0; frame < 200 && !closed.isFinished(); ++frame) clock.advanceBy(16);
  ASSERT_TRUE(closed.isFinished());
  runTask(routeResult(closed));
  // Allows a full 200 ms after the close for the arrow's way back.
  clock.advanceBy(200);
  EXPECT_DOUBLE_EQ(field->arrowTurns(), CustomDropDownFormField::kClosedTurns);
  // The theme host is shared by the process, so animations are switched off again for the tests
  // that follow.
  ui::ZorvaThemeHost::instance().setDisableAnimations(true);
}

}  // namespace
}  // namespace zorva::test
