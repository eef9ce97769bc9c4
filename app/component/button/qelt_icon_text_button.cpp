/*
 * Draws a pill with an icon on the left and text beside it, and runs onTap from a mouse release or
 * from the activation region. Hover and press changes retarget the background transition, and
 * paintEvent fills the pill with its current colour. sizeHint() and paintEvent() use the same
 * default padding, icon gap and inset of 1 on each side, so a change to one needs the same change
 * in the other.
 */
#include "component/button/qelt_icon_text_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "component/button/input_blocker.h"
#include "core/theme/theme_accessor.h"
#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva {

namespace {
constexpr double kIconGap = 6;
}

QeltIconTextButton::QeltIconTextButton(QeltIconTextButtonParams params, QWidget* parent)
    : QWidget(parent), background_(this) {
  new HapticTap(this, params.hapticType, false, HapticTap::kTolerance);
  activation_ = new ui::ZorvaActivationRegion(this, [this] {
    // Reads p_ when it runs, so a callback set later through setParams is the one called.
    if (isInteractive() && p_.onTap) p_.onTap();
  });
  activation_->setOutlineRadius(1000);
  blocker_ = new InputBlocker(this);
  setAttribute(Qt::WA_Hover);
  setProperty("zorvaRole", "button");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Comes after the helpers are made, because setParams uses activation_ and blocker_.
  setParams(std::move(params));
}

void QeltIconTextButton::setParams(QeltIconTextButtonParams params) {
  p_ = std::move(params);
  // Sets the flags directly instead of through the setters, since the animateTo() below already
  // moves to the resulting colour.
  if (p_.disabled) hovered_ = pressed_ = false;
  activation_->setEnabled(isInteractive());
  blocker_->setBlocking(p_.disabled);
  setCursor(isInteractive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // The text is painted by hand, so assistive technology learns it only through this name.
  setAccessibleName(p_.text);
  background_.animateTo(resolveBackgroundColor(),
                        ui::ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
  updateGeometry();
  update();
}

// A given textStyle replaces the default completely, its colour included.
AppTextStyle QeltIconTextButton::style() const {
  return p_.textStyle.value_or(textOf(this).subtitle.withColor(colorsOf(this).textPrimary));
}

QColor QeltIconTextButton::resolveBackgroundColor() const {
  if (pressed_) return p_.pressedColor;
  if (hovered_) return ui::ZorvaSemanticThemeData::of(this).hoverBackground;
  return p_.backgroundColor;
}

QSize QeltIconTextButton::sizeHint() const {
  const ui::ZorvaInsets pad = p_.padding.value_or(ui::ZorvaInsets::symmetric(8, 4));
  // Adds icon, gap, text, padding and the inset of 1 on both sides. An icon of 20, a text of 50
  // and 16 of padding in all give 20 + 6 + 50 + 16 + 2 = 94. Rounding up keeps a fractional text
  // width from being cut off.
  const double w = p_.icon.size.width() + kIconGap + ui::textWidth(p_.text, style()) + pad.horizontal() + 2;
  const double h = std::max(p_.icon.size.height(), style().lineHeight()) + pad.vertical() + 2;
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void QeltIconTextButton::setHovered(bool v) {
  // A disabled button cannot enter the state, but a call with false still gets through.
  if (!isInteractive()) v = false;
  if (v == hovered_) return;
  hovered_ = v;
  background_.animateTo(resolveBackgroundColor(),
                        ui::ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
}

void QeltIconTextButton::setPressed(bool v) {
  if (!isInteractive()) v = false;
  if (v == pressed_) return;
  pressed_ = v;
  background_.animateTo(resolveBackgroundColor(),
                        ui::ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
}

void QeltIconTextButton::enterEvent(QEnterEvent*) { setHovered(true); }
void QeltIconTextButton::leaveEvent(QEvent*) { setHovered(false); }

void QeltIconTextButton::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() == Qt::LeftButton) setPressed(true);
}

void QeltIconTextButton::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // Saved before the reset below. setPressed() refuses a press while disabled, so this is true
  // only for a press that was accepted; letting go outside the button drops the tap.
  const bool was = pressed_;
  setPressed(false);
  if (was && rect().contains(e->position().toPoint()) && p_.onTap) p_.onTap();
}

void QeltIconTextButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // Half the height gives fully round ends; the cap of 100 matters only when the box is taller
  // than 200.
  const double r = std::min(100.0, box.height() / 2);
  QPainterPath path;
  path.addRoundedRect(box, r, r);
  p.fillPath(path, background_.value());
  const ui::ZorvaInsets pad = p_.padding.value_or(ui::ZorvaInsets::symmetric(8, 4));
  QRectF inner = QRectF(rect()).marginsRemoved(pad.margins()).adjusted(1, 1, -1, -1);
  // The icon's room is kept even when it has no image, so the text starts at the same place.
  QRectF iconBox(inner.left(), inner.center().y() - p_.icon.size.height() / 2, p_.icon.size.width(),
                 p_.icon.size.height());
  if (p_.icon.image.path) paintSvg(p, iconBox, p_.icon.image, p_.icon.tint);
  const AppTextStyle s = style();
  // The text gets all the width right of the gap, so a widget narrower than its hint takes the
  // loss here and not from the icon.
  QRectF textBox(iconBox.right() + kIconGap, inner.top(), inner.right() - iconBox.right() - kIconGap,
                 inner.height());
  // Black is reached only with a style that carries no colour, which a caller's textStyle may do.
  ui::drawParagraph(p, textBox, p_.text, s, s.color.value_or(Qt::black));
}

}  // namespace zorva
