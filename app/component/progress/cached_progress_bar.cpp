#include "component/progress/cached_progress_bar.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStyleOptionProgressBar>

namespace zorva {

namespace {

QString pictureKey(const QStyleOptionProgressBar& o, QRgb backdrop, const QStyle* style, double dpr) {
  QString key = QString::asprintf("%p|%dx%d@%g|%d-%d:%d|%x|%d|%d|%08x", static_cast<const void*>(style),
                                  o.rect.width(), o.rect.height(), dpr, o.minimum, o.maximum, o.progress,
                                  unsigned(o.state), int(o.direction), o.invertedAppearance ? 1 : 0, backdrop);
  const QPalette::ColorGroup group = o.palette.currentColorGroup();
  for (int role = 0; role < QPalette::NColorRoles; ++role)
    key += QString::asprintf("|%08x", o.palette.color(group, QPalette::ColorRole(role)).rgba());
  return key;
}

}  // namespace

void CachedProgressBar::setBackdrop(const QColor& colour) {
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
  const double dpr = devicePixelRatioF();
  static QHash<QString, QImage> pictures;
  const QString key = pictureKey(option, backdrop_->rgba(), style(), dpr);
  auto it = pictures.constFind(key);
  if (it == pictures.cend()) {
    QImage picture((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(*backdrop_);
    {
      // The pen, brush and font a painter on the widget starts with.
      QPainter p(&picture);
      p.setPen(QPen(palette().brush(foregroundRole()), 1));
      p.setBrush(palette().brush(backgroundRole()));
      p.setFont(font());
      style()->drawControl(QStyle::CE_ProgressBar, &option, &p, this);
    }
    if (pictures.size() > 64) pictures.clear();
    it = pictures.insert(key, picture);
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), *it);
}

}  // namespace zorva
