#pragma once
// Draws the application's SVG and raster assets: fitted inside the box
// (contain), centred, clipped to it; an SVG optionally tinted with one colour
// (the tint replaces the picture's own colours).
#include <QPainter>
#include <QWidget>
#include <optional>

#include "core/asset/asset_refs.h"

namespace zorva {

void paintSvg(QPainter& painter, const QRectF& box, const SvgGenImage& image,
              std::optional<QColor> tint = std::nullopt);
void paintAssetImage(QPainter& painter, const QRectF& box, const AssetGenImage& image,
                     Qt::AspectRatioMode fit = Qt::KeepAspectRatio);
// The natural size of an asset; empty when it cannot be read.
QSizeF assetSize(const SvgGenImage& image);
QSizeF assetSize(const AssetGenImage& image);

// A fixed-size picture view (the `.svg()` and `.image()` views of a reference).
class SvgImage : public QWidget {
 public:
  SvgImage(SvgGenImage image, QSizeF size, std::optional<QColor> tint = std::nullopt,
           QWidget* parent = nullptr);
  const SvgGenImage& image() const { return image_; }
  std::optional<QColor> tint() const { return tint_; }
  void setTint(std::optional<QColor> tint);
  QSize sizeHint() const override { return size_.toSize(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  SvgGenImage image_;
  QSizeF size_;
  std::optional<QColor> tint_;
};

class AssetImage : public QWidget {
 public:
  AssetImage(AssetGenImage image, QSizeF size, Qt::AspectRatioMode fit = Qt::KeepAspectRatio,
             QWidget* parent = nullptr);
  QSize sizeHint() const override { return size_.toSize(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AssetGenImage image_;
  QSizeF size_;
  Qt::AspectRatioMode fit_;
};

}  // namespace zorva
