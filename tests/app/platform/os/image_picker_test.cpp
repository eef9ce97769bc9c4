// The file-dialog image picker answers with the chosen file, or none when the
// dialog is dismissed, although the dialog deletes itself on close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include "background_task.h"
#include "platform/os/image_picker.h"

namespace zorva {
namespace {

// Searches the application's top-level widgets, since the picker gives out only its task and not
// the dialog. The result may be null, so the caller asserts on it.
QFileDialog* openDialog() {
  QFileDialog* found = nullptr;
  test::pumpUntil([&found] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) found = d;
    }
    return found != nullptr;
  });
  return found;
}

TEST(FileDialogImagePicker, AnswersWithTheChoiceOrNothing) {
  QTemporaryDir dir;
  const QString picture = dir.filePath("me.png");
  {
    // The enclosing block closes the file, so its content is written before a dialog looks for it.
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("png");
  }
  enum class Close { accept, reject, destroy };
  const struct Case {
    const char* label;
    Close close;
    std::optional<QString> answer;
  } cases[] = {
      {"a chosen file", Close::accept, picture},
      {"cancelled", Close::reject, std::nullopt},
      {"dialog destroyed", Close::destroy, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QWidget window;
    window.show();
    FileDialogImagePicker picker;
    test::Running<std::optional<QString>> running(picker.pickImage(&window));
    // A QPointer turns null when its object is destroyed, which lets the end of the loop observe
    // the deletion.
    QPointer<QFileDialog> dialog = openDialog();
    ASSERT_TRUE(dialog);
    switch (c.close) {
      case Close::accept:
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(picture);
        // QFileDialog::accept() is protected, so it is invoked by name as a slot.
        QMetaObject::invokeMethod(dialog.data(), "accept");
        break;
      case Close::reject:
        dialog->reject();
        break;
      case Close::destroy:
        // Here the dialog goes with neither accept nor reject, and the waiting task must still
        // end.
        delete dialog.data();
        break;
    }
    ASSERT_TRUE(running.waitDone());
    // The outer optional tells whether an answer came at all. The marker text keeps a missing
    // answer from passing as an answer of none.
    EXPECT_EQ(running.state->value.value_or(QStringLiteral("<no answer>")), c.answer);
    test::pumpUntil([&dialog] { return dialog.isNull(); });
    EXPECT_TRUE(dialog.isNull()) << "the dialog deletes itself";
  }
}

}  // namespace
}  // namespace zorva
