#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_title.h"

#include <QPainter>

namespace zorva {

namespace {
int overlayTitleLinesHeight(const QFontMetrics& metrics, const QString& text, int width) {
  return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text).height();
}
}  // namespace

RewardOverlayTitle::RewardOverlayTitle(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(parent) {
  setObjectName("reward_overlay.title");
  setTextFormat(Qt::PlainText);
  // A dash never starts a line: it stays with the word before it.
  setText(QString(text)
              .replace(QStringLiteral(" \u2014"), QStringLiteral("\u00A0\u2014"))
              .replace(QStringLiteral(" \u2013"), QStringLiteral("\u00A0\u2013")));
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
}

int RewardOverlayTitle::balancedWidth(const QFontMetrics& metrics, const QString& text, int width) {
  if (width <= 0 || metrics.horizontalAdvance(text) <= width) return width;
  const int height = overlayTitleLinesHeight(metrics, text, width);
  int low = 1, high = width;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (overlayTitleLinesHeight(metrics, text, mid) <= height)
      high = mid;
    else
      low = mid + 1;
  }
  return high;
}

void RewardOverlayTitle::paintEvent(QPaintEvent*) {
  // The same lines as the label's own wrapping, so its height still fits them.
  const QRect box = contentsRect();
  const int width = balancedWidth(fontMetrics(), text(), box.width());
  const QRect lines(box.left() + (box.width() - width) / 2, box.top(), width, box.height());
  QPainter p(this);
  p.setFont(font());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(lines, Qt::AlignCenter | Qt::TextWordWrap, text());
}

}  // namespace zorva
