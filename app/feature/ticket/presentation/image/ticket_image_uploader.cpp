/*
 * Shows the images picked for a ticket as a grid of tiles with a counter, and lets the user add,
 * delete, retry and open them. The list lives in imageUploadControllerProvider; build() watches it
 * and the translations, and recreates the content from both. Tile callbacks do not change the
 * widgets themselves: deleting and retrying go to the controller, opening goes to the gallery
 * callback. Adding runs a coroutine that opens the picker, passes the files to the controller and
 * reports a failure by log and toast.
 */
#include "feature/ticket/presentation/image/ticket_image_uploader.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "components/upload/zorva_upload_picture.h"
#include "core/error/app_failures.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/ticket/presentation/controller/image_upload_controller.h"
#include "feature/ticket/presentation/image/ticket_attachment_picker.h"
#include "feature/ticket/presentation/image/ticket_image_cache.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// The picked file scaled to cover the tile, decoded on a worker.
class TilePicture : public QWidget {
 public:
  explicit TilePicture(const QString& path) {
    setObjectName(QStringLiteral("ticket_upload_picture"));
    // A rebuild makes a new TilePicture for the same path; while the decoded image is still in the
    // memory cache, it is reused without decoding.
    startTask("ticket_image_uploader: load", load(QPointer(this), path));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF s = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 4000x3000 file is decoded to 160x120; in an 80x80 tile it is drawn about 107x80, starting
    // about 13 left of the edge, and the widget's bounds cut the overflow.
    p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), image_);
  }

 private:
  static QCoro::Task<> load(QPointer<TilePicture> self, QString path) {
    const QImage image = co_await TicketImageCache::local(path, 160);
    if (!self) co_return;
    self->image_ = image;
    self->update();
  }
  QImage image_;
};

QLabel* uploaderLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent, {.wordWrap = true});
}

}  // namespace

TicketImageUploader::TicketImageUploader(ProviderContainer& container,
                                         std::function<void(QStringList, int, std::function<void(int)>)> openGallery,
                                         QWidget* parent)
    : ConsumerWidget(container, parent), openGallery_(std::move(openGallery)) {
  setObjectName(QStringLiteral("ticket_image_uploader"));
  // The layout must be in place before the build is requested, as build() and heightForWidth() use
  // layout() directly.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  requestBuild();
}

// Wrapped labels make the height depend on the width, so the layout is asked.
int TicketImageUploader::heightForWidth(int w) const { return layout()->totalHeightForWidth(w); }

void TicketImageUploader::build() {
  const auto t = watch(translationsProvider);
  const auto list = watch(imageUploadControllerProvider);
  const auto& texts = t->pages().ticket();
  const auto& c = colorsOf(this);
  // takeAt() hands over the item but does not delete its widget, so both are dealt with here. A
  // rebuild can follow from a tile's own callback, so widgets are deleted later, not under a
  // handler that may still be running; hiding keeps them off the screen until then.
  while (QLayoutItem* item = layout()->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  auto* titleRow = new QWidget(this);
  auto* row = new QHBoxLayout(titleRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(uploaderLabel(texts.uploadImage(), textOf(this).subtitle, c.textPrimary, titleRow));
  auto* counter = uploaderLabel(QStringLiteral("(%1/5)").arg(list.size()), textOf(this).caption, c.textTertiary,
                                titleRow);
  counter->setObjectName(QStringLiteral("ticket_upload_counter"));
  row->addWidget(counter);
  row->addStretch(1);
  layout()->addWidget(titleRow);

  ui::ZorvaUploadPictureParams gp;
  QPointer<TicketImageUploader> self(this);
  QStringList paths;
  // Every entry goes in, uploading and failed ones too, so a tile's index is also its index in the
  // gallery.
  for (const auto& m : list) paths << m.localPath;
  for (int i = 0; i < int(list.size()); ++i) {
    const auto& m = list[std::size_t(i)];
    ui::ZorvaUploadPictureTileParams tp;
    tp.semanticLabel = texts.uploadImage() + QStringLiteral(" %1").arg(i + 1);
    ProviderContainer* container = &this->container();
    // i is the position at build time; it holds for this list, and a changed list brings new tiles
    // with new indices.
    tp.onDelete = [container, i] { container->read(imageUploadControllerProvider.notifier())->removeImage(i); };
    if (m.uploading()) {
      tp.status = ui::ZorvaUploadPictureTileStatus::uploading;
      tp.uploadingLabel = texts.uploading();
    } else if (m.failed()) {
      tp.status = ui::ZorvaUploadPictureTileStatus::error;
      tp.caption = QFileInfo(m.localPath).fileName();
      tp.onTap = [container, i] {
        startTask("ticket_image_uploader: read",
                  container->read(imageUploadControllerProvider.notifier())->retryUpload(i));
      };
    } else {
      tp.status = ui::ZorvaUploadPictureTileStatus::normal;
      tp.image = new TilePicture(m.localPath);
      tp.onTap = [self, paths, container, i] {
        if (!self || !self->openGallery_) return;
        self->openGallery_(paths, i, [container](int deleted) {
          container->read(imageUploadControllerProvider.notifier())->removeImage(deleted);
        });
      };
    }
    auto* tile = new ui::ZorvaUploadPictureTile(tp);
    tile->setObjectName(QStringLiteral("ticket_upload_tile_%1").arg(i));
    tile->setAccessibleName(*tp.semanticLabel);
    gp.items << tile;
  }
  gp.addLabel = texts.upload();
  gp.addSemanticLabel = texts.uploadImage();
  ProviderContainer* pc = &container();
  gp.onAddFeedback = [pc] {
    startTask("ticket_image_uploader: lightImpact", pc->read(hapticServiceProvider.notifier())->lightImpact());
  };
  gp.onAdd = [self] {
    if (self) startTask("ticket_image_uploader: runAdd", runAdd(self));
  };
  gp.maxItems = ImageUploadController::kMaxImages;
  auto* grid = new ui::ZorvaUploadPicture(gp, this);
  grid->setObjectName(QStringLiteral("ticket_upload_grid"));
  grid_ = grid;
  layout()->addWidget(grid);
  layout()->addWidget(uploaderLabel(texts.uploadHint(), textOf(this).caption, c.textTertiary, this));
  // The number of tile rows may have changed, so the parent layout has to ask for the height
  // again.
  updateGeometry();
}

QCoro::Task<> TicketImageUploader::add() { return runAdd(QPointer(this)); }

QCoro::Task<> TicketImageUploader::runAdd(QPointer<TicketImageUploader> self) {
  if (!self) co_return;
  ProviderContainer* container = &self->container();
  // The shared pointer held here keeps the picker alive while the dialog is open.
  auto picker = container->read(ticketAttachmentPickerProvider);
  const int n = int(container->read(imageUploadControllerProvider).size());
  QString failure;
  try {
    // With one free slot the single-file dialog keeps to the limit by itself. Otherwise the number
    // of free slots is passed on, but the file dialog ignores it, so handlePickImages can receive
    // more files than fit.
    const QStringList files = n == ImageUploadController::kMaxImages - 1
                                  ? co_await picker->pickImage(self)
                                  : co_await picker->pickImages(self, ImageUploadController::kMaxImages - n);
    if (files.isEmpty() || !self) co_return;
    co_await container->read(imageUploadControllerProvider.notifier())->handlePickImages(files);
    co_return;
  } catch (...) {
    // Failures of the picker and of handlePickImages both arrive here. The text is kept so that
    // the log and toast can follow after the handler, once self has been checked again.
    failure = ErrorValue(std::current_exception()).text();
  }
  if (!self) co_return;
  self->logger().error("pick Image Error", InfraFailure::unexpected(ErrorValue(failure)));
  showErrorToast(self->container().read(translationsProvider)->pages().ticket().imageSelectError(), self);
}

}  // namespace zorva
