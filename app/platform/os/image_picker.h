#pragma once
// Lets the user pick one picture from the file system. The desktop form is a
// file dialog that does not block the event loop; tests script the answer.
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"

namespace zorva {

class ImagePicker {
 public:
  virtual ~ImagePicker() = default;
  // The picked file's path, or none when the user cancelled.
  virtual QCoro::Task<std::optional<QString>> pickImage(QWidget* context) = 0;
};

class FileDialogImagePicker : public ImagePicker {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QWidget* context) override;
};

extern const Provider<std::shared_ptr<ImagePicker>> imagePickerProvider;

}  // namespace zorva
