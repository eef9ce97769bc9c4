#pragma once
// The image section of the create-ticket form: "Upload image (n/5)", one
// tile per picked image (uploading, failed with its file name, or the
// picture), the add tile while fewer than five, and the format hint.
#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class TicketImageUploader : public ConsumerWidget, public PresLogger<TicketImageUploader> {
 public:
  // openGallery: the pictures full screen, with the index of one deleted there.
  TicketImageUploader(ProviderContainer& container,
                      std::function<void(QStringList, int, std::function<void(int)>)> openGallery,
                      QWidget* parent = nullptr);

  // The add tile's action.
  QCoro::Task<> add();
  QWidget* grid() const { return grid_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void build() override;

 private:
  static QCoro::Task<> runAdd(QPointer<TicketImageUploader> self);

  std::function<void(QStringList, int, std::function<void(int)>)> openGallery_;
  QWidget* grid_ = nullptr;
};

}  // namespace zorva
