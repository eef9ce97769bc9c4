/*
 * Turns mouse and hover events into two flags, hovered and pressed. A change of either flag, or
 * new parameters, goes through sync(), which animates the background towards the colour that
 * resolveBackgroundColor() picks, and paintEvent draws whatever colour the animation has reached.
 * Mouse release and the activation region both lead to tap(), where the throttle sits; long press
 * and double tap call their callbacks directly, without it. Both gestures run on timers of the
 * injected clock, so one that is still pending has to be cancelled when the button stops being
 * interactive.
 */
#include "component/button/qelt_icon_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "component/button/input_blocker.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva {

QeltIconButton::QeltIconButton(QeltIconButtonParams params, QWidget* parent, Clock& clock)
    : QWidget(parent), clock_(&clock), background_(this) {
  // Reads params before the std::move at the end of the constructor empties it.
  throttler_ = std::make_unique<Throttler>(params.throttleDuration, *clock_);
  haptic_ = new HapticTap(this, params.hapticType, false, HapticTap::kTolerance);
  activation_ = new ui::ZorvaActivationRegion(this, [this] { tap(); });
  activation_->setOutlineRadius(1000);
  blocker_ = new InputBlocker(this);
  setAttribute(Qt::WA_Hover);
  setProperty("zorvaRole", "button");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Comes last because setParams dereferences haptic_, activation_ and blocker_.
  setParams(std::move(params));
}

void QeltIconButton::setParams(QeltIconButtonParams params) {
  p_ = std::move(params);
  haptic_->setType(p_.hapticType);
  // A gesture can be under way when the parameters change. Stopping both timers keeps a waiting
  // long press or a delayed single tap from firing, and clearing pressed_ makes the coming release
  // count for nothing.
  if (!isInteractive()) {
    hovered_ = false;
    pressed_ = false;
    longPressTimer_.cancel();
    doubleTapTimer_.cancel();
  }
  activation_->setEnabled(isInteractive());
  blocker_->setBlocking(p_.disabled);
  setCursor(isInteractive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  updateGeometry();
  sync();
}

// One callback of the three is enough, so an interactive button may still lack onTap; tap() checks
// for that itself.
bool QeltIconButton::isInteractive() const {
  return !p_.disabled && (p_.onTap || p_.onLongPress || p_.onDoubleTap);
}

const IconSpec& QeltIconButton::shownIcon() const {
  return p_.isSelected && p_.selectedChild ? *p_.selectedChild : p_.child;
}

// Pressed wins over hovered, and hovered over the resting colour. When selected, the theme's
// accent shades apply only if the base colour equals the accent exactly; any other base takes the
// inverse shades. A selected accent button under the pointer thus gets accentHover, and hoverColor
// plays no part.
QColor QeltIconButton::resolveBackgroundColor() const {
  const auto& sem = ui::ZorvaSemanticThemeData::of(this);
  if (!p_.isSelected) {
    if (pressed_) return p_.pressedColor.value_or(QColor(Qt::transparent));
    if (hovered_) return p_.hoverColor.value_or(sem.hoverBackground);
    return p_.backgroundColor;
  }
  const QColor base = p_.selectedBackgroundColor.value_or(p_.backgroundColor);
  const bool accent = base == sem.accent;
  if (pressed_) return p_.selectedPressedColor.value_or(accent ? sem.accentPressed : sem.inversePressed);
  if (hovered_) return accent ? sem.accentHover : sem.inverseHover;
  return base;
}

QSize QeltIconButton::sizeHint() const {
  const ui::ZorvaInsets pad = p_.padding.value_or(ui::ZorvaInsets::all(8));
  // A missing border still takes 1 on each side, so adding one of width 1 does not resize the
  // button. With the default icon and padding the width is 20 + 16 + 2 = 38.
  const double border = p_.border ? p_.border->width : 1.0;
  const QSizeF icon = shownIcon().size;
  return QSize(static_cast<int>(std::ceil(icon.width() + pad.horizontal() + 2 * border)),
               static_cast<int>(std::ceil(icon.height() + pad.vertical() + 2 * border)));
}

void QeltIconButton::sync() {
  const auto& sem = ui::ZorvaSemanticThemeData::of(this);
  background_.animateTo(resolveBackgroundColor(), sem.effectiveInteractionDuration(this));
  update();
}

void QeltIconButton::setHovered(bool v) {
  if (!isInteractive()) v = false;
  // Without a change there is no sync(), so repeated events do not start the animation again.
  if (v == hovered_) return;
  hovered_ = v;
  sync();
}

void QeltIconButton::setPressed(bool v) {
  if (!isInteractive()) v = false;
  if (v == pressed_) return;
  pressed_ = v;
  sync();
}

void QeltIconButton::tap() {
  if (!isInteractive() || !p_.onTap) return;
  // Calls a copy, so the function stays alive even if it replaces the parameters through setParams
  // while it runs.
  auto action = p_.onTap;
  throttler_->call(action);
}

void QeltIconButton::enterEvent(QEnterEvent*) { setHovered(true); }
void QeltIconButton::leaveEvent(QEvent*) { setHovered(false); }

void QeltIconButton::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton || !isInteractive()) return;
  setPressed(true);
  longPressed_ = false;
  if (p_.onLongPress) {
    longPressTimer_ = clock_->startTimer(kLongPress, [this] {
      // Marks the press as used up before the callback runs, so the release that follows is not
      // taken for a tap as well.
      longPressed_ = true;
      setPressed(false);
      if (auto a = p_.onLongPress) a();
    });
  }
}

void QeltIconButton::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  longPressTimer_.cancel();
  // Must be read before setPressed(false) clears it. A release counts only if the press began
  // here, no long press fired and the pointer is still inside.
  const bool wasPressed = pressed_;
  setPressed(false);
  if (!wasPressed || longPressed_ || !rect().contains(e->position().toPoint())) return;
  if (!p_.onDoubleTap) {
    tap();
    return;
  }
  // With a double-tap action a single tap waits to see whether a second follows.
  if (doubleTapTimer_.isActive()) {
    // Example: a release at 0 ms starts the 300 ms timer. A second one at 200 ms finds it active,
    // drops the waiting single tap and runs onDoubleTap; without a second, tap() runs at 300 ms.
    doubleTapTimer_.cancel();
    if (auto a = p_.onDoubleTap) a();
    return;
  }
  doubleTapTimer_ = clock_->startTimer(kDoubleTap, [this] { tap(); });
}

void QeltIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double bw = p_.border ? p_.border->width : 1.0;
  const QColor bc = p_.border ? p_.border->color : QColor(Qt::transparent);
  // The pen is centred on the outline, so the circle moves in by half the border width to keep the
  // whole stroke within the widget.
  QRectF box = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  p.setPen(bw > 0 && bc.alpha() > 0 ? QPen(bc, bw) : Qt::NoPen);
  p.setBrush(background_.value());
  p.drawEllipse(box);
  const ui::ZorvaInsets pad = p_.padding.value_or(ui::ZorvaInsets::all(8));
  const IconSpec& icon = shownIcon();
  if (!icon.image.path) return;
  // The icon is centred in what the padding leaves, so uneven padding shifts it: 12 on the left
  // and 8 on the right move it 2 to the right.
  QRectF inner = QRectF(rect()).adjusted(bw + pad.left, bw + pad.top, -bw - pad.right, -bw - pad.bottom);
  QRectF iconBox(inner.center() - QPointF(icon.size.width() / 2, icon.size.height() / 2), icon.size);
  paintSvg(p, iconBox, icon.image, icon.tint);
}

}  // namespace zorva
