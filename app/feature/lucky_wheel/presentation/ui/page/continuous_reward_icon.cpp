/*
 * Paints a fixed-size badge whose colours follow a reached flag given once at construction, and
 * shows the tooltip when a left click ends inside it.
 */
#include "feature/lucky_wheel/presentation/ui/page/continuous_reward_icon.h"

#include <QMouseEvent>
#include <QPainter>

#include "component/tooltip/qelt_tooltip.h"
#include "core/theme/theme_accessor.h"

namespace zorva {

ContinuousRewardIcon::ContinuousRewardIcon(bool isReached, QString tooltip, QString label, QWidget* parent)
    : QWidget(parent), reached_(isReached), tooltip_(std::move(tooltip)), label_(std::move(label)) {
  setObjectName("continuous_reward_icon");
  setFixedSize(24, 24);
  // The label is painted rather than held by a text widget, so the tooltip doubles as the name a
  // screen reader gets.
  setAccessibleName(tooltip_);
  setCursor(Qt::PointingHandCursor);
}

void ContinuousRewardIcon::showTip() {
  QeltTooltipConfig c;
  c.position = QeltTooltipPosition::topCenter;
  c.showDelay = 0;
  c.autoHideDuration = 2000;
  QeltTooltip::showText(this, this, tooltip_, c);
}

void ContinuousRewardIcon::mouseReleaseEvent(QMouseEvent* e) {
  // A press dragged off the badge and released outside it shows no tooltip.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) showTip();
}

void ContinuousRewardIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(reached_ ? kReachedBackground : kOpenBackground));
  const double r = radiusOf(this).xs;
  p.drawRoundedRect(QRectF(rect()), r, r);
  QFont f = textOf(this).body.withWeight(500).font();
  // The theme supplies the family and weight; the pixel size is set here because the badge itself
  // stays 24 by 24.
  f.setPixelSize(14);
  p.setFont(f);
  p.setPen(reached_ ? QColor(Qt::white) : QColor::fromRgba(kOpenLabel));
  // A little above the centre.
  p.drawText(QRectF(0, -1, width(), height()), Qt::AlignCenter, label_);
}

}  // namespace zorva
