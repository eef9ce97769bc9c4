/*
 * Draws an overlay title in evenly filled lines. The label keeps its normal wrapping for size and
 * layout, and only the painting uses the narrower balanced width.
 */
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_title.h"

#include <QPainter>

#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"

namespace zorva {

RewardOverlayTitle::RewardOverlayTitle(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(parent) {
  setObjectName("reward_overlay.title");
  setTextFormat(Qt::PlainText);
  // The joined dashes are stored in the label's text, so measuring and painting see the same break
  // points.
  setText(keepDashesWithWords(text));
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  setAlignment(Qt::AlignCenter);
  setWordWrap(true);
}

void RewardOverlayTitle::paintEvent(QPaintEvent*) {
  // The same lines as the label's own wrapping, so its height still fits them.
  const QRect box = contentsRect();
  const int width = balancedWrapWidth(fontMetrics(), text(), box.width());
  // Centres the narrower column: 260 px in a 420 px box starts 80 px in.
  const QRect lines(box.left() + (box.width() - width) / 2, box.top(), width, box.height());
  QPainter p(this);
  p.setFont(font());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(lines, Qt::AlignCenter | Qt::TextWordWrap, text());
}

}  // namespace zorva
