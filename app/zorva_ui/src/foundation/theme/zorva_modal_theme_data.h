/*
 * Defines the modal's default colours, text styles, spacings and three size presets. A widget
 * reads the record through of(), and lerp() blends two records, size by size, into a new one.
 */
#pragma once
// Theme record of the modal in three sizes.
#include <optional>

#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva::ui {

// The presets fill the members by position, so their order matters. Keep minHeight at or below
// maxHeight: when the two cross, lerp() pins a preferred height to minHeight.
struct ZorvaModalSizeStyle {
  double width = 400;
  double minHeight = 240;
  double maxHeight = 320;
  std::optional<double> preferredHeight;
  bool operator==(const ZorvaModalSizeStyle&) const = default;
  ZorvaModalSizeStyle lerp(const ZorvaModalSizeStyle& o, double t) const;
};

struct ZorvaModalThemeData {
  QColor surfaceColor = argb(0xFFFFFFFF);
  QColor closeIconColor = argb(0xFF44414C);
  QColor titleColor = argb(0xFF1E1C23);
  QColor contentColor = argb(0xFF44414C);
  ZorvaTextStyle titleTextStyle = ZorvaTextStyle::of(24, 600, 28);
  ZorvaTextStyle contentTextStyle = ZorvaTextStyle::of(14, 500, 20);
  ZorvaInsets headerPadding{24, 24, 24, 16};
  ZorvaInsets contentPadding{24, 8, 24, 24};
  ZorvaInsets actionsPadding = ZorvaInsets::all(24);
  double borderRadius = 24;
  double titleSpacing = 24;
  double actionSpacing = 12;
  double closeButtonSize = 36;
  double closeIconSize = 16;
  // Has no preferred height, only the range 240 to 320, while the two larger presets prefer their
  // own minimum.
  ZorvaModalSizeStyle smallSizeStyle{400, 240, 320, std::nullopt};
  ZorvaModalSizeStyle mediumSizeStyle{520, 360, 460, 360};
  ZorvaModalSizeStyle largeSizeStyle{720, 480, 560, 480};

  static const ZorvaModalThemeData& of(const QWidget* context);
  ZorvaModalThemeData lerp(const ZorvaModalThemeData* other, double t) const;
};

}  // namespace zorva::ui
