#include "foundation/text/zorva_text.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace zorva::ui {

double textWidth(const QString& text, const ZorvaTextStyle& style) {
  return QFontMetricsF(style.font()).horizontalAdvance(text);
}

QSizeF singleLineSize(const QString& text, const ZorvaTextStyle& style) {
  return {std::ceil(textWidth(text, style)), style.lineHeight()};
}

static double baselineIn(const QFontMetricsF& fm, double top, double lineHeight) {
  return top + (lineHeight - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
}

void drawLine(QPainter& p, const QRectF& box, const QString& text, const ZorvaTextStyle& style,
              const QColor& color, Qt::Alignment align, bool elide) {
  QFont f = style.font();
  QFontMetricsF fm(f);
  QString shown = elide ? fm.elidedText(text, Qt::ElideRight, box.width() + 0.5) : text;
  double w = fm.horizontalAdvance(shown);
  double x = box.left();
  if (align & Qt::AlignHCenter)
    x = box.left() + (box.width() - w) / 2;
  else if (align & Qt::AlignRight)
    x = box.right() - w;
  double lh = style.lineHeight();
  double top = box.top();
  if (align & Qt::AlignVCenter)
    top = box.top() + (box.height() - lh) / 2;
  else if (align & Qt::AlignBottom)
    top = box.bottom() - lh;
  p.save();
  p.setFont(f);
  p.setPen(color);
  p.drawText(QPointF(x, baselineIn(fm, top, lh)), shown);
  p.restore();
}

void drawLineScaledDown(QPainter& p, const QRectF& box, const QString& text, const ZorvaTextStyle& style,
                        const QColor& color) {
  QSizeF natural = singleLineSize(text, style);
  double scale = 1.0;
  if (natural.width() > box.width() && natural.width() > 0) scale = box.width() / natural.width();
  p.save();
  p.translate(box.center());
  p.scale(scale, scale);
  QRectF r(-natural.width() / 2, -natural.height() / 2, natural.width(), natural.height());
  drawLine(p, r, text, style, color, Qt::AlignCenter, false);
  p.restore();
}

namespace {
struct Laid {
  QStringList lines;
};
Laid layoutLines(const QString& text, const QFont& f, double width, int maxLines) {
  Laid out;
  QTextLayout layout(text, f);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  layout.beginLayout();
  QList<QPair<int, int>> ranges;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1.0, width));
    ranges.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  QFontMetricsF fm(f);
  for (int i = 0; i < ranges.size(); ++i) {
    if (maxLines > 0 && i == maxLines - 1 && ranges.size() > maxLines) {
      out.lines << fm.elidedText(text.mid(ranges[i].first).simplified(), Qt::ElideRight, width);
      break;
    }
    out.lines << text.mid(ranges[i].first, ranges[i].second).trimmed();
  }
  if (out.lines.isEmpty()) out.lines << QString();
  return out;
}
}  // namespace

double paragraphHeight(const QString& text, const ZorvaTextStyle& style, double width, int maxLines) {
  return layoutLines(text, style.font(), width, maxLines).lines.size() * style.lineHeight();
}

void drawParagraph(QPainter& p, const QRectF& box, const QString& text, const ZorvaTextStyle& style,
                   const QColor& color, Qt::Alignment align, int maxLines) {
  auto laid = layoutLines(text, style.font(), box.width(), maxLines);
  double lh = style.lineHeight();
  double y = box.top();
  Qt::Alignment h = align & Qt::AlignHorizontal_Mask;
  for (const auto& l : laid.lines) {
    drawLine(p, QRectF(box.left(), y, box.width(), lh), l, style, color, h | Qt::AlignVCenter, true);
    y += lh;
  }
}

}  // namespace zorva::ui
