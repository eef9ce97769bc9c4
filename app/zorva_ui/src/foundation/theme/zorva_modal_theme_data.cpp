/*
 * Blends modal settings between two themes and looks up the modal record for a widget. The
 * record's lerp passes each of the three size styles to the size lerp, which also has to settle a
 * height that may be absent on one side.
 */
#include "foundation/theme/zorva_modal_theme_data.h"

#include <algorithm>

#include "foundation/theme/zorva_lerp_macros.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

// The preferred height interpolates as an optional number and then stays
// between the interpolated bounds.
ZorvaModalSizeStyle ZorvaModalSizeStyle::lerp(const ZorvaModalSizeStyle& o, double t) const {
  ZorvaModalSizeStyle r;
  ZLD(width);
  ZLD(minHeight);
  ZLD(maxHeight);
  // With a number on one side only there is nothing to blend, so the result switches at the
  // midpoint: from empty to 480 it is empty at t 0.49 and 480 at 0.5.
  if (preferredHeight && o.preferredHeight)
    r.preferredHeight = lerpDouble(*preferredHeight, *o.preferredHeight, t);
  else
    r.preferredHeight = t < 0.5 ? preferredHeight : o.preferredHeight;
  // Runs last because it needs the blended bounds. Halfway from the small to the large default
  // they are 360 and 440, so a preferred 480 becomes 440. The inner max keeps the upper bound from
  // falling below the lower one, which std::clamp requires.
  if (r.preferredHeight)
    r.preferredHeight = std::clamp(*r.preferredHeight, r.minHeight, std::max(r.minHeight, r.maxHeight));
  return r;
}

const ZorvaModalThemeData& ZorvaModalThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaModalThemeData>(c);
}

ZorvaModalThemeData ZorvaModalThemeData::lerp(const ZorvaModalThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaModalThemeData r;
  ZLC(surfaceColor);
  ZLC(closeIconColor);
  ZLC(titleColor);
  ZLC(contentColor);
  ZLS(titleTextStyle);
  ZLS(contentTextStyle);
  ZLI(headerPadding);
  ZLI(contentPadding);
  ZLI(actionsPadding);
  ZLD(borderRadius);
  ZLD(titleSpacing);
  ZLD(actionSpacing);
  ZLD(closeButtonSize);
  ZLD(closeIconSize);
  r.smallSizeStyle = smallSizeStyle.lerp(o.smallSizeStyle, t);
  r.mediumSizeStyle = mediumSizeStyle.lerp(o.mediumSizeStyle, t);
  r.largeSizeStyle = largeSizeStyle.lerp(o.largeSizeStyle, t);
  return r;
}

}  // namespace zorva::ui
