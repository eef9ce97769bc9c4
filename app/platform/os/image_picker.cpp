#include "platform/os/image_picker.h"

#include <QFileDialog>
#include <QWidget>

#include "platform/async/completer.h"

namespace zorva {

QCoro::Task<std::optional<QString>> FileDialogImagePicker::pickImage(QWidget* context) {
  auto* dialog = new QFileDialog(context ? context->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp)"));
  dialog->setWindowModality(Qt::WindowModal);
  // The choice is taken when it is made: the dialog deletes itself on close,
  // and by the time an awaiter of its finished signal resumes it may be gone.
  Completer<std::optional<QString>> chosen;
  QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [chosen](const QStringList& files) mutable {
    chosen.complete(files.isEmpty() ? std::nullopt : std::optional<QString>(files.first()));
  });
  QObject::connect(dialog, &QDialog::rejected, dialog, [chosen]() mutable { chosen.complete(std::nullopt); });
  QObject::connect(dialog, &QObject::destroyed, [chosen]() mutable { chosen.complete(std::nullopt); });
  dialog->open();
  co_return co_await chosen.wait();
}

const Provider<std::shared_ptr<ImagePicker>> imagePickerProvider(
    "imagePickerProvider",
    [](Ref) -> std::shared_ptr<ImagePicker> { return std::make_shared<FileDialogImagePicker>(); });

}  // namespace zorva
