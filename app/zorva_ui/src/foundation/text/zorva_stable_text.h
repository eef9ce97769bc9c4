#pragma once
// A one-line label whose box is as large as the text laid out in either of
// two styles, so that switching style (for example when selected) never
// changes the control's size.
#include <QWidget>

#include "foundation/theme/zorva_text_style.h"

namespace zorva::ui {

class ZorvaStableText : public QWidget {
 public:
  ZorvaStableText(QString text, ZorvaTextStyle style, ZorvaTextStyle alternateStyle,
                  QWidget* parent = nullptr);
  void setStyles(ZorvaTextStyle style, ZorvaTextStyle alternateStyle);
  static QSizeF stableSize(const QString& text, const ZorvaTextStyle& a, const ZorvaTextStyle& b);
  QSize sizeHint() const override;
  // Draws `text` centred in `box` with the stable rule (one line, ellipsis).
  static void paint(QPainter& p, const QRectF& box, const QString& text, const ZorvaTextStyle& style);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  ZorvaTextStyle style_, alternate_;
};

}  // namespace zorva::ui
