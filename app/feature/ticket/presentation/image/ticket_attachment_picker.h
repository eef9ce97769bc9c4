#pragma once
// Picks image files for a ticket or a reply. The desktop form is a file-open
// dialog with one "Images" filter; the multiple-choice dialog cannot enforce
// a limit, so callers check the count. The dialog is shown without a nested
// event loop: the UI thread keeps running while it is open.
#include <QString>
#include <QStringList>
#include <memory>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"

class QWidget;

namespace zorva {

class TicketAttachmentPicker {
 public:
  virtual ~TicketAttachmentPicker() = default;
  // The chosen paths in the dialog's order; empty when cancelled.
  virtual QCoro::Task<QStringList> pickImages(QWidget* context, int limit) = 0;
  // At most one path; empty when cancelled.
  virtual QCoro::Task<QStringList> pickImage(QWidget* context) = 0;

  // "Images (*.jpg *.jpeg ...)", the dialog's one filter.
  static QString imageFilter();
};

class FileDialogAttachmentPicker : public TicketAttachmentPicker {
 public:
  QCoro::Task<QStringList> pickImages(QWidget* context, int limit) override;
  QCoro::Task<QStringList> pickImage(QWidget* context) override;

 private:
  static QCoro::Task<QStringList> open(QWidget* context, bool several);
};

extern const Provider<std::shared_ptr<TicketAttachmentPicker>> ticketAttachmentPickerProvider;

}  // namespace zorva
