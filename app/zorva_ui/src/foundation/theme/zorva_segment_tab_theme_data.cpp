/*
 * Fetches the segment control and tab bar records for a widget and interpolates between two
 * records of the same kind. Both blends follow one path: copy this record if there is no other,
 * else start from the defaults and overwrite each field through the macros, which expect locals
 * named o, t and r.
 */
#include "foundation/theme/zorva_segment_tab_theme_data.h"

#include "foundation/theme/zorva_lerp_macros.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

const ZorvaSegmentControlThemeData& ZorvaSegmentControlThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaSegmentControlThemeData>(c);
}
ZorvaSegmentControlThemeData ZorvaSegmentControlThemeData::lerp(const ZorvaSegmentControlThemeData* other,
                                                                double t) const {
  if (!other) return *this;
  const auto& o = *other;
  ZorvaSegmentControlThemeData r;
  ZLC(backgroundColor);
  ZLC(selectedBackgroundColor);
  ZLC(foregroundColor);
  ZLC(selectedForegroundColor);
  ZLS(textStyle);
  ZLS(selectedTextStyle);
  ZLD(itemHeight);
  ZLD(itemMinWidth);
  ZLI(itemPadding);
  ZLI(padding);
  ZLD(itemSpacing);
  ZLD(radius);
  return r;
}

const ZorvaTabThemeData& ZorvaTabThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaTabThemeData>(c);
}
ZorvaTabThemeData ZorvaTabThemeData::lerp(const ZorvaTabThemeData* other, double t) const {
  if (!other) return *this;
  const auto& o = *other;
  // A new field needs a line below, or it shows its default while a blend is running.
  ZorvaTabThemeData r;
  ZLC(labelColor);
  ZLC(hoverLabelColor);
  ZLC(selectedLabelColor);
  ZLC(indicatorColor);
  ZLS(textStyle);
  ZLS(selectedTextStyle);
  ZLI(labelPadding);
  ZLD(itemSpacing);
  ZLD(indicatorHeight);
  return r;
}

}  // namespace zorva::ui
