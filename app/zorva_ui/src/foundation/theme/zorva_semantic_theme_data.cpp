/*
 * Looks up and blends the shared semantic tokens. A lookup takes the record from the theme that
 * applies at a widget, or a default one when that theme has none. The interaction duration also
 * depends on the application-wide animation switch, which is not part of the record.
 */
#include "foundation/theme/zorva_semantic_theme_data.h"

#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

const ZorvaSemanticThemeData& ZorvaSemanticThemeData::of(const QWidget* context) {
  return themeRecordOf<ZorvaSemanticThemeData>(context);
}

// The widget is not consulted; the switch comes from ZorvaThemeHost. It is tested first, so it
// beats even an explicit override: with animations disabled, an override of 300 ms still yields
// zero.
Duration ZorvaSemanticThemeData::effectiveInteractionDuration(const QWidget*,
                                                              std::optional<Duration> override) const {
  if (ZorvaThemeHost::instance().disableAnimations()) return Duration::zero();
  return override.value_or(interactionDuration);
}

ZorvaSemanticThemeData ZorvaSemanticThemeData::lerp(const ZorvaSemanticThemeData* other, double t) const {
  // Without a second record there is nothing to blend towards, so the result is a plain copy
  // whatever t is.
  if (!other) return *this;
  const auto& o = *other;
  ZorvaSemanticThemeData r;
  r.accent = lerpColor(accent, o.accent, t);
  r.accentHover = lerpColor(accentHover, o.accentHover, t);
  r.accentPressed = lerpColor(accentPressed, o.accentPressed, t);
  r.surface = lerpColor(surface, o.surface, t);
  r.hoverBackground = lerpColor(hoverBackground, o.hoverBackground, t);
  r.pressedBackground = lerpColor(pressedBackground, o.pressedBackground, t);
  r.inverseHover = lerpColor(inverseHover, o.inverseHover, t);
  r.inversePressed = lerpColor(inversePressed, o.inversePressed, t);
  r.surfaceSubtle = lerpColor(surfaceSubtle, o.surfaceSubtle, t);
  r.textPrimary = lerpColor(textPrimary, o.textPrimary, t);
  r.textSecondary = lerpColor(textSecondary, o.textSecondary, t);
  r.textTertiary = lerpColor(textTertiary, o.textTertiary, t);
  r.border = lerpColor(border, o.border, t);
  r.success = lerpColor(success, o.success, t);
  r.focusRingColor = lerpColor(focusRingColor, o.focusRingColor, t);
  r.focusRingWidth = lerpDouble(focusRingWidth, o.focusRingWidth, t);
  r.focusRingRadius = lerpDouble(focusRingRadius, o.focusRingRadius, t);
  r.interactionDuration = lerpDuration(interactionDuration, o.interactionDuration, t);
  r.interactionCurve = easeOutCubic();
  // An enum has no in-between value, so density switches at the midpoint: t = 0.49 keeps this
  // record's, 0.5 takes the other's.
  r.density = t < 0.5 ? density : o.density;
  r.bodyTextStyle = ZorvaTextStyle::lerp(bodyTextStyle, o.bodyTextStyle, t);
  r.labelTextStyle = ZorvaTextStyle::lerp(labelTextStyle, o.labelTextStyle, t);
  return r;
}

}  // namespace zorva::ui
