/*
 * Translates the application's text button parameters into those of the design system's button it
 * derives from. setParams stores them first, because designParams() builds its result from q_. A
 * press comes back through onPressed, which sends the current onTap through the throttle.
 */
#include "component/button/qelt_text_button.h"

#include "component/button/expanded_hit_area.h"
#include "component/button/haptic_tap.h"
#include "core/theme/qelt_spacing.h"
#include "core/theme/theme_accessor.h"

namespace zorva {

// The base starts with empty parameters; the real ones follow in setParams, once the haptic helper
// it uses exists.
QeltTextButton::QeltTextButton(QeltTextButtonParams params, QWidget* parent, Clock& clock)
    : ui::ZorvaTextButton({}, parent), throttler_(Milliseconds(500), clock) {
  haptic_ = new HapticTap(this, HapticFeedbackType::lightImpact, true, HapticTap::kTolerance);
  hitArea_ = new ExpandedHitArea(this);
  setParams(std::move(params));
}

// hitArea_ is a QPointer, so if the area has already been destroyed it reads null and the delete
// does nothing.
QeltTextButton::~QeltTextButton() { delete hitArea_; }

void QeltTextButton::setParams(QeltTextButtonParams params) {
  q_ = std::move(params);
  haptic_->setDisabled(!q_.onTap);
  ui::ZorvaTextButton::setParams(designParams());
  setAccessibleName(q_.text);
}

ui::ZorvaTextButtonParams QeltTextButton::designParams() const {
  const auto& c = colorsOf(this);
  ui::ZorvaTextButtonParams d;
  d.label = q_.text;
  // Without onTap there is no press action, and setParams switches the haptics off as well, though
  // the button stays enabled.
  if (q_.onTap) {
    d.onPressed = [this] {
      auto action = q_.onTap;
      // The cast is needed because designParams() is const, which makes the captured this const
      // too.
      const_cast<Throttler&>(throttler_).call(action);
    };
  }
  d.enabled = true;
  const AppTextStyle style = q_.textStyle.value_or(textOf(this).link);
  d.textStyle = style;
  // The default steps as written, not scaled.
  d.padding = q_.padding.value_or(ui::ZorvaInsets::symmetric(kQeltSpacingSm, kQeltSpacingXs));
  const QColor pressed = q_.pressedColor.value_or(c.grey100);
  d.backgroundColor = q_.backgroundColor;
  // Over an own background, hover lies halfway to the pressed colour: channels of 255 and 155 give
  // 205.
  d.hoverBackgroundColor = q_.backgroundColor ? ui::lerpColor(*q_.backgroundColor, pressed, 0.5) : c.grey50;
  d.pressedBackgroundColor = pressed;
  const QColor fg = style.color.value_or(c.textPrimary);
  d.foregroundColor = fg;
  d.hoverForegroundColor = fg;
  d.pressedForegroundColor = fg;
  d.disabledForegroundColor = c.textTertiary;
  d.borderRadius = radiusOf(this).full;
  d.minimumSize = QSizeF(0, 0);
  d.paintOffset = q_.offset.value_or(QPointF());
  return d;
}

}  // namespace zorva
