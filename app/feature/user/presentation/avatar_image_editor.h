#pragma once
// The image editor of the avatar views: a picture under a square crop frame,
// moved by dragging, zoomed by the wheel (up to 8 times the size that covers
// the frame) and turned by animated quarter turns. The crop layer's painter
// is replaceable; every change of the edit is reported.
#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/util/crop_editor_helper.h"

class QVariantAnimation;

namespace zorva {

struct AvatarEditDetails {
  double totalScale = 1;
  QRectF screenCropRect;
  QPointF scaleFocalPoint;
};

using AvatarCropLayerPainter = std::function<void(QPainter&, const QRectF& cropRect, bool pointerDown)>;

struct AvatarImageEditorOptions {
  double cropMargin = 0;
  double maxScale = 8;
  // Black at 30 % outside the frame.
  bool dimOutside = false;
  AvatarCropLayerPainter painter;
  std::function<void(const AvatarEditDetails&)> onEditChanged;
};

class AvatarImageEditor : public QWidget {
 public:
  enum class LoadState { loading, loaded, failed };
  explicit AvatarImageEditor(AvatarImageEditorOptions options, QWidget* parent = nullptr);
  ~AvatarImageEditor() override;

  // Reads and decodes the file off the UI thread.
  QCoro::Task<> load(QString path);
  void loadBytes(QByteArray bytes);
  LoadState loadState() const { return state_; }
  std::function<void(LoadState)> onLoadStateChanged;

  std::optional<AvatarEditDetails> editDetails() const;
  void setScale(double scale, QPointF focal);
  void rotate(double degrees);
  bool rotating() const;
  void reset();
  // What the crop needs: the picture's bytes, the frame in the pixels of the
  // turned picture, the turn.
  std::optional<CropEditorState> cropState() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;

 private:
  void setLoaded(QByteArray bytes, QImage image);
  void setState(LoadState s);
  QRectF cropRect() const;
  double baseScale() const;
  void fit();
  void clamp();
  void changed();
  AvatarImageEditorOptions o_;
  LoadState state_ = LoadState::loading;
  QByteArray bytes_;
  QImage original_;
  QImage shown_;  // the original after the quarter turns
  int quarterTurns_ = 0;  // anticlockwise
  double scale_ = 1;
  QPointF topLeft_;
  QPointF focal_;
  std::optional<QPointF> dragFrom_;
  double animatedAngle_ = 0;
  QVariantAnimation* turn_;
  bool fitted_ = false;
};

}  // namespace zorva
