/*
 * Fills an antialiased ellipse over its fixed square and lets mouse events through, so a control
 * beneath the dot still gets its clicks.
 */
#include "component/row/red_dot.h"

#include <QPainter>

#include "core/theme/theme_accessor.h"

namespace zorva {

RedDot::RedDot(QWidget* parent) : QWidget(parent) {
  setObjectName("red_dot");
  setFixedSize(8, 8);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RedDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colorsOf(this).red500);
  p.drawEllipse(QRectF(rect()));
}

}  // namespace zorva
