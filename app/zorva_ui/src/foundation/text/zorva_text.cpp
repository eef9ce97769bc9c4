/*
 * Measures and paints single lines and wrapped paragraphs, with heights counted in the style's
 * line height instead of the font's own. Paragraph measuring and painting share one line breaker,
 * so a height asked with the same text, style, width and line limit matches what is drawn. Each
 * paragraph line is then painted by the single-line routine. The height cache sits in front of the
 * same breaker and calls it only on a miss.
 */
#include "foundation/text/zorva_text.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace zorva::ui {

double textWidth(const QString& text, const ZorvaTextStyle& style) {
  return QFontMetricsF(style.font()).horizontalAdvance(text);
}

QSizeF singleLineSize(const QString& text, const ZorvaTextStyle& style) {
  return {std::ceil(textWidth(text, style)), style.lineHeight()};
}

// How many UTF-16 units `lines` lines of `width` can show at most: a glyph is
// at least half a unit wide. Text beyond it is never laid out, since Qt's
// line breaking of a long text without blanks costs the square of its length.
static qsizetype laidOutBudget(double width, int lines) {
  // For example, 2 lines of width 100 give 2 * (2 * 100 + 64) = 528 units. The 64 spare units per
  // line and the minimum width of 1 keep the budget above zero for an empty box.
  return static_cast<qsizetype>(lines) * (2 * static_cast<qsizetype>(std::ceil(std::max(1.0, width))) + 64);
}

static double baselineIn(const QFontMetricsF& fm, double top, double lineHeight) {
  // Centres ascent plus descent in the line box. With top 0, line height 20, ascent 12 and descent
  // 4 the baseline lies at (20 - 16) / 2 + 12 = 14.
  return top + (lineHeight - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
}

void drawLine(QPainter& p, const QRectF& box, const QString& text, const ZorvaTextStyle& style,
              const QColor& color, Qt::Alignment align, bool elide) {
  QFont f = style.font();
  QFontMetricsF fm(f);
  QString shown = text;
  if (elide) {
    // Only what one line can show is measured.
    const qsizetype budget = laidOutBudget(box.width(), 1);
    // The added ellipsis marks text that was cut before measuring. The half unit of slack keeps a
    // line whole when it exceeds the box by only a fraction.
    shown = fm.elidedText(text.size() > budget ? text.left(budget) + QChar(0x2026) : text, Qt::ElideRight,
                          box.width() + 0.5);
  }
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
  // Shrinks and never enlarges: a 200 wide line in a 100 wide box gets 0.5, a 50 wide one stays at
  // 1. Only the width is compared, not the height.
  if (natural.width() > box.width() && natural.width() > 0) scale = box.width() / natural.width();
  p.save();
  // The origin moves to the box centre before scaling, so the shrunken line stays centred.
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
  // A limit of 0 or less means the whole text is laid out, whatever its length.
  const bool bounded = maxLines > 0 && text.size() > laidOutBudget(width, maxLines);
  const QString laid = bounded ? text.left(laidOutBudget(width, maxLines)) : text;
  QTextLayout layout(laid, f);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  layout.beginLayout();
  QList<QPair<int, int>> ranges;
  // One line past the limit tells whether lines were dropped.
  while (maxLines <= 0 || ranges.size() <= maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(1.0, width));
    ranges.append({line.textStart(), line.textLength()});
  }
  layout.endLayout();
  QFontMetricsF fm(f);
  // With a limit of 2 and a text of five lines the loop stops at 3 ranges, and 3 > 2 marks the
  // rest as dropped.
  const bool dropped = maxLines > 0 && (ranges.size() > maxLines || bounded);
  for (int i = 0; i < ranges.size(); ++i) {
    if (dropped && i == maxLines - 1) {
      // Takes everything from the start of the last kept line, not just that line, so eliding has
      // more text than fits. simplified() turns line breaks into blanks, which keeps it on one
      // line.
      QString rest = laid.mid(ranges[i].first).simplified();
      // Cut text goes on past what was laid out, so it always ends elided.
      if (bounded && ranges.size() <= maxLines) rest += QChar(0x2026);
      out.lines << fm.elidedText(rest, Qt::ElideRight, width);
      break;
    }
    out.lines << laid.mid(ranges[i].first, ranges[i].second).trimmed();
  }
  // At least one line comes back, so an empty paragraph is still one line high.
  if (out.lines.isEmpty()) out.lines << QString();
  return out;
}
}  // namespace

double paragraphHeight(const QString& text, const ZorvaTextStyle& style, double width, int maxLines) {
  return layoutLines(text, style.font(), width, maxLines).lines.size() * style.lineHeight();
}

double ParagraphHeightCache::height(const QString& text, const ZorvaTextStyle& style, double width,
                                    int maxLines) const {
  const QFont font = style.font();
  const QString fontKey = font.key();
  const double lineHeight = style.lineHeight();
  // Equal data pointers and sizes settle the text match without comparing characters. This holds
  // because the entry keeps its own reference to the string, and an edit elsewhere detaches to a
  // new buffer.
  for (const auto& e : entries_) {
    if (e.used && e.width == width && e.maxLines == maxLines && e.lineHeight == lineHeight &&
        e.fontKey == fontKey &&
        ((e.text.constData() == text.constData() && e.text.size() == text.size()) || e.text == text))
      return e.height;
  }
  // Slots are overwritten in turn, 0, 1, 2, 3, then 0 again, so the oldest answer goes first even
  // if it was read recently.
  Entry& e = entries_[next_];
  next_ = (next_ + 1) % static_cast<int>(entries_.size());
  e = {true,
       text,
       fontKey,
       lineHeight,
       width,
       maxLines,
       layoutLines(text, font, width, maxLines).lines.size() * lineHeight};
  return e.height;
}

void drawParagraph(QPainter& p, const QRectF& box, const QString& text, const ZorvaTextStyle& style,
                   const QColor& color, Qt::Alignment align, int maxLines) {
  auto laid = layoutLines(text, style.font(), box.width(), maxLines);
  double lh = style.lineHeight();
  double y = box.top();
  Qt::Alignment h = align & Qt::AlignHorizontal_Mask;
  for (const auto& l : laid.lines) {
    // Only the horizontal part of the alignment is used, and lines start at the top of the box.
    // The box height sets no limit, so lines can run on below it.
    drawLine(p, QRectF(box.left(), y, box.width(), lh), l, style, color, h | Qt::AlignVCenter, true);
    y += lh;
  }
}

}  // namespace zorva::ui
