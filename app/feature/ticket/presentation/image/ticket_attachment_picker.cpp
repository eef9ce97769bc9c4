/*
 * Lets the user pick image files through an asynchronous file dialog. Both picking calls lead to
 * one coroutine, which opens the dialog, suspends until files are selected or the dialog is
 * destroyed, and returns the paths. The provider hands this picker to callers.
 */
#include "feature/ticket/presentation/image/ticket_attachment_picker.h"

#include <QFileDialog>
#include <QPointer>

#include "platform/async/completer.h"

namespace zorva {

QString TicketAttachmentPicker::imageFilter() {
  return QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)");
}

QCoro::Task<QStringList> FileDialogAttachmentPicker::pickImages(QWidget* context, int) {
  return open(context, true);
}

QCoro::Task<QStringList> FileDialogAttachmentPicker::pickImage(QWidget* context) { return open(context, false); }

QCoro::Task<QStringList> FileDialogAttachmentPicker::open(QWidget* context, bool several) {
  QPointer<QFileDialog> dialog = new QFileDialog(context ? context->window() : nullptr);
  // Closing must destroy the dialog: the destroyed handler below is what ends the wait after a
  // cancel, with an empty list.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog->setNameFilter(imageFilter());
  Completer<QStringList> chosen;
  QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [chosen](const QStringList& files) mutable {
    chosen.complete(files);
  });
  QObject::connect(dialog, &QObject::destroyed, [chosen]() mutable { chosen.complete(QStringList()); });
  dialog->open();
  QStringList files = co_await chosen.wait();
  if (!several && files.size() > 1) files = files.mid(0, 1);
  co_return files;
}

const Provider<std::shared_ptr<TicketAttachmentPicker>> ticketAttachmentPickerProvider(
    "ticketAttachmentPickerProvider",
    [](Ref) -> std::shared_ptr<TicketAttachmentPicker> { return std::make_shared<FileDialogAttachmentPicker>(); });

}  // namespace zorva
