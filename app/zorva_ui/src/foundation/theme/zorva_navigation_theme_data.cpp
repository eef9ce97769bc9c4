/*
 * Looks up the navigation rail and breadcrumb records for a widget and blends two records of
 * either kind. The lookups forward to themeRecordOf, with the record type as template argument,
 * and pass its result on by reference. The blends build a fresh record through the macros and
 * leave both inputs untouched.
 */
#include "foundation/theme/zorva_navigation_theme_data.h"

#include "foundation/theme/zorva_lerp_macros.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

const ZorvaNavigationRailThemeData& ZorvaNavigationRailThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaNavigationRailThemeData>(c);
}
ZorvaNavigationRailThemeData ZorvaNavigationRailThemeData::lerp(const ZorvaNavigationRailThemeData* other,
                                                                double t) const {
  if (!other) return *this;
  const auto& o = *other;
  // Begins with the header's defaults, so a field missing from the list below would jump to its
  // default during a blend.
  ZorvaNavigationRailThemeData r;
  ZLC(backgroundColor);
  ZLC(selectedItemBackground);
  ZLC(hoverItemBackground);
  ZLC(pressedItemBackground);
  ZLC(iconColor);
  ZLC(selectedIconColor);
  ZLD(collapsedWidth);
  ZLD(extendedWidth);
  ZLD(itemHeight);
  ZLD(iconSize);
  ZLD(itemSpacing);
  ZLD(labelGap);
  ZLI(padding);
  ZLD(radius);
  ZLD(itemRadius);
  ZLS(labelStyle);
  ZLS(selectedLabelStyle);
  return r;
}

ZorvaBreadcrumbColors ZorvaBreadcrumbColors::lerp(const ZorvaBreadcrumbColors* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaBreadcrumbColors r;
  ZLC(backIconColor);
  ZLC(itemColor);
  ZLC(currentItemColor);
  ZLC(separatorColor);
  ZLC(overflowColor);
  return r;
}

const ZorvaBreadcrumbThemeData& ZorvaBreadcrumbThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaBreadcrumbThemeData>(c);
}
ZorvaBreadcrumbThemeData ZorvaBreadcrumbThemeData::lerp(const ZorvaBreadcrumbThemeData* other,
                                                        double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaBreadcrumbThemeData r;
  // The colours have a lerp of their own, so a new breadcrumb colour is added there and not here.
  r.colors = colors.lerp(&o.colors, t);
  ZLS(textStyle);
  ZLD(separatorPadding);
  ZLD(backIconSize);
  ZLD(backGap);
  return r;
}

}  // namespace zorva::ui
