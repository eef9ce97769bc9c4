/*
 * Draws through a cache of pictures shared by its callers. A paint first checks that the painter's
 * transform and the backdrop allow an exact copy, and otherwise draws directly. It then looks up a
 * picture under the caller's key plus the size, offset, scale and format, renders it on a miss and
 * copies it to the target. The two helpers serve callers: one turns a palette into key text, the
 * other gives a fresh painter a widget's pen, brush and font.
 */
#include "component/paint/kept_picture.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QWidget>
#include <cmath>

namespace zorva {

namespace {

bool whole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

}  // namespace

void paintKept(QPainter& p, const QRectF& box, const QColor& backdrop, const QString& key,
               const std::function<void(QPainter&)>& draw) {
  const QTransform t = p.deviceTransform();
  const double dpr = t.m11();
  // TxScale admits translation and scaling but no rotation or shear. A scale of 2 with an origin
  // at (10, 4) qualifies; a scale of 1.25, or an origin at 10.5, does not.
  const bool aligned = t.type() <= QTransform::TxScale && t.m22() == dpr && dpr >= 1 && whole(dpr) &&
                       whole(t.dx()) && whole(t.dy());
  if (!aligned || !backdrop.isValid() || backdrop.alpha() != 255 || box.isEmpty()) {
    draw(p);
    return;
  }
  // The box grows outwards to whole units: x from 0.5 to 10.5 becomes 0 to 11, with offset 0.5.
  // That offset is part of the key, since the same shape at another fraction rasterises
  // differently.
  const QRect cover = box.toAlignedRect();
  const QPointF offset = box.topLeft() - QPointF(cover.topLeft());
  // The target's own pixel format, so that text and edges are rasterised as
  // they are there.
  const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
  const QImage::Format format = target && target->devType() == QInternal::Image
                                    ? static_cast<const QImage*>(target)->format()
                                    : QImage::Format_RGB32;
  const QString full = QString::asprintf("%08x|%dx%d|%g,%g@%g|%d|", backdrop.rgba(), cover.width(),
                                         cover.height(), offset.x(), offset.y(), dpr, int(format)) +
                       key;
  static QHash<QString, QImage> pictures;
  auto it = pictures.constFind(full);
  if (it == pictures.cend()) {
    QImage picture((QSizeF(cover.size()) * dpr).toSize(), format);
    picture.setDevicePixelRatio(dpr);
    picture.fill(backdrop);
    {
      QPainter q(&picture);
      // Just the render hints carry over, so `draw` must set its own pen, brush and font or the
      // kept picture will differ from a direct paint.
      q.setRenderHints(p.renderHints());
      q.translate(-QPointF(cover.topLeft()));
      draw(q);
    }
    // Clearing comes before the insert so that `it` stays valid; the cache holds at most 129
    // pictures.
    if (pictures.size() > 128) pictures.clear();
    it = pictures.insert(full, picture);
  }
  // The picture is opaque, so whatever was painted earlier under `cover` is replaced by the
  // backdrop colour.
  p.drawImage(QPointF(cover.topLeft()), *it);
}

QString paletteKey(const QPalette& palette) {
  QString key;
  const QPalette::ColorGroup group = palette.currentColorGroup();
  for (int role = 0; role < QPalette::NColorRoles; ++role)
    key += QString::asprintf("|%08x", palette.color(group, QPalette::ColorRole(role)).rgba());
  return key;
}

void startLike(QPainter& p, const QWidget& w) {
  p.setPen(QPen(w.palette().brush(w.foregroundRole()), 1));
  p.setBrush(w.palette().brush(w.backgroundRole()));
  p.setFont(w.font());
}

}  // namespace zorva
