/*
 * Loads theme pictures once per path into a shared cache and paints them clipped to a rounded box,
 * with a plain placeholder fill when there is no pixmap.
 */
#include "feature/offline_map/presentation/ui/theme_picture.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "feature/map_theme/presentation/active_map_tile_layers.h"

namespace zorva {

QPixmap themeAssetPixmap(const QString& assetPath) {
  // Comes before the lookup because a path that fails to load is cached as a null pixmap and not
  // tried again.
  registerBuiltInMapTiles();
  static QHash<QString, QPixmap> cache;
  auto it = cache.find(assetPath);
  if (it == cache.end()) it = cache.insert(assetPath, QPixmap(":/" + assetPath));
  return *it;
}

void paintThemePicture(QPainter& p, const QPixmap& picture, const QRectF& box, double radius, bool cover,
                       const QColor& placeholder, const QColor& border, double borderWidth) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(box, radius, radius);
  p.setClipPath(clip);
  if (picture.isNull()) {
    p.fillRect(box, placeholder);
  } else {
    const QSizeF source = picture.size() / picture.devicePixelRatio();
    // With cover, a 200 by 100 picture in a 60 by 60 box becomes 120 by 60 and the clip cuts 30
    // from each side.
    QSizeF target = source.scaled(box.size(), cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF drawn(box.center() - QPointF(target.width() / 2, target.height() / 2), target);
    p.drawPixmap(drawn, picture, QRectF(QPointF(0, 0), picture.size()));
  }
  p.setClipping(false);
  if (borderWidth > 0 && border.isValid()) {
    p.setPen(QPen(border, borderWidth));
    p.setBrush(Qt::NoBrush);
    // Half the pen width inwards keeps the whole stroke inside the box.
    const double h = borderWidth / 2;
    p.drawRoundedRect(box.adjusted(h, h, -h, -h), radius, radius);
  }
  p.restore();
}

}  // namespace zorva
