/*
 * Gives the navigation rail and the breadcrumb their default colours, measures and text styles.
 * Both records are plain values with a lookup by widget and a blend toward another record; the
 * breadcrumb keeps its colours in a nested record, the rail keeps them inline.
 */
#pragma once
// Theme records of the navigation rail and the breadcrumb.
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

struct ZorvaNavigationRailThemeData {
  QColor backgroundColor = argb(0xFFF9F9F9);
  QColor selectedItemBackground = argb(0xFFFFFFFF);
  // Hover, pressed and selected backgrounds are the same white, so by default an unselected item
  // under the pointer differs from the selected one only by icon colour and label style.
  QColor hoverItemBackground = argb(0xFFFFFFFF);
  QColor pressedItemBackground = argb(0xFFFFFFFF);
  QColor iconColor = argb(0xFFA8A7B0);
  QColor selectedIconColor = argb(0xFF1E1C23);
  // Less 12 of padding on both sides, 68 leaves 44, the same as itemHeight, so a collapsed item
  // comes out square; the extended 236 leaves 212.
  double collapsedWidth = 68;
  double extendedWidth = 236;
  double itemHeight = 44;
  double iconSize = 20;
  double itemSpacing = 8;
  double labelGap = 12;
  ZorvaInsets padding = ZorvaInsets::all(12);
  double radius = 16;
  double itemRadius = 8;
  ZorvaTextStyle labelStyle = ZorvaTextStyle::of(14, 500, 20);
  ZorvaTextStyle selectedLabelStyle = ZorvaTextStyle::of(14, 600, 18);
  static const ZorvaNavigationRailThemeData& of(const QWidget* c);
  ZorvaNavigationRailThemeData lerp(const ZorvaNavigationRailThemeData* other, double t) const;
};

struct ZorvaBreadcrumbColors {
  QColor backIconColor = argb(0xFF1E1C23);
  QColor itemColor = argb(0xFF1E1C23);
  QColor currentItemColor = argb(0xFFA8A7B0);
  QColor separatorColor = argb(0xFFA8A7B0);
  QColor overflowColor = argb(0xFFA8A7B0);
  ZorvaBreadcrumbColors lerp(const ZorvaBreadcrumbColors* other, double t) const;
};

struct ZorvaBreadcrumbThemeData {
  ZorvaBreadcrumbColors colors;
  ZorvaTextStyle textStyle = ZorvaTextStyle::of(12, 500, 16);
  double separatorPadding = 8;
  double backIconSize = 12;
  double backGap = 8;
  static const ZorvaBreadcrumbThemeData& of(const QWidget* c);
  ZorvaBreadcrumbThemeData lerp(const ZorvaBreadcrumbThemeData* other, double t) const;
};

}  // namespace zorva::ui
