#include "platform/os/image_picker.h"

#include <QFileDialog>
#include <QWidget>

#include <qcoro/qcorosignal.h>

namespace zorva {

QCoro::Task<std::optional<QString>> FileDialogImagePicker::pickImage(QWidget* context) {
  QPointer<QFileDialog> dialog = new QFileDialog(context ? context->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp)"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QDialog::finished);
  if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return std::nullopt;
  co_return dialog->selectedFiles().first();
}

const Provider<std::shared_ptr<ImagePicker>> imagePickerProvider(
    "imagePickerProvider", [](Ref) -> std::shared_ptr<ImagePicker> { return std::make_shared<FileDialogImagePicker>(); });

}  // namespace zorva
