/*
 * Turns an SVG path into a tinted image and draws it. paintSvg works out the size in device
 * pixels, renderTinted returns the cached image or makes it, and rendererFor keeps one parsed
 * renderer per path. Both caches are unlocked statics, so painting has to stay on one thread.
 */
#include "foundation/icons/zorva_svg.h"

#include <QHash>
#include <QImage>
#include <QSvgRenderer>
#include <cmath>

namespace zorva::ui {

namespace {
QSvgRenderer* rendererFor(const QString& path) {
  static QHash<QString, QSvgRenderer*> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return *it;
  ensureZorvaResources();
  // A resource path of the application's own (":/...") is taken as it is.
  auto* r = new QSvgRenderer(path.startsWith(QLatin1String(":/")) ? path : ":/zorva_ui/" + path);
  cache.insert(path, r);
  return r;
}

// Rendered, tinted pictures are kept by asset, pixel size and colour so that a
// repaint costs one image blit.
QImage renderTinted(const QString& path, QSize px, std::optional<QColor> tint) {
  static QHash<QString, QImage> cache;
  // For example "assets/icons/plus.svg|48x48|ff0000ff" for opaque blue, with "-" in place of the
  // colour when untinted.
  QString key = path + '|' + QString::number(px.width()) + 'x' + QString::number(px.height()) + '|' +
                (tint ? QString::number(tint->rgba(), 16) : QString("-"));
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and a file that fails to load must leave it transparent.
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer* r = rendererFor(path);
    if (r->isValid()) {
      r->setAspectRatioMode(Qt::KeepAspectRatio);
      r->render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
    }
    if (tint) {
      // SourceIn keeps the alpha already drawn and replaces the colour, so smooth edges survive
      // the tint.
      p.setCompositionMode(QPainter::CompositionMode_SourceIn);
      p.fillRect(img.rect(), *tint);
    }
  }
  // Dropping everything is harmless to images in use, since QImage shares its data by reference
  // count.
  if (cache.size() > 2000) cache.clear();
  cache.insert(key, img);
  return img;
}
}  // namespace

void paintSvg(QPainter& painter, const QRectF& box, const SvgGenImage& image, std::optional<QColor> tint,
              QSizeF drawSize) {
  if (drawSize.isEmpty()) drawSize = box.size();
  if (drawSize.isEmpty()) return;
  const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Rounded up to device pixels: 24 units at a ratio of 1.5 give 36.
  QSize px(std::max(1, static_cast<int>(std::ceil(drawSize.width() * dpr))),
           std::max(1, static_cast<int>(std::ceil(drawSize.height() * dpr))));
  QImage img = renderTinted(image.path, px, tint);
  // Changes this copy only; the cached image keeps its own ratio.
  img.setDevicePixelRatio(dpr);
  QRectF target(box.center() - QPointF(drawSize.width() / 2, drawSize.height() / 2), drawSize);
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, img);
  painter.restore();
}

}  // namespace zorva::ui
