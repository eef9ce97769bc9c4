/*
 * Breaks a text into lines and works out where a trailing widget goes after them. place() does the
 * computing: heightForWidth() runs it on a temporary layout to measure, while relayout() runs it
 * on layout_ at each resize, fixing the lines that paintEvent() draws and moving the widget.
 */
#include "feature/user/presentation/membership_offer_paragraph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zorva {

MembershipOfferParagraph::MembershipOfferParagraph(QString text, AppTextStyle style, QColor color,
                                                   QWidget* trailing, double trailingBaseline, double shift,
                                                   QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      style_(std::move(style)),
      color_(std::move(color)),
      trailing_(trailing),
      trailingBaseline_(trailingBaseline),
      shift_(shift) {
  // The widget must not be null. As a child it is owned by the paragraph and shares its
  // coordinates.
  trailing_->setParent(this);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

MembershipOfferParagraph::Placement MembershipOfferParagraph::place(QTextLayout& layout, double width) const {
  const QFont font = style_.font();
  const QFontMetricsF fm(font);
  const double lh = style_.lineHeight();
  layout.setText(text_);
  layout.setFont(font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  double lastEnd = 0;
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // Lines of the style's height, the glyphs centred in each as in a single line.
    line.setPosition(QPointF(0, y + (lh - line.height()) / 2));
    // The width the text really takes, not the line's full width; after the loop it is that of the
    // last line.
    lastEnd = line.naturalTextWidth();
    y += lh;
    ++lines;
  }
  layout.endLayout();
  const double firstBaseline = (lh - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
  Placement p;
  // With a line height of 20 and a first baseline at 14, three lines give 14 + 2 * 20 = 54.
  p.lastBaseline = firstBaseline + std::max(0, lines - 1) * lh;
  const QSizeF size = trailing_->sizeHint();
  double x = lastEnd + fm.horizontalAdvance(QLatin1Char(' ')) - shift_;
  // At width 300, a last line ending at 250, a space of 4, a shift of 4 and a widget 60 wide reach
  // 250 + 60 = 310, so the widget moves down.
  if (lines > 0 && x + size.width() > width) {
    // Too little room after the last word: the widget starts a line of its own.
    p.lastBaseline += lh;
    x = -shift_;
    y += lh;
  } else if (lines == 0) {
    x = -shift_;
    y = lh;
  }
  p.trailing = QRectF(QPointF(x, p.lastBaseline - trailingBaseline_), size);
  // The widget may reach below the last text line.
  p.height = std::max(y, p.trailing.bottom());
  return p;
}

int MembershipOfferParagraph::heightForWidth(int w) const {
  QTextLayout layout;
  return static_cast<int>(std::ceil(place(layout, w).height));
}

QSize MembershipOfferParagraph::sizeHint() const {
  const int w = width() > 0 ? width() : 300;
  return {w, heightForWidth(w)};
}

void MembershipOfferParagraph::relayout() {
  const Placement p = place(layout_, width());
  lastBaseline_ = p.lastBaseline;
  trailing_->setGeometry(p.trailing.toRect());
}

void MembershipOfferParagraph::resizeEvent(QResizeEvent*) { relayout(); }

void MembershipOfferParagraph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(color_);
  layout_.draw(&p, QPointF(0, 0));
}

}  // namespace zorva
