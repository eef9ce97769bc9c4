/*
 * Translates the app's button parameters into those of the general ZorvaButton and adds
 * throttling, haptic feedback and input blocking. Every change goes through setParams, which
 * stores q_ first, since metrics and designParams read only from there and from the theme. A tap
 * runs the action held in q_ at that moment, through the throttler.
 */
#include "component/button/qelt_button.h"

#include <QEvent>
#include <cmath>
#include <limits>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "component/button/input_blocker.h"
#include "component/button/three_dot_loading_indicator.h"
#include "core/theme/theme_accessor.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva {

namespace {
const QColor kFixedFulfill = ui::argb(0xFF5131E8);  // not read from the theme

ui::ZorvaInsets connectPadding() { return ui::ZorvaInsets::symmetric(16, 12); }

}  // namespace

// Leaves onPressed empty, so designParams sets no tap handler for this button.
QeltButtonParams QeltButtonParams::loading() {
  QeltButtonParams p;
  p.type = ButtonType::fulfill;
  p.size = ButtonSize::medium;
  p.isLoading = true;
  p.width = 120;
  p.padding = connectPadding();
  return p;
}

QeltButtonParams QeltButtonParams::disconnected(std::function<void()> onPressed, QString text) {
  QeltButtonParams p;
  p.text = std::move(text);
  p.onPressed = std::move(onPressed);
  p.type = ButtonType::outline;
  p.size = ButtonSize::medium;
  p.hapticType = HapticFeedbackType::heavyImpact;
  p.width = 120;
  p.padding = connectPadding();
  return p;
}

// Differs from disconnected only in its type; the width of 120, the padding and the heavy feedback
// carry over.
QeltButtonParams QeltButtonParams::connected(std::function<void()> onPressed, QString text) {
  auto p = disconnected(std::move(onPressed), std::move(text));
  p.type = ButtonType::fulfill;
  return p;
}

QColor QeltButton::darkerColor(const QColor& c) {
  QColor hsl = c.toHsl();
  const double l = std::clamp(hsl.lightnessF() * 0.7, 0.0, 1.0);
  QColor out = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), l, c.alphaF());
  return out.toRgb();
}

QeltButton::QeltButton(QeltButtonParams params, QWidget* parent, Clock& clock)
    : ui::ZorvaButton({}, parent), q_(std::move(params)), clock_(&clock) {
  // Has to be made here: the setParams call below compares q_ with a copy of itself, sees no new
  // duration and makes none.
  throttler_ = std::make_unique<Throttler>(q_.throttleDuration, *clock_);
  haptic_ = new HapticTap(this, q_.hapticType, !isNormalState(), HapticTap::kTolerance);
  // After the haptic tap, so that a disabled button's input stops here first.
  blocker_ = new InputBlocker(this);
  setParams(q_);
}

void QeltButton::setParams(QeltButtonParams params) {
  // Compared before q_ is replaced. With an unchanged duration the throttler stays, so a rebuild
  // between two quick taps does not reset it.
  if (params.throttleDuration != q_.throttleDuration)
    throttler_ = std::make_unique<Throttler>(params.throttleDuration, *clock_);
  q_ = std::move(params);
  haptic_->setType(q_.hapticType);
  haptic_->setDisabled(!isNormalState());
  ui::ZorvaButton::setParams(designParams());
  // Blocking follows the disabled flag alone, whereas the haptic tap is switched off whenever
  // isNormalState() is false.
  blocker_->setBlocking(q_.disabled);
  setAccessibleName(q_.text);
}

// The size picks the defaults, then a given text style, padding or width replaces its own value. A
// medium outline button starts with padding 16 by 12 and weight 600; with a width of 120 and no
// other override, only the width is added.
QeltButton::Metrics QeltButton::metrics() const {
  const auto& text = textOf(this);
  const bool outline = q_.type == ButtonType::outline;
  Metrics m;
  switch (q_.size) {
    case ButtonSize::mini:
      m.height = 32;
      m.padding = ui::ZorvaInsets::symmetric(8, 4);
      m.textStyle = text.title;
      break;
    case ButtonSize::medium:
      m.height = 44;
      m.padding = outline ? ui::ZorvaInsets::symmetric(16, 12) : ui::ZorvaInsets::symmetric(12, 8);
      m.textStyle = outline ? text.title.withWeight(600) : text.title;
      break;
    case ButtonSize::large:
      m.height = 48;
      m.padding = ui::ZorvaInsets::symmetric(16, 12);
      m.textStyle = outline ? text.title.withWeight(600) : text.title;
      // Only the large size has a width of its own, and a width in the parameters still replaces
      // it.
      m.width = std::numeric_limits<double>::infinity();
      break;
  }
  if (q_.textStyle) m.textStyle = *q_.textStyle;
  if (q_.padding) m.padding = *q_.padding;
  if (q_.width) m.width = q_.width;
  return m;
}

ui::ZorvaButtonParams QeltButton::designParams() {
  const auto& c = colorsOf(this);
  const bool fulfill = q_.type != ButtonType::outline;
  // Every type other than outline is drawn as filled.
  const Metrics m = metrics();
  ui::ZorvaButtonParams d;
  d.label = q_.text;
  if (q_.onPressed) {
    // Reads q_ when tapped, so the newest action runs even if the parameters changed after this
    // was built.
    d.onPressed = [this] {
      auto action = q_.onPressed;  // a rebuild inside the action must not pull it away
      throttler_->call(action);
    };
  }
  // Stays true even for a disabled button, whose input is held back by blocker_.
  d.enabled = true;
  d.variant = fulfill ? ui::ZorvaButtonVariant::filled : ui::ZorvaButtonVariant::outlined;
  d.size = q_.size == ButtonSize::mini    ? ui::ZorvaButtonSize::mini
           : q_.size == ButtonSize::large ? ui::ZorvaButtonSize::large
                                          : ui::ZorvaButtonSize::medium;
  d.loading = q_.isLoading;
  d.progress = q_.progress;
  d.height = m.height;
  d.minWidth = 88;
  d.padding = m.padding;
  d.width = m.width;
  d.textStyle = m.textStyle;
  d.borderRadius = radiusOf(this).full;
  d.iconSpacing = 8;
  d.border = q_.border;
  d.boxShadow = q_.shadows;
  d.progressColor = c.purple700;

  QColor bg, hoverBg, pressedBg, disabledBg;
  if (q_.backgroundColor) {
    // All states derive from the one given colour: pressed is the darker shade, hover lies halfway
    // to it, and loading rests on the darker shade. A lightness of 0.6 is pressed at 0.42.
    const QColor b = *q_.backgroundColor;
    const QColor dark = darkerColor(b);
    bg = q_.isLoading ? dark : b;
    disabledBg = b;
    pressedBg = dark;
    hoverBg = ui::lerpColor(b, dark, 0.5);
  } else if (fulfill) {
    bg = kFixedFulfill;
    hoverBg = c.purple600;
    pressedBg = c.purple700;
    disabledBg = c.grey100;
  } else {
    bg = c.neutralWhite;
    hoverBg = c.grey50;
    pressedBg = c.grey100;
    disabledBg = c.grey50;
  }
  const QColor accentFg = fulfill ? c.white : c.textPrimary;
  // A colour in the text style wins over the accent at rest and when disabled; hover and press use
  // it only together with a custom background.
  const QColor fg = q_.textStyle && q_.textStyle->color ? *q_.textStyle->color : accentFg;
  const QColor disabledFg = q_.textStyle && q_.textStyle->color ? *q_.textStyle->color : c.textTertiary;
  d.backgroundColor = bg;
  d.hoverBackgroundColor = hoverBg;
  d.pressedBackgroundColor = pressedBg;
  d.disabledBackgroundColor = disabledBg;
  d.foregroundColor = fg;
  // A custom background darkens only a little on hover and press: its own
  // label colour stays readable there, where white on a light colour (the
  // yellow "Start free trial") would not be.
  const QColor activeFg = q_.backgroundColor && q_.textStyle && q_.textStyle->color ? fg : accentFg;
  d.hoverForegroundColor = activeFg;
  d.pressedForegroundColor = activeFg;
  d.disabledForegroundColor = disabledFg;
  // Icon and indicator are made anew on each call and have no parent yet, so the result must go to
  // something that takes them over. Both use the resting text colour.
  if (q_.icon) d.icon = new SvgImage(*q_.icon, QSizeF(20, 20), fg);
  d.loadingIndicator = new ThreeDotLoadingIndicator(20, fg, nullptr, *clock_);
  return d;
}

}  // namespace zorva
