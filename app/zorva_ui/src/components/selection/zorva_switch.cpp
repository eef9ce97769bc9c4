/*
 * Turns taps and activations into change requests and paints the result. Both input paths end in
 * toggle(), which only reports the opposite value to the owner; the switch moves once the owner
 * passes that value back through setParams(). From there sync() works out target colours and a
 * thumb position from the parameters and interaction states and hands them to three transitions.
 * Painting reads the transitions' current values, not the targets.
 */
#include "components/selection/zorva_switch.h"

#include <QPainter>
#include <cmath>

#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

// The thumb starts at the end matching the initial value, so the sync() inside the first
// setParams() has no distance to slide.
ZorvaSwitch::ZorvaSwitch(ZorvaSwitchParams params, QWidget* parent)
    : QWidget(parent), track_(this), border_(this), thumb_(this, params.value ? 1.0 : 0.0) {
  setObjectName("zorva_switch.track");
  interaction_ = new ZorvaInteractionRegion(this);
  activation_ = new ZorvaActivationRegion(this, [this] { toggle(); });
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  setProperty("zorvaRole", "switch");
  setProperty("zorvaExcludeChildren", true);
  setParams(std::move(params));
}

void ZorvaSwitch::setParams(ZorvaSwitchParams params) {
  // Store first: interactive() below reads the callback from p_.
  p_ = std::move(params);
  interaction_->setEnabled(interactive());
  interaction_->setOnTap(interactive() ? std::function<void()>([this] { toggle(); }) : nullptr);
  activation_->setEnabled(interactive());
  const auto& t = ZorvaSwitchThemeData::of(this);
  activation_->setOutlineRadius(t.trackHeight / 2);
  setAccessibleName(p_.semanticLabel.value_or(QString()));
  setProperty("zorvaChecked", p_.value);
  setFixedSize(static_cast<int>(std::ceil(t.trackWidth)), static_cast<int>(std::ceil(t.trackHeight)));
  sync();
}

QColor ZorvaSwitch::trackFor(ZorvaStates s) const {
  const auto& c = ZorvaSwitchThemeData::of(this).colors;
  const auto& sem = ZorvaSemanticThemeData::of(this);
  QColor base = p_.activeColor.value_or(c.activeTrack);
  if (!interactive()) return p_.value ? c.disabledActiveTrack : c.disabledInactiveTrack;
  // The third argument is true only when no custom colour was given and the theme's active track
  // equals the accent.
  if (p_.value)
    return zorvaDarkenedFill(this, base, !p_.activeColor && base == sem.accent, s.hovered, s.pressed);
  if (s.pressed) return sem.pressedBackground;
  if (s.hovered) return sem.hoverBackground;
  return c.inactiveTrack;
}

QColor ZorvaSwitch::thumbBorderFor(ZorvaStates s) const {
  const auto& c = ZorvaSwitchThemeData::of(this).colors;
  // When on, the ring takes the track's colour for the same states, so the two change together.
  if (interactive()) return p_.value ? trackFor(s) : c.inactiveThumbBorder;
  return p_.value ? c.disabledActiveThumbBorder : c.disabledInactiveThumbBorder;
}

void ZorvaSwitch::sync() {
  const auto& t = ZorvaSwitchThemeData::of(this);
  Duration d = ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this);
  track_.animateTo(trackFor(states()), d);
  border_.animateTo(thumbBorderFor(states()), d);
  // The slide keeps its length even when animations are disabled.
  thumb_.animateTo(p_.value ? 1.0 : 0.0, t.thumbDuration, easeOut());
  update();
}

void ZorvaSwitch::toggle() {
  if (!interactive()) return;
  // Run a copy, since the owner may call setParams() from inside the callback and replace the
  // stored one.
  auto cb = p_.onChanged;
  cb(!p_.value);
}

QSize ZorvaSwitch::sizeHint() const {
  const auto& t = ZorvaSwitchThemeData::of(this);
  return {static_cast<int>(std::ceil(t.trackWidth)), static_cast<int>(std::ceil(t.trackHeight))};
}

void ZorvaSwitch::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaSwitchThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF box(0, 0, t.trackWidth, t.trackHeight);
  QColor track = track_.value();
  p.setPen(t.trackBorderWidth > 0 ? QPen(track, t.trackBorderWidth) : Qt::NoPen);
  p.setBrush(track);
  double r = t.trackHeight / 2;
  p.drawRoundedRect(box, r, r);
  // Free distance between the insets: a 40 wide track with inset 2 and a 16 wide thumb leaves 20,
  // so position 0.5 gives x = 12.
  double travel = t.trackWidth - 2 * t.thumbInset - t.thumbSize;
  double x = t.thumbInset + travel * thumb_.value();
  QRectF thumb(x, (t.trackHeight - t.thumbSize) / 2, t.thumbSize, t.thumbSize);
  if (t.thumbShadowBlur > 0 && t.colors.thumbShadow.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.colors.thumbShadow);
    p.drawEllipse(thumb.adjusted(-t.thumbShadowBlur / 2, -t.thumbShadowBlur / 2, t.thumbShadowBlur / 2,
                                 t.thumbShadowBlur / 2));
  }
  double bw = t.thumbBorderWidth;
  p.setBrush(t.colors.thumb);
  p.setPen(bw > 0 ? QPen(border_.value(), bw) : Qt::NoPen);
  // The pen is centred on its line, so pulling in by half its width keeps the ring within the
  // thumb size.
  p.drawEllipse(bw > 0 ? thumb.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2) : thumb);
}

}  // namespace zorva::ui
