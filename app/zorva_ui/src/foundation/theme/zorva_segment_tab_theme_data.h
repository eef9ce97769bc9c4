/*
 * Sets the default look of the segment control and the tab bar as two independent flat records.
 * They are read through of(), and lerp() produces the record in between when one theme gives way
 * to another.
 */
#pragma once
// Theme records of the segment control and the tab bar.
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

struct ZorvaSegmentControlThemeData {
  QColor backgroundColor = argb(0xFFF9F9F9);
  QColor selectedBackgroundColor = argb(0xFF1E1C23);
  QColor foregroundColor = argb(0xFF44414C);
  QColor selectedForegroundColor = argb(0xFFFFFFFF);
  ZorvaTextStyle textStyle = ZorvaTextStyle::of(14, 500, 20);
  // Differs from textStyle only in the second argument, 600 against 500.
  ZorvaTextStyle selectedTextStyle = ZorvaTextStyle::of(14, 600, 20);
  double itemHeight = 36;
  double itemMinWidth = 88;
  ZorvaInsets itemPadding = ZorvaInsets::symmetric(16, 8);
  // Adds 4 on each side of the items, so an item 36 high makes a control 44 high.
  ZorvaInsets padding = ZorvaInsets::all(4);
  double itemSpacing = 7;
  // Half of that height is 22, so 1000 asks for fully rounded ends.
  double radius = 1000;
  static const ZorvaSegmentControlThemeData& of(const QWidget* c);
  ZorvaSegmentControlThemeData lerp(const ZorvaSegmentControlThemeData* other, double t) const;
};

struct ZorvaTabThemeData {
  QColor labelColor = argb(0xFF1E1C23);
  // Lighter than labelColor, so by default hovering fades a label and does not darken it.
  QColor hoverLabelColor = argb(0xFFA8A7B0);
  QColor selectedLabelColor = argb(0xFF5131E8);
  QColor indicatorColor = argb(0xFF5131E8);
  ZorvaTextStyle textStyle = ZorvaTextStyle::of(14, 500, 20);
  ZorvaTextStyle selectedTextStyle = ZorvaTextStyle::of(14, 600, 20);
  ZorvaInsets labelPadding = ZorvaInsets::symmetric(0, 12);
  double itemSpacing = 24;
  double indicatorHeight = 2;
  static const ZorvaTabThemeData& of(const QWidget* c);
  ZorvaTabThemeData lerp(const ZorvaTabThemeData* other, double t) const;
};

}  // namespace zorva::ui
