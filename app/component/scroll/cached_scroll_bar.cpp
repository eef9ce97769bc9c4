#include "component/scroll/cached_scroll_bar.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionSlider>

#include "component/paint/kept_picture.h"

namespace zorva {

namespace {

QString pictureKey(const QStyleOptionSlider& o, const QStyle* style) {
  QString key =
      QString::asprintf("scroll bar|%p|%d-%d:%d,%d|%d/%d|%x|%d|%d|%d", static_cast<const void*>(style),
                        o.minimum, o.maximum, o.sliderPosition, o.sliderValue, o.pageStep, o.singleStep,
                        unsigned(o.state), int(o.orientation), int(o.direction), o.upsideDown ? 1 : 0);
  return key + paletteKey(o.palette);
}

}  // namespace

void CachedScrollBar::setBackdrop(const QColor& colour) {
  backdrop_ = colour.isValid() && colour.alpha() == 255 ? std::optional(colour) : std::nullopt;
  update();
}

void CachedScrollBar::paintEvent(QPaintEvent* e) {
  // Under the pointer or in a drag the style draws the hovered or pressed
  // part, which only the toolkit's own paint knows; a fading bar changes
  // without its position.
  if (!backdrop_ || underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton ||
      style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
    QScrollBar::paintEvent(e);
    return;
  }
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_All;
  option.activeSubControls = QStyle::SC_None;
  const QString key = pictureKey(option, style());
  QPainter p(this);
  paintKept(p, QRectF(rect()), *backdrop_, key, [&](QPainter& q) {
    startLike(q, *this);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &q, this);
  });
}

}  // namespace zorva
