/*
 * Blends two toast looks into a new record, or returns a copy of this one when there is no other.
 */
#include "foundation/theme/zorva_notification_toast_theme_data.h"

#include "foundation/theme/zorva_lerp_macros.h"

namespace zorva::ui {

ZorvaNotificationToastThemeData ZorvaNotificationToastThemeData::lerp(
    const ZorvaNotificationToastThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaNotificationToastThemeData r;
  ZLD(width);
  ZLD(minHeight);
  ZLI(padding);
  ZLI(margin);
  ZLD(iconSize);
  ZLD(iconSpacing);
  ZLD(borderRadius);
  ZLC(successColor);
  ZLC(errorColor);
  ZLC(warningColor);
  ZLC(infoColor);
  ZLS(textStyle);
  // No macro covers shadows, so this field calls the lerp of its own type.
  r.shadow = ZorvaBoxShadow::lerp(shadow, o.shadow, t);
  return r;
}

}  // namespace zorva::ui
