/*
 * Paints a determinate, textless progress bar through the picture cache once an opaque backdrop is
 * set. The style option is filled first, because both the cache key and the style's drawing are
 * taken from it. Other bars go straight to the toolkit's own paint.
 */
#include "component/progress/cached_progress_bar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

#include "component/paint/kept_picture.h"

namespace zorva {

namespace {

QString pictureKey(const QStyleOptionProgressBar& o, const QStyle* style) {
  // The bar's size is absent here because paintKept adds the box's size to its own key.
  return QString::asprintf("progress bar|%p|%d-%d:%d|%x|%d|%d", static_cast<const void*>(style), o.minimum,
                           o.maximum, o.progress, unsigned(o.state), int(o.direction),
                           o.invertedAppearance ? 1 : 0) +
         paletteKey(o.palette);
}

}  // namespace

void CachedProgressBar::setBackdrop(const QColor& colour) {
  // An invalid or translucent colour clears the backdrop, which returns the bar to the toolkit's
  // painting.
  backdrop_ = colour.isValid() && colour.alpha() == 255 ? std::optional(colour) : std::nullopt;
  update();
}

void CachedProgressBar::paintEvent(QPaintEvent* e) {
  // The text and the busy animation change without the value.
  if (!backdrop_ || isTextVisible() || minimum() == maximum()) {
    QProgressBar::paintEvent(e);
    return;
  }
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  QPainter p(this);
  paintKept(p, QRectF(rect()), *backdrop_, pictureKey(option, style()), [&](QPainter& q) {
    // On a cache miss `q` carries no more than render hints, so it needs the widget's pen, brush
    // and font first.
    startLike(q, *this);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &q, this);
  });
}

}  // namespace zorva
