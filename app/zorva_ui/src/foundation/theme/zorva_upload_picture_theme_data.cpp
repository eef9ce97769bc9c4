/*
 * Looks up the upload grid's record for a widget and blends two such records field by field.
 */
#include "foundation/theme/zorva_upload_picture_theme_data.h"

#include "foundation/theme/zorva_lerp_macros.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

const ZorvaUploadPictureThemeData& ZorvaUploadPictureThemeData::of(const QWidget* c) {
  return themeRecordOf<ZorvaUploadPictureThemeData>(c);
}

ZorvaUploadPictureThemeData ZorvaUploadPictureThemeData::lerp(const ZorvaUploadPictureThemeData* other,
                                                              double t) const {
  // No second record means no blend, so t is ignored and a copy returned.
  if (!other) return *this;
  const auto& o = *other;
  ZorvaUploadPictureThemeData r;
  // The macros receive only the field name and work on the locals r, o and t, which must keep
  // these names. A new field needs a line here, or the result holds its default.
  ZLC(tileBackground);
  ZLC(border);
  ZLC(addIconColor);
  ZLC(labelColor);
  ZLS(labelStyle);
  ZLC(overlayColor);
  ZLC(overlayIconColor);
  ZLC(progressTrackColor);
  ZLC(progressColor);
  ZLC(errorColor);
  ZLD(tileSize);
  ZLD(spacing);
  ZLD(radius);
  ZLD(borderWidth);
  ZLD(dashLength);
  ZLD(dashGap);
  ZLD(addIconSize);
  ZLD(labelGap);
  ZLD(addPadding);
  ZLD(previewOpacity);
  ZLD(actionIconSize);
  ZLD(actionGap);
  ZLD(progressWidth);
  ZLD(progressHeight);
  ZLD(progressRadius);
  ZLD(progressPadding);
  ZLD(errorIconSize);
  ZLD(errorIconGap);
  ZLD(errorTextWidth);
  return r;
}

}  // namespace zorva::ui
