#pragma once
// The look of a notification toast, carried by the application's theme. No
// component of the design system draws a toast, so there is no package
// default and no lookup of its own: whoever draws one finds it in the theme.
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

namespace zorva::ui {

struct ZorvaNotificationToastThemeData {
  double width = 0;
  double minHeight = 0;
  ZorvaInsets padding;
  ZorvaInsets margin;
  double iconSize = 0;
  double iconSpacing = 0;
  double borderRadius = 0;
  QColor successColor;
  QColor errorColor;
  QColor warningColor;
  QColor infoColor;
  ZorvaTextStyle textStyle;
  ZorvaBoxShadow shadow;

  bool operator==(const ZorvaNotificationToastThemeData&) const = default;
  ZorvaNotificationToastThemeData lerp(const ZorvaNotificationToastThemeData* other, double t) const;
};

}  // namespace zorva::ui
