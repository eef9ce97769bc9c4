/*
 * Draws asset references onto a painter and offers two mouse-transparent widgets that call the
 * same paint functions. An SVG goes through a cached renderer to a cached bitmap made for its
 * exact pixel size and tint, while a raster picture is decoded once and scaled as it is drawn. The
 * caches are plain statics without a lock, so painting and size queries must stay on one thread.
 */
#include "component/asset/svg_image.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSvgRenderer>
#include <cmath>

namespace zorva {

namespace {
// A renderer that failed to load is cached as well, so it is not tried again; callers have to
// check isValid().
QSvgRenderer* svgRenderer(const SvgGenImage& image) {
  // Never destroyed: the renderers live as long as the process, reachable.
  static auto& cache = *new QHash<QString, QSvgRenderer*>;
  const QString key = QString::fromLatin1(image.path);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  ensureAppAssets();
  auto* r = new QSvgRenderer(image.resource());
  r->setAspectRatioMode(Qt::KeepAspectRatio);
  cache.insert(key, r);
  return r;
}

// Drawn pictures by asset, pixel size and tint: a repaint is one blit.
QImage renderedSvg(const SvgGenImage& image, QSize px, std::optional<QColor> tint) {
  static QHash<QString, QImage> cache;
  const QString key = QString::fromLatin1(image.path) + '|' + QString::number(px.width()) + 'x' +
                      QString::number(px.height()) + '|' + (tint ? QString::number(tint->rgba(), 16) : "-");
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is cached and returned.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (auto* r = svgRenderer(image); r->isValid()) r->render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
    if (tint) {
      // SourceIn keeps the alpha already drawn and replaces the colour, so smooth edges stay
      // smooth under a tint.
      p.setCompositionMode(QPainter::CompositionMode_SourceIn);
      p.fillRect(img.rect(), *tint);
    }
  }
  // Bounds the memory when sizes or tints keep changing: the cache can reach 2001 pictures, and
  // the next new one empties it first.
  if (cache.size() > 2000) cache.clear();
  cache.insert(key, img);
  return img;
}

QImage decodedImage(const AssetGenImage& image) {
  static QHash<QString, QImage> cache;
  const QString key = QString::fromLatin1(image.path);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  ensureAppAssets();
  QImageReader reader(image.resource());
  // A failed read gives a null image, which is cached too; paintAssetImage then draws nothing and
  // assetSize is empty.
  QImage img = reader.read();
  cache.insert(key, img);
  return img;
}

// Rounds up to whole device pixels, at least 1 each way: 20.3 by 10 at a ratio of 1.5 gives 31 by
// 15.
QSize pixelsFor(const QPainter& p, QSizeF size) {
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  return QSize(std::max(1, static_cast<int>(std::ceil(size.width() * dpr))),
               std::max(1, static_cast<int>(std::ceil(size.height() * dpr))));
}
}  // namespace

QSizeF assetSize(const SvgGenImage& image) {
  auto* r = svgRenderer(image);
  return r->isValid() ? QSizeF(r->defaultSize()) : QSizeF();
}

QSizeF assetSize(const AssetGenImage& image) { return QSizeF(decodedImage(image).size()); }

void paintSvg(QPainter& painter, const QRectF& box, const SvgGenImage& image, std::optional<QColor> tint) {
  if (box.isEmpty()) return;
  QSizeF natural = assetSize(image);
  // A picture without a natural size fills the box. Otherwise 40 by 20 in a box of 30 by 30
  // becomes 30 by 15, with 7.5 free above and below.
  QSizeF drawn = natural.isEmpty() ? box.size() : natural.scaled(box.size(), Qt::KeepAspectRatio);
  QImage img = renderedSvg(image, pixelsFor(painter, drawn), tint);
  // The image shares its pixels with the cache; setting a different ratio detaches this copy, so
  // the cached one keeps its own.
  img.setDevicePixelRatio(painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), img);
  painter.restore();
}

void paintAssetImage(QPainter& painter, const QRectF& box, const AssetGenImage& image,
                     Qt::AspectRatioMode fit) {
  const QImage& img = decodedImage(image);
  if (img.isNull() || box.isEmpty()) return;
  // With an expanding fit the result is larger than the box and the clip cuts it: 100 by 50 in 40
  // by 40 becomes 80 by 40, losing 20 on each side.
  QSizeF drawn = QSizeF(img.size()).scaled(box.size(), fit);
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), img);
  painter.restore();
}

SvgImage::SvgImage(SvgGenImage image, QSizeF size, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent), image_(image), size_(size), tint_(tint) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(size.toSize());
  setProperty("zorvaRole", "image");
}

void SvgImage::setTint(std::optional<QColor> tint) {
  tint_ = tint;
  update();
}

void SvgImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintSvg(p, QRectF(rect()), image_, tint_);
}

AssetImage::AssetImage(AssetGenImage image, QSizeF size, Qt::AspectRatioMode fit, QWidget* parent)
    : QWidget(parent), image_(image), size_(size), fit_(fit) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(size.toSize());
}

void AssetImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintAssetImage(p, QRectF(rect()), image_, fit_);
}

}  // namespace zorva
