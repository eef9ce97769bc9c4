#pragma once
// The platform's picker of one image file. The desktop form is a file dialog
// opened window-modal (the event loop keeps running); the answer is the
// chosen file's path, or none when the user cancels.
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"

class QWidget;

namespace zorva {

class ImagePicker {
 public:
  virtual ~ImagePicker() = default;
  virtual QCoro::Task<std::optional<QString>> pickImage(QWidget* context) = 0;
};

class FileDialogImagePicker : public ImagePicker {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QWidget* context) override;
};

extern const Provider<std::shared_ptr<ImagePicker>> imagePickerProvider;

}  // namespace zorva
