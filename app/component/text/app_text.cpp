/*
 * Shows a wrapped paragraph and reports its size to Qt's layouts. heightForWidth measures with the
 * same text, style and line limit that paintEvent draws with, while sizeHint describes the text on
 * a single line. Setters that can change the size call updateGeometry; alignment and opacity only
 * repaint.
 */
#include "component/text/app_text.h"

#include <QPainter>
#include <cmath>

#include "foundation/text/zorva_text.h"

namespace zorva {

AppText::AppText(QString text, AppTextStyle style, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), style_(std::move(style)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  setProperty("zorvaRole", "text");
  setAccessibleName(text_);
}

void AppText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text_);
  updateGeometry();
  update();
}

void AppText::setStyle(const AppTextStyle& style) {
  style_ = style;
  updateGeometry();
  update();
}

void AppText::setAlignment(Qt::Alignment a) {
  align_ = a;
  update();
}

void AppText::setMaxLines(int lines) {
  maxLines_ = lines;
  updateGeometry();
}

void AppText::setOpacity(double o) {
  if (o == opacity_) return;
  opacity_ = o;
  update();
}

int AppText::heightForWidth(int w) const {
  return static_cast<int>(std::ceil(ui::paragraphHeight(text_, style_, w, maxLines_)));
}

QSize AppText::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(ui::textWidth(text_, style_))) + 1,
               static_cast<int>(std::ceil(style_.lineHeight())));
}

// A minimum width of 0 lets a layout make the text narrower than its single line, so that it wraps
// instead of widening the parent.
QSize AppText::minimumSizeHint() const { return QSize(0, static_cast<int>(std::ceil(style_.lineHeight()))); }

void AppText::paintEvent(QPaintEvent*) {
  // A fully transparent text keeps its place in the layout.
  if (opacity_ <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity_);
  // Only the horizontal part of align_ is passed on, so its vertical flags do not affect the
  // drawing.
  ui::drawParagraph(p, QRectF(rect()), text_, style_, style_.color.value_or(Qt::black),
                    align_ & Qt::AlignHorizontal_Mask, maxLines_);
}

}  // namespace zorva
