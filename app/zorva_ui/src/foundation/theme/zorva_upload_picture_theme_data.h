/*
 * Holds the default look of the upload grid: the add tile, the overlay on a picture, the progress
 * bar and the error state. Sizes and colours are plain fields with initialisers, so a
 * default-constructed record is complete.
 */
#pragma once
// Theme record of the upload picture grid.
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

struct ZorvaUploadPictureThemeData {
  QColor tileBackground = argb(0xFFF9F9F9);
  QColor border = argb(0xFFC7C6CD);
  QColor addIconColor = argb(0xFF44414C);
  QColor labelColor = argb(0xFFA8A7B0);
  ZorvaTextStyle labelStyle = ZorvaTextStyle::of(14, 500, 20);
  // Black at alpha 0x80, that is 128 of 255 or about half, so the picture stays visible beneath
  // it.
  QColor overlayColor = argb(0x80000000);
  QColor overlayIconColor = argb(0xFFFFFFFF);
  QColor progressTrackColor = argb(0xFFFFFFFF);
  QColor progressColor = argb(0xFF5131E8);
  QColor errorColor = argb(0xFFFF1D14);
  double tileSize = 104.0;
  double spacing = 8.0;
  double radius = 8.0;
  double borderWidth = 1.0;
  double dashLength = 4.0;
  double dashGap = 3.0;
  double addIconSize = 20.0;
  double labelGap = 8.0;
  double addPadding = 8.0;
  double previewOpacity = 0.8;
  double actionIconSize = 16.0;
  double actionGap = 8.0;
  double progressWidth = 88.0;
  double progressHeight = 2.0;
  // Far more than half of the 2 pixel height, which asks for fully round ends whatever height is
  // set.
  double progressRadius = 100.0;
  double progressPadding = 10.0;
  double errorIconSize = 24.0;
  double errorIconGap = 16.0;
  double errorTextWidth = 88.0;
  static const ZorvaUploadPictureThemeData& of(const QWidget* c);
  ZorvaUploadPictureThemeData lerp(const ZorvaUploadPictureThemeData* other, double t) const;
};

}  // namespace zorva::ui
