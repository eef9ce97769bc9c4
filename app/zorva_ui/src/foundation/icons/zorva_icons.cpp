/*
 * Supplies the icon descriptions and paints them, settling the tint only at paint time. A control
 * stores its colour as a dynamic property on itself, and an icon without a colour of its own walks
 * up its parents to find the nearest one. A colour change therefore needs only a repaint of the
 * descendants, not a call to each icon.
 */
#include "foundation/icons/zorva_icons.h"

#include <QPainter>
#include <QVariant>
#include <cmath>

namespace zorva::ui {

// The name is also the file name: plus gives "assets/icons/plus.svg". The static is built on the
// first call, and later calls return the same object.
#define ZORVA_ICON(name)                                          \
  const ZorvaIconData& ZorvaIcons::name() {                       \
    static const ZorvaIconData d{{"assets/icons/" #name ".svg"}}; \
    return d;                                                     \
  }
ZORVA_ICON(spinner)
ZORVA_ICON(plus)
ZORVA_ICON(edit)
ZORVA_ICON(star)
ZORVA_ICON(flash)
ZORVA_ICON(magic)
ZORVA_ICON(sparkling)
ZORVA_ICON(image)
#undef ZORVA_ICON

void setAmbientIconColor(QWidget* widget, const QColor& color) {
  if (widget->property("_zorva_icon_color").value<QColor>() == color) return;
  widget->setProperty("_zorva_icon_color", color);
  for (auto* child : widget->findChildren<QWidget*>()) child->update();
}

std::optional<QColor> ambientIconColor(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property("_zorva_icon_color");
    // Tests that the property exists, not that the colour is valid, so the nearest ancestor with
    // the property ends the search.
    if (v.isValid()) return v.value<QColor>();
  }
  return std::nullopt;
}

ZorvaIcon::ZorvaIcon(const ZorvaIconData& icon, double size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), color_(color) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Widgets have whole-pixel sizes, so 18.5 becomes a 19 by 19 widget while the picture is still
  // drawn at 18.5.
  int s = static_cast<int>(std::ceil(size));
  setFixedSize(s, s);
}

void ZorvaIcon::setColor(std::optional<QColor> color) {
  color_ = color;
  update();
}

QSize ZorvaIcon::sizeHint() const {
  int s = static_cast<int>(std::ceil(size_));
  return {s, s};
}

void ZorvaIcon::setIcon(const ZorvaIconData& icon, bool tinted) {
  if (icon == icon_ && tinted == tinted_) return;
  icon_ = icon;
  tinted_ = tinted;
  update();
}

void ZorvaIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Untinted wins over both colours, then the icon's own colour, then the inherited one.
  const std::optional<QColor> c = !tinted_ ? std::nullopt : color_ ? color_ : ambientIconColor(parentWidget());
  // Drawn at its own size unless an owner resized it to fit a box of its own.
  QRectF box = size() == sizeHint() ? QRectF(0, 0, size_, size_) : QRectF(rect());
  paintSvg(p, box, icon_.image, c);
}

}  // namespace zorva::ui
