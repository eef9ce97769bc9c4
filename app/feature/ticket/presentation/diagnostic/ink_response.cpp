/*
 * Turns pointer and key input into one tap callback and shows the pointer's state as a wash. The
 * event handlers keep the hovered and pressed flags and pass a target to fadeTo, which drives
 * wash_ for paintEvent to draw: 0 at rest, 0.5 under the pointer, 1 while pressed.
 */
#include "feature/ticket/presentation/diagnostic/ink_response.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/theme/theme_accessor.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "foundation/semantics/zorva_accessibility.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva {

InkResponse::InkResponse(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
  // One button for assistive tools, named by the caller.
  ui::installZorvaAccessibility();
  setProperty("zorvaRole", QStringLiteral("button"));
  setProperty("zorvaExcludeChildren", true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  fade_.setDuration(kFadeMs);
  fade_.setEasingCurve(QEasingCurve::InOutCubic);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    wash_ = v.toDouble();
    update();
  });
}

void InkResponse::fadeTo(double target) {
  fade_.stop();
  if (ui::ZorvaThemeHost::instance().disableAnimations()) {
    wash_ = target;
    update();
    return;
  }
  // Starting from the present wash avoids a jump when a fade is cut short: leaving at 0.3 fades
  // from 0.3 to 0.
  fade_.setStartValue(wash_);
  fade_.setEndValue(target);
  fade_.start();
}

void InkResponse::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (wash_ > 0) {
    QColor c = colorsOf(this).textPrimary;
    // A full wash is 8% opaque, so hovering alone gives 4%.
    c.setAlphaF(float(0.08 * wash_));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
  }
  if (ui::ZorvaFocusHighlight::isHighlighted(this)) {
    p.setPen(QPen(colorsOf(this).purple500, 2));
    p.setBrush(Qt::NoBrush);
    // The 2 px pen straddles its path, so an inset of 1 keeps the ring inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  }
}

void InkResponse::enterEvent(QEnterEvent*) {
  hovered_ = true;
  fadeTo(pressed_ ? 1.0 : 0.5);
}

void InkResponse::leaveEvent(QEvent*) {
  hovered_ = false;
  // A held press keeps the full wash even when the pointer leaves.
  fadeTo(pressed_ ? 1.0 : 0.0);
}

void InkResponse::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = true;
  fadeTo(1.0);
}

void InkResponse::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = false;
  fadeTo(hovered_ ? 0.5 : 0.0);
  // Letting go outside cancels the tap. The callback runs last, after the flags and the fade are
  // settled.
  if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

void InkResponse::keyPressEvent(QKeyEvent* e) {
  // Without a callback the keys go on to the base class, which leaves them for the parent.
  if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onTap_) {
    onTap_();
    return;
  }
  QWidget::keyPressEvent(e);
}

void InkResponse::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  update();
}

void InkResponse::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}

}  // namespace zorva
