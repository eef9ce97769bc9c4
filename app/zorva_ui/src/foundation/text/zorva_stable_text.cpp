/*
 * Shows one centred line of text in the first of two styles while the size hint is taken over
 * both. Swapping the two through setStyles therefore changes the look but not the hint.
 */
#include "foundation/text/zorva_stable_text.h"

#include <QPainter>
#include <cmath>

#include "foundation/text/zorva_text.h"

namespace zorva::ui {

ZorvaStableText::ZorvaStableText(QString text, ZorvaTextStyle style, ZorvaTextStyle alternateStyle,
                                 QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      style_(std::move(style)),
      alternate_(std::move(alternateStyle)) {
  // Clicks and hovers pass through to the widget that holds the label.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZorvaStableText::setStyles(ZorvaTextStyle style, ZorvaTextStyle alternateStyle) {
  style_ = std::move(style);
  alternate_ = std::move(alternateStyle);
  updateGeometry();
  update();
}

QSizeF ZorvaStableText::stableSize(const QString& text, const ZorvaTextStyle& a, const ZorvaTextStyle& b) {
  QSizeF sa = singleLineSize(text, a), sb = singleLineSize(text, b);
  // Width and height are taken separately: 40 x 20 and 44 x 18 give 44 x 20, a box that holds
  // either style.
  return {std::max(sa.width(), sb.width()), std::max(sa.height(), sb.height())};
}

QSize ZorvaStableText::sizeHint() const { return stableSize(text_, style_, alternate_).toSize(); }

void ZorvaStableText::paint(QPainter& p, const QRectF& box, const QString& text,
                            const ZorvaTextStyle& style) {
  drawLine(p, box, text, style, style.color.value_or(Qt::black), Qt::AlignCenter, true);
}

void ZorvaStableText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  paint(p, QRectF(rect()), text_, style_);
}

}  // namespace zorva::ui
