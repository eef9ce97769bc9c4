#pragma once
// Text measuring and drawing with the package's line-height rule: a line box
// is font size x height factor tall, the glyphs centred in it.
#include <QPainter>
#include <QString>
#include <array>

#include "foundation/theme/zorva_text_style.h"

namespace zorva::ui {

double textWidth(const QString& text, const ZorvaTextStyle& style);
QSizeF singleLineSize(const QString& text, const ZorvaTextStyle& style);

// One line in `box`, cut with an ellipsis when it does not fit.
void drawLine(QPainter& p, const QRectF& box, const QString& text, const ZorvaTextStyle& style,
              const QColor& color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool elide = true);

// One line scaled down as a whole to fit `box` (never wrapped or cut).
void drawLineScaledDown(QPainter& p, const QRectF& box, const QString& text, const ZorvaTextStyle& style,
                        const QColor& color);

// Wrapped paragraph; maxLines 0 means unlimited. The last kept line is cut
// with an ellipsis when lines were dropped.
double paragraphHeight(const QString& text, const ZorvaTextStyle& style, double width, int maxLines = 0);
void drawParagraph(QPainter& p, const QRectF& box, const QString& text, const ZorvaTextStyle& style,
                   const QColor& color, Qt::Alignment align = Qt::AlignLeft, int maxLines = 0);

// paragraphHeight that remembers its last few answers by text, font, width
// and line limit: a view asked its height for every size hint lays its text
// out once per change.
class ParagraphHeightCache {
 public:
  double height(const QString& text, const ZorvaTextStyle& style, double width, int maxLines = 0) const;

 private:
  struct Entry {
    bool used = false;
    QString text;
    QString fontKey;
    double lineHeight = 0;
    double width = 0;
    int maxLines = 0;
    double height = 0;
  };
  mutable std::array<Entry, 4> entries_;
  mutable int next_ = 0;
};

}  // namespace zorva::ui
