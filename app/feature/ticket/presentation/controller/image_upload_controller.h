#pragma once
// The images of the create-ticket form, each uploaded as soon as it is
// picked. At most five; a path already in the list is not added again.
// Results are applied by path to the list current at that moment, so a
// removal or a later pick during an upload is never overwritten.
#include <QStringList>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/ticket/presentation/model/image_upload_model.h"
#include "platform/state/notifier.h"

namespace zorva {

class ImageUploadController : public Notifier<std::vector<ImageUploadModel>>,
                              public PresLogger<ImageUploadController> {
 public:
  static constexpr int kMaxImages = 5;

  std::vector<ImageUploadModel> build() override { return {}; }

  QCoro::Task<> handlePickImages(QStringList paths);
  void removeImage(int index);
  QCoro::Task<> retryUpload(int index);
  std::vector<ImageUploadModel> current() const { return state(); }

 private:
  QCoro::Task<> uploadImages(std::vector<ImageUploadModel> batch);
  void updateModelStatus(const QString& path, std::optional<std::int64_t> id);
};

extern const NotifierProvider<ImageUploadController> imageUploadControllerProvider;

}  // namespace zorva
